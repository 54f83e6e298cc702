// The driver's life, the operations that it answers itself, and those that it hands to its roles.

#include "design/package/infrastructure/Arguments.h"
#include "design/package/infrastructure/AssetResolver.h"
#include "design/package/infrastructure/BoundaryComponent.h"
#include "design/package/infrastructure/BoundaryEnumeration.h"
#include "design/package/infrastructure/BoundaryResource.h"
#include "design/package/infrastructure/BoundarySegment.h"
#include "design/package/infrastructure/DriverAttachments.h"
#include "design/package/infrastructure/DriverSource.h"
#include "design/package/infrastructure/ElementClaims.h"
#include "design/package/infrastructure/PackageGuid.h"
#include "design/package/infrastructure/PackageLinks.h"
#include "design/package/infrastructure/PackageRoot.h"
#include "design/package/infrastructure/PackageThumbnails.h"
#include "design/package/infrastructure/SavePreparation.h"
#include "design/package/infrastructure/network/impl/DataNetwork.h"
#include "design/package/metadata/infrastructure/DesignPackageProperties.h"
#include "design/package/signatures/infrastructure/PackageSignatures.h"

#include <zel/design/infrastructure/PackageDriver.h>
#include <zel/logical/package/Root.h>

#include <algorithm>

namespace zel::infrastructure {
namespace {

using teElement = RelationshipDescriptor::teElement;

constexpr Message kNoRoot{"The package is not loaded.", "zel::infrastructure::PackageDriver::logicalRoot", kzDriverPath,
                          200};

// Starts from the nodes connected to the root node, so a component without a node in the network
// is not listed. `keep` gets each component by reference and without a null check, which relies on
// this kind of connection leading to components only.
template <class Keep>
IDesignComponentEnumeration* componentsThat(PackageDriver& driver, Keep keep)
{
    NodeList components = outNodes(*driver.networkRoot(), descriptor::kPackageToComponent);
    std::erase_if(components, [&](const SharedPtr<Node::Handle>& spNode) { return !keep(*spNode->as<Component>()); });
    return enumerateBoundaries<BoundaryComponent>(driver.package(), std::move(components));
}

/// The network's GUID tables know only the nodes in the network; the index knows every stored owner of a GUID part.
SharedPtr<Node::Handle> findByGuid(PackageDriver& driver, teElement eElement, const ZELUUID& guid)
{
    // The element kind is part of the key, so a node of another kind that is filed under the same
    // GUID is not found here.
    if (SharedPtr<Node::Handle> spKnown = driver.nodes().find(ElementKey(eElement, guid)))
        return spKnown;

    const SharedPtr<logical::package::Root> spRoot = driver.logicalRoot();
    // The index does not hear of an asset that goes without its GUID ever being read, and a namesake may have come.
    for (const WideString& zURI : driver.nodes().guidOwners(guid, spRoot.get())) {
        // A URI from the index is only a hint. The part must still exist before a node is asked
        // for, and the asset must then be of the right kind and hold this very GUID. If a resource
        // /a and a segment /b share a GUID, a search for a segment passes over /a by its kind and
        // returns /b. `hasGuid` comes first, so `guid` is called only on an asset that has one.
        SharedPtr<Node::Handle> spNode = spRoot->part(zURI) ? driver.resolver().assetNode(zURI) : nullptr;
        const SharedPtr<Asset> spAsset = spNode ? spNode->as<Asset>() : nullptr;
        if (spAsset && spAsset->elementType() == eElement && spAsset->hasGuid() && spAsset->guid() == guid)
            return spNode;
    }
    return nullptr;
}

/// The boundary of whichever kind of asset the node holds; null for none.
IDesignAsset* boundaryOfAsset(DesignPackage& package, const SharedPtr<Node::Handle>& spNode)
{
    // Each attempt gives null when the node holds another kind of asset, so the first that fits
    // wins and the last one's null stands for no asset at all.
    if (IDesignAsset* pResource = newBoundary<BoundaryResource>(package, spNode))
        return pResource;
    if (IDesignAsset* pSegment = newBoundary<BoundarySegment>(package, spNode))
        return pSegment;
    return newBoundary<BoundaryComponent>(package, spNode);
}

} // namespace

// Members are initialised in the order in which the class declares them, whatever the order here.
// The nodes need the network, the links need the nodes, the thumbnails need the links and the
// preparation needs the GUID, so the declarations must keep that order. Several roles also receive
// the driver while it is still being built, so their constructors must not reach for a member that
// comes later.
PackageDriver::PackageDriver(DesignPackage& package, DesignPackageServiceBroker& broker)
    : _package(package),
      _broker(broker),
      _network(makeShared<DataNetwork>()),
      _spRootNode(_network.buildNode(makeShared<PackageRoot>())),
      _pNodes(std::make_unique<NodeIndex>(_network)),
      _pClaims(std::make_unique<ElementClaims>()),
      _pGuid(std::make_unique<PackageGuid>()),
      _pLinks(std::make_unique<PackageLinks>(*this, *_pNodes)),
      _pThumbnails(std::make_unique<PackageThumbnails>(*this, *_pLinks)),
      _pSignatures(std::make_unique<PackageSignatures>(*this)),
      _pResolver(std::make_unique<AssetResolver>(*this)),
      _pAttachments(std::make_unique<DriverAttachments>()),
      _pPreparation(std::make_unique<SavePreparation>(*this, *_pGuid))
{
    _spRootNode->insert();
}

// The body runs before any member is destroyed, so the attachments and the network are closed
// while all the roles still exist. After an earlier call of `close` this is a further one.
PackageDriver::~PackageDriver()
{
    close();
}

void PackageDriver::prepare()
{
    _pPreparation->run();
}

void PackageDriver::notify(teServiceEvent eEvent)
{
    report::information("Received service notification.", eEvent);
    // Only these two events make the signatures be read again; any other is just logged.
    if (eEvent == eSaved || eEvent == eUpdated)
        _pSignatures->reread();
}

// May be empty; operations that cannot do without an opened root go through `requireRoot` instead.
SharedPtr<PackageDriver::Root> PackageDriver::logicalRoot() const
{
    return _spRoot;
}

void PackageDriver::logicalRoot(SharedPtr<Root> spRoot)
{
    // The GUID is renewed only when a root that was present gives way to something else. Going
    // from none to A keeps it, so a GUID handed out before there was a root stays valid; setting A
    // again keeps it too. Going from A to B renews it, and so does going from A to none, after
    // which setting B does not renew it again.
    if (_spRoot && _spRoot != spRoot)
        _pGuid->renew();
    _spRoot = std::move(spRoot);
}

SharedPtr<PackageDriver::Root> PackageDriver::requireRoot() const
{
    // A root that was never opened, as after an unload, has nothing that a change could be saved to.
    if (!_spRoot || !_spRoot->backEnd())
        raise<IllegalStateException>(kNoRoot);
    return _spRoot;
}

const ZELUUID& PackageDriver::guid()
{
    // The root may be null here, so a GUID can be asked for before a package is loaded.
    return _pGuid->get(_spRoot.get());
}

IDesignComponentEnumeration* PackageDriver::enumerateComponents()
{
    return componentsThat(*this, [](const Component&) { return true; });
}

IDesignComponentEnumeration* PackageDriver::findComponentsByName(const WideString& zName)
{
    // A name that fails the check gives null before any node is looked at.
    if (!isGivenText(zName, kzComponentNameGiven, "0"))
        return nullptr;
    // Components of different classes can share a name, so this can keep several. The lambda
    // refers to the caller's string, which is fine because the filtering is over before
    // `componentsThat` returns.
    return componentsThat(*this, [&](const Component& component) { return component.name() == zName; });
}

IDesignComponentEnumeration* PackageDriver::findComponentsByClass(const WideString& zClass)
{
    if (!isGivenText(zClass, kzClassGiven, "0"))
        return nullptr;
    return componentsThat(*this, [&](const Component& component) { return component.className() == zClass; });
}

IDesignComponent* PackageDriver::findComponentByName(const WideString& zName, const WideString& zClass)
{
    // Name and class together form the key, so this is one table lookup, not a walk over the
    // components.
    return newBoundary<BoundaryComponent>(_package, findNode(ElementKey::component(zName, zClass)));
}

IDesignComponent* PackageDriver::findComponentByGUID(const ZELUUID& guid)
{
    // The element kind passed along decides which assets count, so the GUID of a segment or
    // resource finds nothing here.
    return newBoundary<BoundaryComponent>(_package, findByGuid(*this, Component::keElementType, guid));
}

IDesignSegment* PackageDriver::findSegmentByGUID(const ZELUUID& guid)
{
    return newBoundary<BoundarySegment>(_package, findByGuid(*this, Segment::keElementType, guid));
}

IDesignResource* PackageDriver::findResourceByGUID(const ZELUUID& guid)
{
    return newBoundary<BoundaryResource>(_package, findByGuid(*this, Resource::keElementType, guid));
}

IDesignPackageProperties* PackageDriver::getPackageProperties()
{
    // Raises an exception when no opened root is there, so the properties object is never made
    // without one.
    return new DesignPackageProperties(requireRoot());
}

IDesignResource* PackageDriver::createThumbnail(const WideString& zType)
{
    return _pThumbnails->create(zType);
}

IDesignResource* PackageDriver::packageThumbnail()
{
    return _pThumbnails->packageThumbnail();
}

void PackageDriver::packageThumbnail(IDesignResource* pIThumbnail)
{
    _pThumbnails->packageThumbnail(pIThumbnail);
}

bool PackageDriver::addRelationship(IDesignAsset* pIAsset, const WideString& zRelType)
{
    return _pLinks->add(pIAsset, zRelType);
}

bool PackageDriver::removeRelationship(IDesignAsset* pIAsset, const WideString& zRelType)
{
    return _pLinks->remove(pIAsset, zRelType);
}

IDesignResourceEnumeration* PackageDriver::enumerateRelatedResources()
{
    return _pLinks->relatedResources();
}

IDesignResourceEnumeration* PackageDriver::findRelatedResourceByType(const WideString& zRelType)
{
    return _pLinks->relatedResourcesOfType(zRelType);
}

IDesignSegmentEnumeration* PackageDriver::enumerateRelatedSegments()
{
    return _pLinks->relatedSegments();
}

IDesignSegmentEnumeration* PackageDriver::findRelatedSegmentByType(const WideString& zRelType)
{
    return _pLinks->relatedSegmentsOfType(zRelType);
}

IDesignComponentEnumeration* PackageDriver::findRelatedComponentByType(const WideString& zRelType)
{
    return _pLinks->relatedComponentsOfType(zRelType);
}

IDesignAsset* PackageDriver::URIToAsset(const WideString& zURI)
{
    // The resolver yields a node of any asset kind, and the boundary is chosen afterwards by what
    // the node holds.
    return boundaryOfAsset(_package, _pResolver->assetNode(zURI));
}

IDesignSignatureEnumeration* PackageDriver::enumerateSignatures()
{
    return _pSignatures->enumerate();
}

IDesignAsset* PackageDriver::URIToAssetGivenOwnerAndType(const WideString& zURI, const WideString& zOwnerURI,
                                                         const WideString& zRelType)
{
    // Differs from `URIToAsset` only in how the node is found: the resolver is also given the
    // owner and the relationship type.
    return boundaryOfAsset(_package, _pResolver->resolve(zURI, zOwnerURI, zRelType));
}

IDesignResource* PackageDriver::thumbnailResource(const SharedPtr<Part>& spPart)
{
    return _pThumbnails->resource(spPart);
}

// Raises `IllegalStateException` when the parent can no longer be connected; the new node is then
// already out of the network again.
SharedPtr<Node::Handle> PackageDriver::addNode(const SharedPtr<Node::Data>& spData, Node::Handle& parent,
                                               const RelationshipDescriptor& label)
{
    return _pNodes->add(spData, parent, label);
}

SharedPtr<Node::Handle> PackageDriver::findNode(const ElementKey& key) const
{
    return _pNodes->find(key);
}

void PackageDriver::tagObject(const WideString& zURI, const SharedPtr<Node::Handle>& spNode)
{
    // The first node filed under a URI stays. Tagging another one has no effect as long as the
    // first has not been erased.
    _pNodes->tag(zURI, spNode);
}

SharedPtr<Node::Handle> PackageDriver::thumbnailNode(const SharedPtr<Part>& spPart)
{
    return _pThumbnails->node(spPart);
}

bool PackageDriver::_enterState(const ElementKey::tHash& key, teElementState eState)
{
    // Claims go by the hash of the key alone, so an element needs no node to be in a state.
    return _pClaims->enter(key, eState);
}

bool PackageDriver::_leaveState(const ElementKey::tHash& key)
{
    return _pClaims->leave(key);
}

bool PackageDriver::_isInState(const ElementKey::tHash& key, teElementState eState) const
{
    return _pClaims->isIn(key, eState);
}

void PackageDriver::_connectRelationships()
{
    _pLinks->connect();
}

SharedPtr<DriverAttachment> PackageDriver::_findAttachment(std::type_index type) const
{
    return _pAttachments->find(type);
}

SharedPtr<DriverAttachment> PackageDriver::_attach(std::type_index type,
                                                   const SharedPtr<DriverAttachment>& spAttachment)
{
    return _pAttachments->attach(type, spAttachment);
}

void PackageDriver::close()
{
    // The attachments go first, while the network that they may use is still open. They also
    // answer `isClosing`, so that question does not depend on the network.
    _pAttachments->close();
    _network.close();
}

bool PackageDriver::isClosing() const
{
    return _pAttachments->isClosing();
}

} // namespace zel::infrastructure
