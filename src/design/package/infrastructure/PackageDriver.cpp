// The driver's life, its nodes, claims and attachments, and the preparation for a save.

#include "design/package/infrastructure/BoundaryComponent.h"
#include "design/package/infrastructure/GUID.h"
#include "design/package/infrastructure/PackageRoot.h"
#include "design/package/infrastructure/network/impl/DataNetwork.h"

#include <zel/design/infrastructure/PackageDriver.h>
#include <zel/design/services/DesignAssetService.h>
#include <zel/design/services/DesignResourceService.h>
#include <zel/design/services/DesignSecurityService.h>
#include <zel/design/services/ServiceLookup.h>
#include <zel/logical/package/Root.h>

#include <algorithm>

namespace zel::infrastructure {
namespace {

constexpr const char* kzPath = "src/design/package/infrastructure/PackageDriver";
constexpr Message kNoRoot{"The package is not loaded.", "zel::infrastructure::PackageDriver::logicalRoot", kzPath, 200};
constexpr Message kParentGone{"The element that was to hold the new one has been destroyed.",
                              "zel::infrastructure::PackageDriver::addNode", kzPath, 220};

} // namespace

PackageDriver::PackageDriver(DesignPackage& package, DesignPackageServiceBroker& broker)
    : _package(package),
      _broker(broker),
      _network(makeShared<DataNetwork>()),
      _spRootNode(_network.buildNode(makeShared<PackageRoot>())),
      _pGuid(std::make_unique<GUID<Root>>())
{
    _spRootNode->insert();
}

PackageDriver::~PackageDriver()
{
    close();
}

void PackageDriver::prepare()
{
    _prepareGuid();
    for (const SharedPtr<Node::Handle>& spNode : outNodes(*_spRootNode, descriptor::kPackageToComponent)) {
        BoundaryComponent component(_package, spNode, _broker);
        _prepareComponent(component);
    }
    _prepareSignatures();
}

void PackageDriver::_prepareComponent(BoundaryComponent& component)
{
    // Its contents cannot have loaded, and stored relationships that cannot be read cannot have changed.
    try {
        component.element().part()->relationshipList();
    } catch (const IOException& failure) {
        report::error(u"The component [" + component.URI() +
                      u"] is saved as it is stored, since its relationships cannot be read: " + failure.message());
        return;
    }

    ServiceHelper::resourceService(_broker).innerPrepareFolder(&component);
    bool bProtected = false;
    try {
        bProtected = component.isProtected();
    } catch (const IOException& failure) {
        // Nothing of the component itself can have changed without them, so it goes out as it is stored.
        report::error(u"The component [" + component.URI() +
                      u"] is saved as it is stored, since its relationships cannot be read: " +
                      WideString(failure.what()));
        return;
    }
    if (bProtected && !component.element().passwordProxy()) {
        DesignSecurityService::_prepareLockedComponent(component);
        report::information(component.name() + u" was skipped since it is protected but unaltered");
        return;
    }

    ServiceHelper::assetService(_broker).prepare(&component);
    if (bProtected)
        ServiceHelper::securityService(_broker)._prepareProtectedComponent(component);
}

void PackageDriver::notify(teServiceEvent eEvent)
{
    report::information("Received service notification.", eEvent);
    if (eEvent != eSaved && eEvent != eUpdated)
        return;
    for (const SharedPtr<Node::Handle>& spSignature : outNodes(*_spRootNode, descriptor::kStoredSignature))
        spSignature->erase();
    _signaturesLoad.setLoaded(false);
}

SharedPtr<PackageDriver::Root> PackageDriver::logicalRoot() const
{
    return _spRoot;
}

void PackageDriver::logicalRoot(SharedPtr<Root> spRoot)
{
    if (_spRoot && _spRoot != spRoot) {
        const Mutex::ScopedLock lock(_guidMutex);
        _pGuid = std::make_unique<GUID<Root>>();
    }
    _spRoot = std::move(spRoot);
}

SharedPtr<PackageDriver::Root> PackageDriver::_requireRoot() const
{
    if (!_spRoot)
        raise<IllegalStateException>(kNoRoot);
    return _spRoot;
}

const ZELUUID& PackageDriver::guid()
{
    const Mutex::ScopedLock lock(_guidMutex);
    return _pGuid->guid(_spRoot.get());
}

void PackageDriver::_prepareGuid()
{
    const Mutex::ScopedLock lock(_guidMutex);
    // A GUID part that holds no UUID fails alone, and goes out as it is stored.
    const SharedPtr<Part> spStored = _spRoot && !_pGuid->isLoaded() ? _pGuid->stored(*_spRoot) : nullptr;
    if (spStored && !readGuid(spStored)) {
        report::error(u"The package GUID part [" + spStored->name() + u"] holds no UUID and is saved as it is.");
        return;
    }
    const auto spLink = _spRoot && !_pGuid->isLoaded() ? _spRoot->firstRelationship(uri::kzGuid) : nullptr;
    if (spLink && !_pGuid->exists(_spRoot.get()))
        report::error(u"The package GUID part [" + spLink->target() + u"] is missing, so the package gets a new GUID.");
    _pGuid->guid(_spRoot.get());
}

SharedPtr<Node::Handle> PackageDriver::addNode(const SharedPtr<Node::Data>& spData, Node::Handle& parent,
                                               const RelationshipDescriptor& label)
{
    SharedPtr<Node::Handle> spNode = _network.buildNode(spData);
    spNode->insert();
    if (!parent.connect(spNode, label)) {
        spNode->erase();
        raise<IllegalStateException>(kParentGone);
    }
    return spNode;
}

SharedPtr<Node::Handle> PackageDriver::findNode(const ElementKey& key) const
{
    return _bind(_network.getTable(key.table()).find(key.bytes()));
}

void PackageDriver::fileNode(const ElementKey& key, const Node::Handle& node)
{
    _network.getTable(key.table()).insert(key.bytes(), node.token());
}

void PackageDriver::unfileNode(const ElementKey& key)
{
    _network.getTable(key.table()).erase(key.bytes());
}

void PackageDriver::tagObject(const WideString& zURI, const SharedPtr<Node::Handle>& spNode)
{
    const ElementKey key = ElementKey::asset(zURI);
    const Mutex::ScopedLock lock(_structureMutex);
    if (spNode && spNode->as<Asset>() && !findNode(key))
        fileNode(key, *spNode);
}

SharedPtr<Node::Handle> PackageDriver::_bind(const SharedPtr<Node::Token>& spToken) const
{
    if (!spToken)
        return nullptr;
    SharedPtr<Node::Handle> spNode = _network.loadNode(spToken);
    return spNode->bind(descriptor::kOwnerToAny) ? spNode : nullptr;
}

bool PackageDriver::_enterState(const tHash& key, teElementState eState)
{
    {
        const ReadWriteSpinLock::Writer lock(_claimsLock);
        teElementState& eClaim = _claims.try_emplace(key, eFree).first->second;
        if (eClaim != eFree)
            return false;
        eClaim = eState;
    }
    if (eState == eDestroying)
        _awaitEdits(key);
    return true;
}

bool PackageDriver::_leaveState(const tHash& key)
{
    const ReadWriteSpinLock::Writer lock(_claimsLock);
    const auto claim = _claims.find(key);
    if (claim == _claims.end())
        return false;
    claim->second = eFree;
    return true;
}

bool PackageDriver::_isInState(const tHash& key, teElementState) const
{
    const ReadWriteSpinLock::Reader lock(_claimsLock);
    const auto claim = _claims.find(key);
    return claim != _claims.end() && claim->second == eDestroying;
}

bool PackageDriver::_isClaimed(const tHash& key) const
{
    const ReadWriteSpinLock::Reader lock(_claimsLock);
    const auto claim = _claims.find(key);
    return claim != _claims.end() && claim->second != eFree;
}

bool PackageDriver::_beginEdit(const tHash& key)
{
    const ReadWriteSpinLock::Writer lock(_claimsLock);
    if (const auto claim = _claims.find(key); claim != _claims.end() && claim->second == eDestroying)
        return false;
    _edits.insert(key);
    return true;
}

void PackageDriver::_endEdit(const tHash& key)
{
    const ReadWriteSpinLock::Writer lock(_claimsLock);
    _edits.extract(key);
}

void PackageDriver::_awaitEdits(const tHash& key) const
{
    for (core::thread::Backoff backoff;; backoff.pause()) {
        const ReadWriteSpinLock::Reader lock(_claimsLock);
        if (!_edits.contains(key))
            return;
    }
}

SharedPtr<DriverAttachment> PackageDriver::_findAttachment(std::type_index type) const
{
    const ReadWriteSpinLock::Reader lock(_attachmentsLock);
    const auto found = std::ranges::find(_attachments, type, &Attached::type);
    return found == _attachments.end() ? nullptr : found->spAttachment;
}

SharedPtr<DriverAttachment> PackageDriver::_attach(std::type_index type,
                                                   const SharedPtr<DriverAttachment>& spAttachment)
{
    const ReadWriteSpinLock::Writer lock(_attachmentsLock);
    const auto found = std::ranges::find(_attachments, type, &Attached::type);
    if (found != _attachments.end())
        return found->spAttachment;
    _attachments.push_back({type, spAttachment});
    return spAttachment;
}

std::vector<PackageDriver::Attached> PackageDriver::_currentAttachments() const
{
    const ReadWriteSpinLock::Reader lock(_attachmentsLock);
    return _attachments;
}

void PackageDriver::announceBeforeMove(IDesignAsset& source)
{
    for (const Attached& attached : _currentAttachments())
        attached.spAttachment->beforeMove(source);
}

void PackageDriver::announceAfterMove(IDesignAsset& source, IDesignAsset& copy)
{
    for (const Attached& attached : _currentAttachments())
        attached.spAttachment->afterMove(source, copy);
}

void PackageDriver::announceBeforeDestroy(IDesignAsset& asset)
{
    for (const Attached& attached : _currentAttachments())
        attached.spAttachment->beforeDestroy(asset);
}

void PackageDriver::close()
{
    _bClosing = true;
    for (const Attached& attached : _currentAttachments()) {
        try {
            attached.spAttachment->beforeClose();
        } catch (...) {
            report::currentException();
        }
    }

    std::vector<Attached> dropped;
    {
        const ReadWriteSpinLock::Writer lock(_attachmentsLock);
        dropped.swap(_attachments);
    }
    dropped.clear();
    _network.close();
}

} // namespace zel::infrastructure
