#include "design/package/services/infrastructure/FolderContents.h"

#include <veltrix/core/thread/Task.h>
#include <zel/design/RelationshipType.h>
#include <zel/design/infrastructure/Component.h>
#include <zel/design/services/ServiceHelper.h>
#include <zel/logical/package/Root.h>

namespace zel::infrastructure {
namespace {

using logical::package::Relationship;

constexpr Message kNoFolder{"This folder no longer exists.", "zel::infrastructure::FolderContents::FolderContents",
                            "src/design/package/services/infrastructure/FolderContents", 1};
constexpr Message kNoAssetsFolder{"spCompFolder != 0", "zel::DesignComponentService::loadComponent",
                                  "src/design/package/services/infrastructure/DesignComponentService", 6};

bool leadsTo(const Relationship& relationship, const WideString& zElement)
{
    return RelationshipType::isSystemType(relationship.type(), zElement, word::kzDesign);
}

void loadChild(PackageDriver& driver, const WideString& zOwnerURI, const Relationship& relationship)
{
    try {
        driver.resolveNode(relationship.target(), zOwnerURI, relationship.type());
    } catch (...) {
        report::currentException();
    }
}

} // namespace

FolderContents::FolderContents(AbstractBoundary& folder) : _folder(folder)
{
    folder.requireAlive();
    ServiceHelper::EnsureLoaded(folder.broker(), &folder);
    if (const Folder* pElement = folder.folder())
        _spLogicalFolder = pElement->logicalFolder();
    if (!_spLogicalFolder)
        raise<IllegalStateException>(kNoFolder);
    _zPrefix = _spLogicalFolder->name() + u'/';
}

NodeList FolderContents::assets(const RelationshipDescriptor& filter) const
{
    return sortedBy<Asset>(outNodes(*_folder.handle(), filter), &Asset::URI);
}

NodeList FolderContents::folders() const
{
    return sortedBy<Folder>(outNodes(*_folder.handle(), descriptor::kFolderToFolder), &Folder::name);
}

SharedPtr<Node::Handle> FolderContents::_findNode(teTable eTable, const WideString& zName) const
{
    // A name with a "/" in it would reach into the folders below.
    if (!logical::package::Folder::isValidName(zName))
        return {};
    return _folder.driver().findNode(ElementKey(eTable, pathOf(zName)));
}

SharedPtr<Node::Handle> findStoredChild(AbstractBoundary& folder, const WideString& zName)
{
    const Folder* pElement = folder.isAlive() ? folder.folder() : nullptr;
    const SharedPtr<logical::package::Folder> spLogicalFolder = pElement ? pElement->logicalFolder() : nullptr;
    if (!spLogicalFolder || !logical::package::Folder::isValidName(zName))
        return {};

    PackageDriver& driver = folder.driver();
    const SharedPtr<Node::Handle> spOwner =
        ServiceHelper::FindOwningAssetHandle(folder.handle(), folder.package(), folder.broker());
    const SharedPtr<Component> spComponent = spOwner->as<Component>();
    if (!spComponent || spComponent->isLoaded() ||
        driver._isInState(ElementKey::asset(spComponent->URI()).hash(), eDestroying))
        return {};

    // Whatever fails here fails again, and is reported, when the contents are loaded.
    const WideString zURI = spLogicalFolder->name() + u'/' + zName;
    try {
        if (!driver.resolveChildOf(zURI, spComponent->URI()))
            return {};
    } catch (const Exception&) {
        return {};
    }
    return driver.findNode(ElementKey::asset(zURI));
}

void loadContents(PackageDriver& driver, FolderAsset& owner)
{
    owner.contentsLoad().run([&] {
        const auto spPart = owner.part();
        if (!spPart || !owner.bindAssetsFolder())
            raise<SideEffectException>(kNoAssetsFolder);

        const WideString zOwnerURI = owner.URI();
        std::vector<SharedPtr<Relationship>> segments;
        // A resource's node is made almost wholly under package-wide locks, so tasks for resources would only queue.
        // A segment has relationships of its own to read.
        for (const SharedPtr<Relationship>& spRelationship : spPart->relationshipList()) {
            if (leadsTo(*spRelationship, word::kzResource))
                loadChild(driver, zOwnerURI, *spRelationship);
            else if (leadsTo(*spRelationship, word::kzSegment))
                segments.push_back(spRelationship);
        }
        core::thread::parallelFor(segments.size(),
                                  [&](std::size_t nIndex) { loadChild(driver, zOwnerURI, *segments[nIndex]); });
    });
}

} // namespace zel::infrastructure
