#include "design/package/services/infrastructure/FolderContents.h"

#include <veltrix/core/thread/Task.h>
#include <zel/design/RelationshipType.h>
#include <zel/design/services/ServiceHelper.h>
#include <zel/logical/package/Root.h>

namespace zel::infrastructure {
namespace {

using logical::package::Relationship;

constexpr Message kNoFolder{"This folder no longer exists.", "zel::infrastructure::FolderContents::FolderContents",
                            "src/design/package/services/infrastructure/FolderContents", 1};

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

void loadContents(PackageDriver& driver, FolderAsset& owner, const Message& noFolder)
{
    owner.contentsLoad().run([&] {
        const auto spPart = owner.part();
        if (!spPart || !owner.bindAssetsFolder())
            raise<SideEffectException>(noFolder);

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
