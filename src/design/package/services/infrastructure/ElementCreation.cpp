#include "design/package/services/infrastructure/ElementCreation.h"

#include "design/package/infrastructure/Arguments.h"
#include "design/package/infrastructure/NodeIndex.h"
#include "design/package/infrastructure/StoredContents.h"
#include "design/package/services/infrastructure/ElementTree.h"

#include <zel/design/RelationshipType.h>
#include <zel/design/services/DesignPackageServiceBroker.h>
#include <zel/design/services/LogicalPackageService.h>
#include <zel/logical/package/Root.h>

namespace zel::infrastructure {
namespace {

constexpr const char16_t* kzFolderAssetContentType = u"text/plain";
constexpr std::u16string_view kzPasswordSuffix = u".pwd";
constexpr std::uint64_t kParentAssociationKey = 0;

constexpr Message kParentGone{"The folder was destroyed while something was being created in it.",
                              "zel::infrastructure::ElementCreation::finish",
                              "src/design/package/services/infrastructure/ElementCreation", 1};

Message saying(const char* zText, const Message& operation)
{
    return {zText, operation.zFunction, operation.zPath, operation.nLine};
}

ElementKey childKey(const FolderContents& parent, teTable eTable, const WideString& zName, const Message& operation)
{
    requirePartName(zName, operation);

    // What lies deeper could be saved, but would not be loaded again.
    const WideString zPath = parent.pathOf(zName);
    if (static_cast<std::size_t>(std::ranges::count(zPath, u'/')) >= PackageDriver::knMaxDepth)
        raise<InvalidParameterException>(saying("The folder lies too deep to hold ", operation), zName);
    return {eTable, zPath};
}

/// The token after the dated namespace, such as "design-segment-1.0".
WideString elementSpecOf(const WideString& zRelType)
{
    RelationshipType type(zRelType);
    type.parse(RelationshipType::eDatedNamespace);
    return type.parse(RelationshipType::eNextToken);
}

/// In a protected component each part gets a password part beside it at the next save, whose name nothing else may
/// take, or no save would succeed.
bool takesPasswordName(const FolderContents& parent, const WideString& zName)
{
    const SharedPtr<Component> spComponent = enclosingComponent(parent.folder().handle());
    const auto spPart = spComponent ? spComponent->part() : nullptr;
    if (!spPart || !spPart->isProtected())
        return false;
    logical::package::Folder& folder = *parent.logicalFolder();
    return folder.nameInUse(zName + kzPasswordSuffix) ||
           (zName.endsWith(kzPasswordSuffix) &&
            folder.nameInUse(zName.substr(0, zName.length() - kzPasswordSuffix.size())));
}

} // namespace

ElementCreation::ElementCreation(PackageDriver& driver, ElementKey key, const CreationRefusals& refusals)
    : _driver(driver), _key(std::move(key)), _refusals(refusals), _claim(driver, _key, eCreating, refusals.busy)
{}

ElementCreation::ElementCreation(const FolderContents& parent, teTable eTable, const WideString& zName,
                                 const CreationRefusals& refusals)
    : ElementCreation(parent.folder().driver(), childKey(parent, eTable, zName, refusals.exists), refusals)
{
    _folderClaim.emplace(parent.folder());
    if (parent.logicalFolder()->nameInUse(zName) || takesPasswordName(parent, zName))
        raise<IllegalStateException>(refusals.exists);
}

ElementCreation::~ElementCreation()
{
    if (_bFinished)
        return;
    try {
        if (_spFolder && _spFolder->root())
            _driver.logicalRoot()->removeFolder(_spFolder->name());
        if (_spPart && !_spPart->isRemoved())
            _driver.logicalRoot()->removePart(_spPart->name());
    } catch (...) {
        report::currentException();
    }
}

const SharedPtr<ElementCreation::Part>& ElementCreation::adoptPart(SharedPtr<Part> spPart)
{
    if (!spPart)
        raise<IllegalStateException>(_refusals.exists);
    return _spPart = std::move(spPart);
}

const SharedPtr<ElementCreation::LogicalFolder>& ElementCreation::createFolder(LogicalFolder& parent,
                                                                               const WideString& zName)
{
    if (parent.nameInUse(zName))
        raise<IllegalStateException>(_refusals.exists);
    _spFolder = parent.createFolder(zName);
    if (!_spFolder)
        raise<IllegalStateException>(kParentGone);
    return _spFolder;
}

const SharedPtr<ElementCreation::Part>& ElementCreation::createFolderAssetPart(const SharedPtr<LogicalFolder>& spParent,
                                                                               const WideString& zName)
{
    adoptPart(
        _driver.broker().requestLogicalPackageService().createMemoryPart(zName, kzFolderAssetContentType, spParent));
    createFolder(*spParent, zName + FolderAsset::kzAssetsSuffix);
    return _spPart;
}

void ElementCreation::relateToOwner(AbstractBoundary& folder, const WideString& zRelType)
{
    const SharedPtr<Part> spOwner = owningAsset(folder.handle())->as<Asset>()->part();
    if (!spOwner || !spOwner->addRelationship(_spPart, zRelType))
        raise<IllegalStateException>(kParentGone);

    const WideString zAssociation =
        RelationshipType::make(word::kzAssociation, word::kzVersion, word::kzParent, elementSpecOf(zRelType));
    if (const auto spAssociation = _spPart->addRelationship(spOwner, zAssociation))
        _spPart->addKeyedRelationship(kParentAssociationKey, spAssociation);
}

SharedPtr<Node::Handle> ElementCreation::finish(const SharedPtr<Node::Data>& spData, Node::Handle& parent,
                                                const RelationshipDescriptor& label)
{
    if (auto* pFolder = dynamic_cast<Folder*>(spData.get()))
        pFolder->setLogicalFolder(_spFolder);

    SharedPtr<Node::Handle> spNode = _driver.nodes().add(spData, parent, label);
    _driver.nodes().file(_key, *spNode);
    _bFinished = true;
    return spNode;
}

void ElementCreation::markCreated(Asset& asset, const WideString& zRelType)
{
    asset.elementSpec(elementSpecOf(zRelType));
    asset.markCreated();
}

} // namespace zel::infrastructure
