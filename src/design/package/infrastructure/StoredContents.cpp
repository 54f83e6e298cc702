// Bringing a component's or segment's stored contents into the network, all at once or one child by its name.

#include "design/package/infrastructure/StoredContents.h"

#include "design/package/infrastructure/Arguments.h"
#include "design/package/infrastructure/AssetResolver.h"
#include "design/package/infrastructure/ElementClaims.h"
#include "design/package/infrastructure/NodeIndex.h"

#include <veltrix/core/thread/Task.h>
#include <zel/design/RelationshipType.h>
#include <zel/design/infrastructure/Component.h>
#include <zel/logical/package/Root.h>

#include <algorithm>
#include <unordered_set>

namespace zel::infrastructure {
namespace {

using logical::package::Relationship;

// The functions and paths of the messages name the operations that first raised them, as clients match them in logs.
constexpr Message kNoOwner{"pAbstractBoundary != 0", "zel::ServiceHelper::FindOwningAssetHandle",
                           "src/design/package/services/infrastructure/ServiceHelper", 1};
constexpr Message kComponentBeingDestroyed{"This component is already in a state that does not permit this operation.",
                                           "zel::DesignComponentService::loadComponent",
                                           "src/design/package/services/infrastructure/DesignComponentService", 5};
constexpr Message kComponentWithoutFolder{"spCompFolder != 0", "zel::DesignComponentService::loadComponent",
                                          "src/design/package/services/infrastructure/DesignComponentService", 6};
constexpr Message kSegmentWithoutFolder{"The segment has no assets folder and none can be made.",
                                        "zel::DesignSegmentService::loadSegment",
                                        "src/design/package/services/infrastructure/DesignSegmentService", 6};
constexpr Message kNoRelationships{"The relationships to the contents are missing of ",
                                   "zel::infrastructure::loadContents",
                                   "src/design/package/services/infrastructure/FolderContents", 2};

bool leadsTo(const Relationship& relationship, const WideString& zElement)
{
    return RelationshipType::isSystemType(relationship.type(), zElement, word::kzDesign);
}

bool leadsToChild(const SharedPtr<Relationship>& spRelationship)
{
    return leadsTo(*spRelationship, word::kzResource) || leadsTo(*spRelationship, word::kzSegment);
}

/// Whether an owner lost the relationships to its contents: none leads to a child, yet its folder holds what none
/// leads to.
bool hasLostContents(const std::vector<SharedPtr<Relationship>>& relationships, logical::package::Folder& folder)
{
    if (std::ranges::any_of(relationships, leadsToChild))
        return false;
    const auto isTarget = [&](const SharedPtr<logical::package::Part>& spPart) {
        return std::ranges::any_of(relationships,
                                   [&](const auto& spLink) { return spLink->target() == spPart->name(); });
    };
    return !folder.folderList(false).empty() || !std::ranges::all_of(folder.partList(false), isTarget);
}

/// Whether a part's own parent association leads to the owner.
bool namesAsOwner(logical::package::Part& part, const WideString& zOwnerURI)
{
    return std::ranges::any_of(part.relationshipsTo(zOwnerURI), [](const SharedPtr<Relationship>& spLink) {
        return RelationshipType::isSystemType(spLink->type(), word::kzAssociation, word::kzParent);
    });
}

/// The parts in an owner's folder that name it as their owner, though none of its relationships leads to them: what a
/// damaged relationships part lost. The folder of a segment is that segment's to look through.
std::vector<SharedPtr<logical::package::Part>> unheldChildren(logical::package::Folder& folder,
                                                              const WideString& zOwnerURI,
                                                              const std::vector<SharedPtr<Relationship>>& relationships)
{
    std::unordered_set<WideString> held;
    for (const SharedPtr<Relationship>& spRelationship : relationships) {
        if (leadsToChild(spRelationship))
            held.insert(spRelationship->target());
    }

    std::vector<SharedPtr<logical::package::Part>> unheld;
    std::vector<SharedPtr<logical::package::Folder>> pending{folder.self()};
    while (!pending.empty()) {
        const SharedPtr<logical::package::Folder> spFolder = std::move(pending.back());
        pending.pop_back();
        for (const SharedPtr<logical::package::Part>& spPart : spFolder->partList(false)) {
            if (!held.contains(spPart->name()) && namesAsOwner(*spPart, zOwnerURI))
                unheld.push_back(spPart);
        }
        for (SharedPtr<logical::package::Folder>& spInner : spFolder->folderList(false)) {
            const WideString& zName = spInner->shortName();
            const std::u16string_view kzAssets = FolderAsset::kzAssetsSuffix;
            const bool bOfAsset =
                zName.endsWith(kzAssets) && spFolder->part(zName.substr(0, zName.length() - kzAssets.size()));
            if (!bOfAsset)
                pending.push_back(std::move(spInner));
        }
    }
    return unheld;
}

bool isBeingDestroyed(PackageDriver& driver, const Asset& owner)
{
    return driver.claims().isIn(ElementKey::asset(owner.URI()).hash(), eDestroying);
}

/// Without a type, the child is found by its own parent association.
void loadChild(PackageDriver& driver, const WideString& zOwnerURI, const WideString& zChildURI,
               const WideString& zRelType)
{
    // The relationship stays as it is, so that a save keeps it.
    if (!driver.logicalRoot()->part(zChildURI)) {
        report::error(u"The part [" + zChildURI + u"] that [" + zOwnerURI + u"] holds is missing.");
        return;
    }
    try {
        driver.resolver().resolve(zChildURI, zOwnerURI, zRelType);
    } catch (const Exception& failure) {
        report::error(u"The part [" + zChildURI + u"] that [" + zOwnerURI + u"] holds is left out: " +
                      WideString(failure.what()));
    } catch (...) {
        report::currentException();
    }
}

} // namespace

SharedPtr<Node::Handle> owningAsset(const SharedPtr<Node::Handle>& spNode)
{
    for (SharedPtr<Node::Handle> spOwner = spNode; spOwner; spOwner = parentNode(*spOwner)) {
        if (spOwner->as<FolderAsset>())
            return spOwner;
    }
    raise<InvariantException>(kNoOwner);
}

void loadContents(PackageDriver& driver, FolderAsset& owner)
{
    const bool bComponent = owner.elementType() == RelationshipDescriptor::eComponent;
    if (bComponent && isBeingDestroyed(driver, owner))
        raise<ThreadException>(kComponentBeingDestroyed);

    owner.contentsLoad().run([&] {
        const auto spPart = owner.part();
        const auto spFolder = spPart ? owner.bindAssetsFolder() : nullptr;
        if (!spFolder)
            raise<SideEffectException>(bComponent ? kComponentWithoutFolder : kSegmentWithoutFolder);

        const WideString zOwnerURI = owner.URI();
        const auto relationships = spPart->relationshipList();
        // Its contents would seem to be gone.
        if (hasLostContents(relationships, *spFolder))
            raise<SideEffectException>(kNoRelationships, zOwnerURI);

        std::vector<SharedPtr<Relationship>> segments;
        // A resource's node is made almost wholly under package-wide locks, so tasks for resources would only queue.
        // A segment has relationships of its own to read.
        for (const SharedPtr<Relationship>& spRelationship : relationships) {
            if (leadsTo(*spRelationship, word::kzResource))
                loadChild(driver, zOwnerURI, spRelationship->target(), spRelationship->type());
            else if (leadsTo(*spRelationship, word::kzSegment))
                segments.push_back(spRelationship);
        }
        core::thread::parallelFor(segments.size(), [&](std::size_t nIndex) {
            loadChild(driver, zOwnerURI, segments[nIndex]->target(), segments[nIndex]->type());
        });

        // Each names its owner, so it is still the owner's, but the file no longer says so twice.
        for (const SharedPtr<logical::package::Part>& spChild : unheldChildren(*spFolder, zOwnerURI, relationships)) {
            report::error(u"The part [" + spChild->name() + u"] names [" + zOwnerURI +
                          u"] as its owner, which holds no relationship to it.");
            loadChild(driver, zOwnerURI, spChild->name(), {});
        }
    });
}

SharedPtr<Node::Handle> findStoredChild(AbstractBoundary& folder, const WideString& zName)
{
    const Folder* pElement = folder.isAlive() ? folder.folder() : nullptr;
    const SharedPtr<logical::package::Folder> spLogicalFolder = pElement ? pElement->logicalFolder() : nullptr;
    if (!spLogicalFolder || !isPartName(zName))
        return {};

    PackageDriver& driver = folder.driver();
    const SharedPtr<Component> spComponent = owningAsset(folder.handle())->as<Component>();
    if (!spComponent || spComponent->isLoaded() || isBeingDestroyed(driver, *spComponent))
        return {};

    // Whatever fails here fails again, and is reported, when the contents are loaded.
    const WideString zURI = spLogicalFolder->name() + u'/' + zName;
    try {
        if (!driver.resolver().resolveChildOf(zURI, spComponent->URI()))
            return {};
    } catch (const Exception&) {
        return {};
    }
    return driver.nodes().find(ElementKey::asset(zURI));
}

} // namespace zel::infrastructure
