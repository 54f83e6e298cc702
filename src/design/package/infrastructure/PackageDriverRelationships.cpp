// The package's own user-defined relationships.

#include "design/package/infrastructure/BoundaryComponent.h"
#include "design/package/infrastructure/BoundaryResource.h"
#include "design/package/infrastructure/BoundarySegment.h"
#include "design/package/infrastructure/EditClaim.h"
#include "design/package/infrastructure/RelatedElements.h"

#include <zel/design/services/UserDefinedRelationship.h>
#include <zel/logical/package/Root.h>

namespace zel::infrastructure {
namespace {

using namespace descriptor;
using ServiceHelper::IsUserDefinedRelationship;

// Passed into the messages below as the place to report.
constexpr const char* kzPath = "src/design/package/infrastructure/PackageDriver";
constexpr const char* kzAdd = "zel::infrastructure::PackageDriver::addRelationship";
constexpr Message kCannotAdd{"Cannot add system defined relationship here!", kzAdd, kzPath, 981};
constexpr Message kCannotRemove{"Cannot remove system defined relationship here!",
                                "zel::infrastructure::PackageDriver::removeRelationship", kzPath, 1049};

// The descriptor depends on the asset's element type alone and not on the relationship type. Two
// relationships of different types to one asset therefore share one descriptor, which is why a
// removal must look for remaining ones before it cuts the link.
RelationshipDescriptor linkTo(const Asset& asset)
{
    return RelationshipDescriptor::userDefined(ePackage, asset.elementType());
}

// `zResult` is the text of what the caller returns on failure: "false" for the edits, "0" for the
// searches that return a pointer.
bool checkType(const WideString& zRelType, const char* zResult)
{
    return contract::precondition(!zRelType.isEmpty(), "!spzRelType.isEmpty()", zResult);
}

} // namespace

void PackageDriver::_connectRelationships()
{
    // Tested outside the run, so that a call made before there is a root does not use up the load.
    if (!_spRoot)
        return;
    _relationshipsLoad.run([this] {
        for (const auto& spRelationship : _spRoot->relationshipList()) {
            // Links that lead out of the package have no node here, and system-defined ones are
            // not this network's user-defined links.
            if (spRelationship->targetMode() != logical::package::eInternal ||
                !IsUserDefinedRelationship(spRelationship->type()))
                continue;
            // `storedLinkTarget` reports a bad link and returns null, so one broken relationship
            // costs only itself and the loop goes on.
            if (const SharedPtr<Node::Handle> spTarget = storedLinkTarget(spRelationship->target()))
                _spRootNode->connect(spTarget, linkTo(*spTarget->as<Asset>()));
        }
    });
}

// Checks shared by both edits. Null tells the caller to return false, while a system-defined type
// raises the caller's own `refusal`.
AbstractBoundary* PackageDriver::_beginRelationshipEdit(IDesignAsset* pIAsset, const WideString& zRelType,
                                                        const Message& refusal)
{
    if (!contract::precondition(pIAsset != nullptr, "pIAsset != 0", "false") || !checkType(zRelType, "false"))
        return nullptr;
    if (!IsUserDefinedRelationship(zRelType))
        raise<Exception>(refusal);
    // The stored relationships are connected before the edit changes anything, so that it starts
    // from a network that matches the root. This comes before the caller locks
    // `_relationshipMutex`.
    _connectRelationships();

    // An implementation of the interface that is no `AbstractBoundary` gives null here and fails
    // the next check.
    auto* pTarget = dynamic_cast<AbstractBoundary*>(pIAsset);
    // The driver comparison keeps out assets of other packages, whose parts lie under another
    // root. It is evaluated only once the pointer is known to be set.
    if (!contract::precondition(pTarget != nullptr, "pAssetAbstractBoundary != 0", "false") ||
        !contract::precondition(&pTarget->driver() == this, "the asset belongs to this package", "false"))
        return nullptr;
    return pTarget;
}

bool PackageDriver::addRelationship(IDesignAsset* pIAsset, const WideString& zRelType)
{
    const AbstractBoundary* pTarget = _beginRelationshipEdit(pIAsset, zRelType, kCannotAdd);
    if (!pTarget)
        return false;

    // Both edits take the claim first and the mutex second; keep this order the same in the two.
    const EditClaim claim(*pTarget);
    const Asset& asset = *pTarget->asset();
    const Mutex::ScopedLock lock(_relationshipMutex);
    // Adding the same type to the same asset twice stores one relationship: the second call finds
    // the first by target and type, and goes straight on to the connection.
    const bool bExists = std::ranges::any_of(_spRoot->relationshipsTo(asset.URI()),
                                             [&](const auto& spExisting) { return spExisting->type() == zRelType; });
    // If the root refuses the relationship, `connect` is not reached, so no link appears without a
    // stored relationship behind it.
    return (bExists || _spRoot->addRelationship(asset.part(), zRelType)) &&
           _spRootNode->connect(pTarget->handle(), linkTo(asset));
}

bool PackageDriver::removeRelationship(IDesignAsset* pIAsset, const WideString& zRelType)
{
    const AbstractBoundary* pTarget = _beginRelationshipEdit(pIAsset, zRelType, kCannotRemove);
    if (!pTarget)
        return false;

    const EditClaim claim(*pTarget);
    const Asset& asset = *pTarget->asset();
    const Mutex::ScopedLock lock(_relationshipMutex);
    // With user-defined types A and B to one asset, removing A sees B and keeps the link; removing
    // B afterwards finds nothing left and cuts it.
    bool bStillRelated = false;
    for (const auto& spRelationship : _spRoot->relationshipsTo(asset.URI())) {
        // No early exit after a match, so duplicates of this type that were read from the package
        // go as well.
        if (spRelationship->type() == zRelType)
            _spRoot->removeRelationship(spRelationship);
        else
            bStillRelated = bStillRelated || IsUserDefinedRelationship(spRelationship->type());
    }

    // Without a token, which a thumbnail loses when it is released, `disconnect` would cut every link of that kind.
    const SharedPtr<Node::Token> spToken = pTarget->handle()->token();
    if (spToken && !bStillRelated)
        _spRootNode->disconnect(spToken, linkTo(asset), kNoBind);
    // Also true if no relationship of this type was found.
    return true;
}

IDesignResourceEnumeration* PackageDriver::enumerateRelatedResources()
{
    return enumerateRelated<BoundaryResource>(*this);
}

IDesignSegmentEnumeration* PackageDriver::enumerateRelatedSegments()
{
    return enumerateRelated<BoundarySegment>(*this);
}

IDesignResourceEnumeration* PackageDriver::findRelatedResourceByType(const WideString& zRelType)
{
    // An empty type fails the precondition and gives null instead of an enumeration.
    return checkType(zRelType, "0") ? findRelatedByType<BoundaryResource>(*this, zRelType) : nullptr;
}

IDesignSegmentEnumeration* PackageDriver::findRelatedSegmentByType(const WideString& zRelType)
{
    return checkType(zRelType, "0") ? findRelatedByType<BoundarySegment>(*this, zRelType) : nullptr;
}

IDesignComponentEnumeration* PackageDriver::findRelatedComponentByType(const WideString& zRelType)
{
    return checkType(zRelType, "0") ? findRelatedByType<BoundaryComponent>(*this, zRelType) : nullptr;
}

} // namespace zel::infrastructure
