// The package's own user-defined relationships.

#include "design/package/infrastructure/PackageLinks.h"

#include "design/package/infrastructure/Arguments.h"
#include "design/package/infrastructure/AssetResolver.h"
#include "design/package/infrastructure/BoundaryComponent.h"
#include "design/package/infrastructure/BoundaryResource.h"
#include "design/package/infrastructure/BoundarySegment.h"
#include "design/package/infrastructure/DriverSource.h"
#include "design/package/infrastructure/EditClaim.h"
#include "design/package/infrastructure/RelatedElements.h"

#include <zel/design/services/UserDefinedRelationship.h>
#include <zel/logical/package/Root.h>

namespace zel::infrastructure {
namespace {

using namespace descriptor;
using logical::package::Root;
using ServiceHelper::IsUserDefinedRelationship;

constexpr const char* kzAdd = "zel::infrastructure::PackageDriver::addRelationship";
constexpr Message kCannotAdd{"Cannot add system defined relationship here!", kzAdd, kzDriverPath, 981};
constexpr Message kCannotRemove{"Cannot remove system defined relationship here!",
                                "zel::infrastructure::PackageDriver::removeRelationship", kzDriverPath, 1049};

// Carries only the element type of the target. All user-defined relationships from the package to
// one asset map to the same descriptor, whatever their types.
RelationshipDescriptor linkTo(const Asset& asset)
{
    return RelationshipDescriptor::userDefined(ePackage, asset.elementType());
}

} // namespace

void PackageLinks::connect()
{
    const SharedPtr<logical::package::Root> spRoot = _driver.logicalRoot();
    // Leaves before `_load` is touched, so a later call, once there is a root, can still do the
    // load.
    if (!spRoot)
        return;
    _load.run([&] {
        for (const auto& spRelationship : spRoot->relationshipList()) {
            // Only internal, user-defined relationships become connections; the others stay in the
            // root and are passed over here.
            if (spRelationship->targetMode() != logical::package::eInternal ||
                !IsUserDefinedRelationship(spRelationship->type()))
                continue;
            // A target that cannot be resolved comes back as null and is skipped, and the
            // remaining relationships are still connected.
            if (const SharedPtr<Node::Handle> spTarget = _driver.resolver().storedLinkTarget(spRelationship->target()))
                _driver.networkRoot()->connect(spTarget, linkTo(*spTarget->as<Asset>()));
        }
    });
}

// Returns the target if it may be edited and null if an argument fails its check. A system-defined
// type raises `refusal`, which differs between adding and removing.
AbstractBoundary* PackageLinks::_beginEdit(IDesignAsset* pIAsset, const WideString& zRelType, const Message& refusal)
{
    if (!isGiven(pIAsset, "pIAsset != 0", "false") || !isGivenText(zRelType, kzRelTypeGiven, "false"))
        return nullptr;
    if (!IsUserDefinedRelationship(zRelType))
        raise<Exception>(refusal);
    // Must run before `_edit` locks `_mutex` and changes the root, so that the connections already
    // reflect what was stored.
    connect();

    AbstractBoundary* pTarget = givenBoundary(pIAsset, "pAssetAbstractBoundary != 0", "false");
    // An asset of another package has another driver. Its part does not belong to this root, so it
    // cannot be the target of an edit here.
    if (!pTarget ||
        !contract::precondition(&pTarget->driver() == &_driver, "the asset belongs to this package", "false"))
        return nullptr;
    return pTarget;
}

// Runs `change` with the checked target, its asset and the root, and returns its result. Both
// edits pass through here, so the checks and the order of locking are written once.
template <class Change>
bool PackageLinks::_edit(IDesignAsset* pIAsset, const WideString& zRelType, const Message& refusal, Change change)
{
    const AbstractBoundary* pTarget = _beginEdit(pIAsset, zRelType, refusal);
    if (!pTarget)
        return false;

    // The claim comes before the mutex and outlives it, since locals are destroyed in reverse
    // order. Both are released even if `change` throws.
    const EditClaim claim(*pTarget);
    // This pointer keeps the root alive while `change` works on a plain reference to it.
    const SharedPtr<logical::package::Root> spRoot = _driver.logicalRoot();
    const Mutex::ScopedLock lock(_mutex);
    return change(*pTarget, *pTarget->asset(), *spRoot);
}

bool PackageLinks::add(IDesignAsset* pIAsset, const WideString& zRelType)
{
    return _edit(pIAsset, zRelType, kCannotAdd, [&](const AbstractBoundary& target, const Asset& asset, Root& root) {
        // The relationship counts as present if target and type both match. A repeated call then
        // stores nothing new but still makes sure of the connection.
        const bool bExists = std::ranges::any_of(
            root.relationshipsTo(asset.URI()), [&](const auto& spExisting) { return spExisting->type() == zRelType; });
        // The order matters: a relationship that the root does not accept ends the expression
        // before the network is touched.
        return (bExists || root.addRelationship(asset.part(), zRelType)) &&
               _driver.networkRoot()->connect(target.handle(), linkTo(asset));
    });
}

bool PackageLinks::remove(IDesignAsset* pIAsset, const WideString& zRelType)
{
    return _edit(pIAsset, zRelType, kCannotRemove, [&](const AbstractBoundary& target, const Asset& asset, Root& root) {
        // Set once another user-defined relationship to this asset is met. A system-defined one
        // does not count, since it has no share in this connection.
        bool bStillRelated = false;
        for (const auto& spRelationship : root.relationshipsTo(asset.URI())) {
            // Takes out each relationship of the type, not just the first. For stored types A, A
            // and B, removing A leaves B and the connection; removing B then ends the connection.
            if (spRelationship->type() == zRelType)
                root.removeRelationship(spRelationship);
            else
                bStillRelated = bStillRelated || IsUserDefinedRelationship(spRelationship->type());
        }

        // Without a token, which a thumbnail loses when it is released, `disconnect` would cut every link of that kind.
        const SharedPtr<Node::Token> spToken = target.handle()->token();
        if (spToken && !bStillRelated)
            _driver.networkRoot()->disconnect(spToken, linkTo(asset), kNoBind);
        // Removing a type that the asset does not have is no failure.
        return true;
    });
}

IDesignResourceEnumeration* PackageLinks::relatedResources()
{
    return enumerateRelated<BoundaryResource>(_driver);
}

IDesignSegmentEnumeration* PackageLinks::relatedSegments()
{
    return enumerateRelated<BoundarySegment>(_driver);
}

IDesignResourceEnumeration* PackageLinks::relatedResourcesOfType(const WideString& zRelType)
{
    // The "0" matches the null that is returned for an empty type. Null thus means a failed
    // precondition here, and the search itself is not started.
    return isGivenText(zRelType, kzRelTypeGiven, "0") ? findRelatedByType<BoundaryResource>(_driver, zRelType)
                                                      : nullptr;
}

IDesignSegmentEnumeration* PackageLinks::relatedSegmentsOfType(const WideString& zRelType)
{
    return isGivenText(zRelType, kzRelTypeGiven, "0") ? findRelatedByType<BoundarySegment>(_driver, zRelType) : nullptr;
}

IDesignComponentEnumeration* PackageLinks::relatedComponentsOfType(const WideString& zRelType)
{
    return isGivenText(zRelType, kzRelTypeGiven, "0") ? findRelatedByType<BoundaryComponent>(_driver, zRelType)
                                                      : nullptr;
}

} // namespace zel::infrastructure
