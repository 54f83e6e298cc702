#include "design/package/infrastructure/RelatedElements.h"

#include "design/package/infrastructure/AbstractBoundary.h"
#include "design/package/infrastructure/AssetResolver.h"
#include "design/package/infrastructure/PackageLinks.h"
#include "design/package/infrastructure/StoredLinks.h"

#include <zel/design/infrastructure/Asset.h>
#include <zel/design/services/UserDefinedRelationship.h>
#include <zel/logical/package/Root.h>

namespace zel::infrastructure {
namespace {

using teElement = RelationshipDescriptor::teElement;

NodeList targetsOfType(PackageDriver& driver, logical::package::RelationshipSource* pSource, teElement eKind,
                       const WideString& zRelType)
{
    NodeList targets;
    if (!pSource || zRelType.isEmpty() || !ServiceHelper::IsUserDefinedRelationship(zRelType))
        return targets;

    for (const auto& spRelationship : pSource->relationshipList()) {
        if (spRelationship->type() != zRelType || spRelationship->targetMode() != logical::package::eInternal)
            continue;
        SharedPtr<Node::Handle> spTarget = driver.resolver().storedLinkTarget(spRelationship->target());
        if (spTarget && spTarget->as<Asset>()->elementType() == eKind)
            targets.push_back(std::move(spTarget));
    }
    return targets;
}

} // namespace

NodeList relatedNodes(PackageDriver& start, teElement eKind)
{
    start.links().connect();
    return sortedBy<Asset>(
        outNodes(*start.networkRoot(), RelationshipDescriptor::userDefined(descriptor::ePackage, eKind)), &Asset::URI);
}

NodeList relatedNodes(AbstractBoundary& start, teElement eKind)
{
    loadStoredLinks(start);
    return sortedBy<Asset>(
        outNodes(*start.handle(), RelationshipDescriptor::userDefined(start.asset()->elementType(), eKind)),
        &Asset::URI);
}

// These two need no connections, so they resolve only the targets of their type.
NodeList relatedNodes(PackageDriver& start, teElement eKind, const WideString& zRelType)
{
    return targetsOfType(start, start.logicalRoot().get(), eKind, zRelType);
}

NodeList relatedNodes(AbstractBoundary& start, teElement eKind, const WideString& zRelType)
{
    return targetsOfType(start.driver(), start.asset()->part().get(), eKind, zRelType);
}

} // namespace zel::infrastructure
