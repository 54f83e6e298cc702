#include "design/package/signatures/infrastructure/ComponentParts.h"

#include "design/package/infrastructure/AbstractBoundary.h"

#include <zel/design/IDesignComponent.h>
#include <zel/design/IDesignResource.h>
#include <zel/design/IDesignSegment.h>
#include <zel/design/RelationshipType.h>
#include <zel/design/infrastructure/Asset.h>
#include <zel/logical/package/Root.h>

#include <queue>
#include <unordered_set>

namespace zel::infrastructure {

using logical::package::Part;

namespace {

bool isMetadataType(const WideString& zType)
{
    return RelationshipType::isSystemType(zType, word::kzMetadata, word::kzDesign) ||
           RelationshipType::isSystemType(zType, word::kzMetadata, word::kzStandard);
}

PartList metadataParts(Part& part)
{
    PartList parts;
    const SharedPtr<logical::package::Root> spRoot = part.root();
    for (const auto& spRelationship : part.relationshipList()) {
        if (SharedPtr<Part> spTarget =
                spRoot && isMetadataType(spRelationship->type()) ? spRoot->part(spRelationship->target()) : nullptr)
            parts.push_back(std::move(spTarget));
    }
    return parts;
}

} // namespace

void forEachAsset(IDesignComponent& component, const std::function<void(IDesignAsset&)>& visit)
{
    std::queue<std::unique_ptr<IDesignFolder>> waiting;
    const auto walk = [&](IDesignFolder& folder) {
        if (auto* pAsset = dynamic_cast<IDesignAsset*>(&folder))
            visit(*pAsset);
        for (const auto& pResource : eachOwned(folder.enumerateResources()))
            visit(*pResource);
        for (auto pFolder : eachOwned(folder.enumerateFolders()))
            waiting.push(std::move(pFolder));
        for (auto pSegment : eachOwned(folder.enumerateSegments()))
            waiting.push(std::move(pSegment));
    };

    for (walk(component); !waiting.empty(); waiting.pop())
        walk(*waiting.front());
}

SharedPtr<Part> partOf(IDesignAsset& asset)
{
    return dynamic_cast<AbstractBoundary&>(asset).asset()->part();
}

PartList componentParts(IDesignComponent& component)
{
    // A metadata part is met twice: through its asset, and as a resource of its folder.
    PartList parts;
    std::unordered_set<const Part*> listed;
    const auto add = [&](const SharedPtr<Part>& spPart) {
        if (listed.insert(spPart.get()).second)
            parts.push_back(spPart);
    };

    forEachAsset(component, [&](IDesignAsset& asset) {
        if (const SharedPtr<Part> spPart = partOf(asset)) {
            add(spPart);
            for (const SharedPtr<Part>& spMetadata : metadataParts(*spPart))
                add(spMetadata);
        }
    });
    return parts;
}

} // namespace zel::infrastructure
