// Bringing the links that an asset's part keeps into the network.

#include "design/package/infrastructure/StoredLinks.h"

#include "design/package/infrastructure/AssetResolver.h"
#include "design/package/infrastructure/ElementClaims.h"

#include <zel/design/RelationshipType.h>
#include <zel/design/infrastructure/Asset.h>
#include <zel/design/infrastructure/FolderAsset.h>
#include <zel/design/infrastructure/PackageDriver.h>
#include <zel/design/services/UserDefinedRelationship.h>
#include <zel/logical/RelationshipTypes.h>
#include <zel/logical/package/Part.h>

#include <algorithm>

namespace zel::infrastructure {
namespace {

using logical::package::Relationship;

// The function and path of the message name the operation that first raised it, as clients match it in logs.
constexpr Message kBeingDestroyed{"This asset is already in a state that does not permit this operation.",
                                  "zel::DesignAssetService::loadRefRelationship",
                                  "src/design/package/services/infrastructure/DesignAssetService", 3};

/// A stored segment or resource names its owner, so one that does not has lost what its relationships part held.
bool hasLostRelationships(const Asset& asset, const std::vector<SharedPtr<Relationship>>& relationships)
{
    if (asset.isCreated() || asset.elementType() == RelationshipDescriptor::eComponent ||
        !asset.URI().contains(WideString(FolderAsset::kzAssetsSuffix) + u'/'))
        return false;
    return std::ranges::none_of(relationships, [](const SharedPtr<Relationship>& spRelationship) {
        return RelationshipType::isSystemType(spRelationship->type(), word::kzAssociation, word::kzParent);
    });
}

} // namespace

bool isClientType(const WideString& zRelType)
{
    return zRelType != uri::kzPassword && ServiceHelper::IsUserDefinedRelationship(zRelType);
}

bool isClientLink(const Relationship& relationship)
{
    return relationship.targetMode() == logical::package::eInternal && isClientType(relationship.type());
}

void loadStoredLinks(AbstractBoundary& boundary)
{
    PackageDriver& driver = boundary.driver();
    Asset& asset = *boundary.asset();
    if (driver.claims().isIn(ElementKey::asset(asset.URI()).hash(), eDestroying))
        raise<ThreadException>(kBeingDestroyed);

    asset.relationshipsLoad().run([&] {
        // A destroy clears the part only after it has erased the node.
        const SharedPtr<logical::package::Part> spPart = asset.part();
        boundary.requireAlive();
        const auto relationships = spPart->relationshipList();
        if (hasLostRelationships(asset, relationships))
            report::error(u"The relationships of [" + asset.URI() + u"] are missing, so its links are not known.");
        for (const SharedPtr<Relationship>& spRelationship : relationships) {
            const auto spTarget =
                isClientLink(*spRelationship) ? driver.resolver().storedLinkTarget(spRelationship->target()) : nullptr;
            if (spTarget) {
                boundary.handle()->connect(spTarget, RelationshipDescriptor::userDefined(
                                                         asset.elementType(), spTarget->as<Asset>()->elementType()));
            }
        }
    });
}

} // namespace zel::infrastructure
