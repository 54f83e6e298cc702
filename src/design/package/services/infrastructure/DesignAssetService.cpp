/*
 * Links, thumbnails and related resources of design assets are read and edited here, in two
 * layers. The public methods turn interface pointers into boundaries, check them and hand over to
 * the `inner` methods, which other services and the helpers here call directly and which therefore
 * check again what they depend on. A user-defined link is kept twice, as relationships between two
 * parts and as a labelled connection between two nodes, and `LinkEdit` changes both under claims
 * and locks on both assets. Thumbnail edits claim the asset as well. Cloning a whole pair of
 * assets is left to an `AssetCloner`.
 */
#include "design/package/infrastructure/Arguments.h"
#include "design/package/infrastructure/AssetResolver.h"
#include "design/package/infrastructure/BoundaryResource.h"
#include "design/package/infrastructure/BoundarySegment.h"
#include "design/package/infrastructure/EditClaim.h"
#include "design/package/infrastructure/ElementClaims.h"
#include "design/package/infrastructure/RelatedElements.h"
#include "design/package/infrastructure/SavePreparation.h"
#include "design/package/infrastructure/StoredLinks.h"
#include "design/package/services/infrastructure/AssetCloner.h"
#include "design/package/services/infrastructure/AssetLinks.h"
#include "design/package/services/infrastructure/ElementTree.h"

#include <veltrix/core/memory/Ownership.h>
#include <zel/design/IDesignComponent.h>
#include <zel/design/RelationshipType.h>
#include <zel/design/metadata/IDataFrontEnd.h>
#include <zel/design/services/DesignAssetService.h>
#include <zel/design/services/ServiceHelper.h>
#include <zel/logical/package/Root.h>

#include <optional>

namespace zel {
namespace {

using namespace infrastructure;
using core::thread::BitLock;
using logical::package::Part;
using logical::package::Relationship;

constexpr const char* kzSource = "src/design/package/services/infrastructure/DesignAssetService";
// Also raised by `innerCreateRelatedResource`, so the method named in the message is not always
// the one that threw.
constexpr Message kAddsSystemType{"Cannot add system defined relationship here!",
                                  "zel::DesignAssetService::innerAddRelationship", kzSource, 1};
constexpr Message kRemovesSystemType{"Cannot remove system defined relationship here!",
                                     "zel::DesignAssetService::innerRemoveRelationship", kzSource, 2};
constexpr Message kForeignThumbnail{"The thumbnail is no resource of the asset's package.",
                                    "zel::DesignAssetService::innerSetThumbnail", kzSource, 5};
constexpr Message kCompanionThumbnail{"The part keeps what another asset has, and has no thumbnail of its own: ",
                                      "zel::DesignAssetService::innerSetThumbnail", kzSource, 8};
// One message stands for three refusals: no folder, no asset, or an asset that is a component.
constexpr Message kNotDetachable{"((pIFolder != 0) && (pBoundaryComponent == 0) && (pAbstractBoundaryAsset != 0))",
                                 "zel::DesignAssetService::detachAsset", kzSource, 7};

constexpr Message kNotInFolder{"The folder does not hold the asset ", "zel::DesignAssetService::detachAsset", kzSource,
                               8};

/// Asks the part, because a thumbnail that nobody uses has no node but can still be given to an asset.
bool belongsTo(const BoundaryResource& resource, PackageDriver& driver)
{
    // A resource without a part belongs to no package, so the answer is then false.
    const SharedPtr<Part> spPart = resource.element().part();
    return spPart && spPart->root() == driver.logicalRoot();
}

// The checks stop at the first failure, so one call reports at most one bad argument.
// `zTypeExpression` is the text reported for the relationship type, which differs between adding
// and removing.
bool areLinkEnds(const AbstractBoundary* pSource, const AbstractBoundary* pTarget, const WideString& zRelType,
                 const char* zTypeExpression)
{
    return isGiven(pSource, "pIAssetSource != 0", "false") && isGiven(pTarget, "pIAssetTarget != 0", "false") &&
           isGivenText(zRelType, zTypeExpression, "false");
}

/// A cloner of the one pair; none after a report. `zResult` is what the operation then returns, null for nothing.
std::optional<AssetCloner> clonerOf(IDesignAsset* pISource, IDesignAsset* pICopy, const char* zResult)
{
    // Both pointers are resolved before either is checked; the source is then reported first if
    // both are missing.
    AbstractBoundary *pSource = boundaryOf(pISource), *pCopy = boundaryOf(pICopy);
    if (!isGiven(pSource, "pIAssetSource != 0", zResult) || !isGiven(pCopy, "pIAssetTarget != 0", zResult))
        return std::nullopt;

    // The two drivers are passed separately because the copy may lie in another package; unlike a
    // link edit, cloning makes no check that they are the same.
    AssetCloner cloner(pSource->driver(), pCopy->driver());
    cloner.add(*pSource, *pCopy);
    return cloner;
}

// Compares only the interface pointers. Two boundaries of one asset pass here, and
// `innerAddRelationship` catches them later by comparing the assets.
bool areDistinct(const IDesignAsset* pISource, const IDesignAsset* pITarget)
{
    return contract::precondition(pISource != pITarget, "pIAssetSource != pIAssetTarget", "false");
}

// A package has one driver, so comparing the addresses is enough. Links need this because they are
// looked up by the target part's name, which means something only inside one package.
bool areOfOnePackage(const AbstractBoundary& source, const AbstractBoundary& target)
{
    return contract::precondition(&source.driver() == &target.driver(),
                                  "pIAssetSource and pIAssetTarget are of one package", "false");
}

/// The user-defined relationships from one asset to another, which nobody else edits while this lives.
class LinkEdit {
public:
    // The claims come first, then the parts are looked up, and the locks are taken last, in the
    // body. Destruction runs the other way, so the locks are released while both claims still
    // hold.
    LinkEdit(AbstractBoundary& source, AbstractBoundary& target)
        : _source(source),
          _target(target),
          _sourceClaim(source),
          _targetClaim(target),
          _spSourcePart(partOf(source)),
          _spTargetPart(partOf(target))
    {
        // Always in the order of the addresses, so that two edits never wait for each other.
        const auto [pFirst, pSecond] = std::minmax({source.asset(), target.asset()}, std::less<>());
        // Example: an edit from A to B and another from B to A both start with whichever asset has
        // the lower address, so one waits at the first lock and holds nothing that the other
        // needs.
        _firstLock.emplace(pFirst->flags(), pFirst->relationshipLock());
        // When both ends are the same asset there is only one lock, and asking for it again would
        // make the edit wait for itself.
        if (pSecond != pFirst)
            _secondLock.emplace(pSecond->flags(), pSecond->relationshipLock());
    }

    // Example: adding type X and then type Y between the same pair leaves two links but one back
    // link, because the second call finds the back link of the first. Adding X once more changes
    // nothing.
    void add(const WideString& zRelType)
    {
        const auto hasType = [&](const SharedPtr<Relationship>& spLink) { return spLink->type() == zRelType; };
        if (std::ranges::any_of(_links(), hasType))
            return;

        // The back link's type carries the source's element spec, not `zRelType`, which is why a
        // single one can serve links of every type from that source.
        const WideString zBackLinkType = RelationshipType::make(word::kzAssociation, word::kzVersion, word::kzTarget,
                                                                _source.asset()->elementSpec());
        const bool bNeedsBackLink = _backLinks().empty();
        _spSourcePart->addRelationship(_spTargetPart, zRelType);
        if (bNeedsBackLink)
            _spTargetPart->addRelationship(_spSourcePart, zBackLinkType);
        // The parts are linked first, so a throw from `addRelationship` leaves the nodes
        // unconnected.
        _source.handle()->connect(_target.handle(), _label());
    }

    // The back link and the connection go only with the last link of the pair. Example: with links
    // X and Y, removing X sets `bRemoved` but `_links()` still holds Y, so the method returns
    // early; removing Y then empties the list and clears the rest.
    void remove(const WideString& zRelType)
    {
        bool bRemoved = false;
        // `_links()` returns a vector of its own, so removing from the part does not disturb this
        // loop.
        for (const SharedPtr<Relationship>& spLink : _links()) {
            if (spLink->type() == zRelType) {
                _spSourcePart->removeRelationship(spLink);
                bRemoved = true;
            }
        }
        // If no link had the type, nothing else is touched, even when the pair has no links at
        // all.
        if (!bRemoved || !_links().empty())
            return;

        for (const SharedPtr<Relationship>& spBackLink : _backLinks())
            _spTargetPart->removeRelationship(spBackLink);
        // Without a token, `disconnect` would take every target.
        if (const SharedPtr<Node::Token> spTarget = _target.handle()->token())
            _source.handle()->disconnect(spTarget, _label(), descriptor::kNoBind);
    }

private:
    using Relationships = std::vector<SharedPtr<Relationship>>;

    // The part is asked by the name of the target, then `isWanted` drops the relationships of
    // other kinds, so links and back links never mix.
    static Relationships _between(Part& from, const Part& to, bool (*isWanted)(const Relationship&))
    {
        Relationships found = from.relationshipsTo(to.name());
        std::erase_if(found, [&](const SharedPtr<Relationship>& spFound) { return !isWanted(*spFound); });
        return found;
    }

    Relationships _links() const { return _between(*_spSourcePart, *_spTargetPart, isClientLink); }
    Relationships _backLinks() const { return _between(*_spTargetPart, *_spSourcePart, isBackLink); }

    // Depends on the two element types alone. Links of different types between one pair therefore
    // share a label, and `remove` must keep the connection until the last of them is gone.
    RelationshipDescriptor _label() const
    {
        return RelationshipDescriptor::userDefined(_source.asset()->elementType(), _target.asset()->elementType());
    }

    // Only references are kept, so both boundaries must outlive the edit.
    AbstractBoundary& _source;
    AbstractBoundary& _target;
    // The order of the members from here on is the order of acquisition, and in reverse that of
    // release. Moving the claims below the locks would give the claims up first.
    const EditClaim _sourceClaim;
    const EditClaim _targetClaim;
    const SharedPtr<Part> _spSourcePart;
    const SharedPtr<Part> _spTargetPart;
    /// The assets' relationship locks, held as long as the edit lives, which the analysis cannot follow.
    std::optional<BitLock> _firstLock;
    std::optional<BitLock> _secondLock;
};

} // namespace

// Null stands both for an asset without a thumbnail and for a pointer that has no boundary;
// neither is reported here.
IDesignResource* DesignAssetService::thumbnail(IDesignAsset* pIAsset)
{
    AbstractBoundary* pAsset = boundaryOf(pIAsset);
    return pAsset ? innerThumbnail(pAsset) : nullptr;
}

// A null resource is allowed and clears the thumbnail: it reaches `replaceThumbnail` as a null
// part.
void DesignAssetService::setThumbnail(IDesignAsset* pIAsset, IDesignResource* pIResource)
{
    AbstractBoundary* pAsset = boundaryOf(pIAsset);
    if (pAsset && isNullOrOwn<BoundaryResource>(pIResource, "pBoundaryResource != 0"))
        innerSetThumbnail(pAsset, boundaryOf<BoundaryResource>(pIResource));
}

// Unlike `setThumbnail`, a null resource leaves the asset as it is, and a resource of another
// package can be imported.
void DesignAssetService::copyThumbnail(IDesignAsset* pIAsset, IDesignResource* pIResource)
{
    AbstractBoundary* pAsset = boundaryOf(pIAsset);
    auto* pResource = boundaryOf<BoundaryResource>(pIResource);
    if (pAsset && pResource)
        _cloneThumbnail(pAsset, pResource);
}

bool DesignAssetService::addRelationship(IDesignAsset* pIAssetSource, IDesignAsset* pIAssetTarget,
                                         const WideString& zRelType)
{
    AbstractBoundary *pSource = boundaryOf(pIAssetSource), *pTarget = boundaryOf(pIAssetTarget);
    return areLinkEnds(pSource, pTarget, zRelType, kzTypeToAdd) && areDistinct(pIAssetSource, pIAssetTarget) &&
           innerAddRelationship(pSource, pTarget, zRelType);
}

bool DesignAssetService::removeRelationship(IDesignAsset* pIAssetSource, IDesignAsset* pIAssetTarget,
                                            const WideString& zRelType)
{
    AbstractBoundary *pSource = boundaryOf(pIAssetSource), *pTarget = boundaryOf(pIAssetTarget);
    return areLinkEnds(pSource, pTarget, zRelType, kzRelTypeGiven) && areDistinct(pIAssetSource, pIAssetTarget) &&
           innerRemoveRelationship(pSource, pTarget, zRelType);
}

// Passes a possibly null boundary on, because the inner method reports it together with the checks
// of the texts.
IDesignResource* DesignAssetService::createRelatedResource(IDesignAsset* pIAssetSource, const WideString& zName,
                                                           const WideString& zType, const WideString& zRelType,
                                                           std::int64_t nSize)
{
    return innerCreateRelatedResource(boundaryOf(pIAssetSource), zName, zType, zRelType, nSize);
}

IDesignResourceEnumeration* DesignAssetService::enumerateRelatedResources(IDesignAsset* pIAsset)
{
    AbstractBoundary* pAsset = boundaryOf(pIAsset);
    return pAsset ? enumerateRelated<BoundaryResource>(*pAsset) : nullptr;
}

IDesignResourceEnumeration* DesignAssetService::findRelatedResourceByType(IDesignAsset* pIAsset,
                                                                          const WideString& zRelType)
{
    AbstractBoundary* pAsset = boundaryOf(pIAsset);
    return pAsset ? findRelatedByType<BoundaryResource>(*pAsset, zRelType) : nullptr;
}

IDesignSegmentEnumeration* DesignAssetService::enumerateRelatedSegments(IDesignAsset* pIAsset)
{
    AbstractBoundary* pAsset = boundaryOf(pIAsset);
    return pAsset ? enumerateRelated<BoundarySegment>(*pAsset) : nullptr;
}

IDesignSegmentEnumeration* DesignAssetService::findRelatedSegmentByType(IDesignAsset* pIAsset,
                                                                        const WideString& zRelType)
{
    AbstractBoundary* pAsset = boundaryOf(pIAsset);
    return pAsset ? findRelatedByType<BoundarySegment>(*pAsset, zRelType) : nullptr;
}

// The text is checked first, so an empty URI is what gets reported when the package is missing
// too.
IDesignAsset* DesignAssetService::URIToAsset(IDesignPackage* pIPackage, const WideString& zURI)
{
    if (!isGivenText(zURI, "!spzURI.isEmpty()", "0") || !isGiven(pIPackage, "pIPackage!=0", "0"))
        return nullptr;
    return pIPackage->URIToAsset(zURI);
}

WideString DesignAssetService::assetToURI(IDesignAsset* pIAsset)
{
    return isGiven(pIAsset, "pIAsset!=0", "") ? pIAsset->URI() : u"";
}

// The stored relationship is loaded before the lock is taken, because the answer is read from the
// nodes and not from the part. Null when no node is connected as thumbnail.
BoundaryResource* DesignAssetService::innerThumbnail(AbstractBoundary* pAsset)
{
    _loadThumbnailRelationship(pAsset);

    const BitLock lock(pAsset->asset()->flags(), pAsset->asset()->thumbnailLock());
    const NodeList nodes = outNodes(*pAsset->handle(), descriptor::kAssetToThumbnail);
    return nodes.empty() ? nullptr : newBoundary<BoundaryResource>(pAsset->package(), nodes.front());
}

// With a null resource only the asset is claimed, and the companion check is skipped, so clearing
// is not refused for a companion.
void DesignAssetService::innerSetThumbnail(AbstractBoundary* pAsset, BoundaryResource* pResource)
{
    PackageDriver& driver = pAsset->driver();
    const EditClaim assetClaim(*pAsset);
    if (pResource && pAsset->asset()->isCompanion())
        raise<IllegalStateException>(kCompanionThumbnail, pAsset->asset()->URI());
    // Declared outside the block so that the claim on the resource lasts until the thumbnail has
    // been replaced.
    std::optional<EditClaim> thumbnailClaim;
    if (pResource) {
        // Claimed before `belongsTo` looks at the part, so that the check and the replacement
        // happen under the same claim.
        thumbnailClaim.emplace(driver, pResource->key());
        if (!belongsTo(*pResource, driver))
            raise<InvalidParameterException>(kForeignThumbnail);
    }
    replaceThumbnail(driver, *pAsset->handle(), pResource ? pResource->element().part() : nullptr);
}

// True means that the link exists afterwards, whether or not this call made it. A system-defined
// type throws, while bad ends, one asset at both ends or two packages give false.
bool DesignAssetService::innerAddRelationship(AbstractBoundary* pSource, AbstractBoundary* pTarget,
                                              const WideString& zRelType)
{
    if (!areLinkEnds(pSource, pTarget, zRelType, kzTypeToAdd) || pSource->asset() == pTarget->asset())
        return false;
    if (!isClientType(zRelType))
        raise<Exception>(kAddsSystemType);
    if (!areOfOnePackage(*pSource, *pTarget))
        return false;

    // The temporary lives to the end of the statement, so claims and locks cover the whole edit
    // and are gone before the return.
    LinkEdit(*pSource, *pTarget).add(zRelType);
    return true;
}

// True also when there was no link of the type; it says that the request was valid, not that
// something was removed.
bool DesignAssetService::innerRemoveRelationship(AbstractBoundary* pSource, AbstractBoundary* pTarget,
                                                 const WideString& zRelType)
{
    if (!areLinkEnds(pSource, pTarget, zRelType, kzRelTypeGiven))
        return false;
    if (!isClientType(zRelType))
        raise<Exception>(kRemovesSystemType);
    if (!areOfOnePackage(*pSource, *pTarget))
        return false;

    // A load that ran beside the edit could bring the connection back.
    loadRefRelationship(pSource);
    LinkEdit(*pSource, *pTarget).remove(zRelType);
    return true;
}

// Finds or makes the resource and links it to the asset. If the asset's folder already has a
// resource of the name, that one is linked, and `zType` and `nSize` have no effect on it.
IDesignResource* DesignAssetService::innerCreateRelatedResource(AbstractBoundary* pAsset, const WideString& zName,
                                                                const WideString& zType, const WideString& zRelType,
                                                                std::int64_t nSize)
{
    if (!isGiven(pAsset, "pIAssetSource != 0", "0") || !isGivenText(zName, kzNameGiven, "0") ||
        !isGivenText(zType, kzTypeGiven, "0") || !isGivenText(zRelType, kzRelTypeGiven, "0"))
        return nullptr;
    // Tested before anything is made. `innerAddRelationship` would refuse the type as well, but
    // only after the resource had been created.
    if (!isClientType(zRelType))
        raise<Exception>(kAddsSystemType);

    pAsset->requireAlive();
    // The asset's own node is opened a second time as a folder, since finding and creating
    // resources are folder operations.
    const auto pIFolder = own(ServiceHelper::CreateBoundary(pAsset->handle(), pAsset->package(), pAsset->broker()));
    if (!contract::invariant(pIFolder != nullptr, "spIFolder != 0", "0"))
        return nullptr;

    auto pIResource = own(pIFolder->findResource(zName));
    if (!pIResource)
        pIResource = own(pIFolder->createResource(zName, zType, nSize));
    innerAddRelationship(pAsset, boundaryOf(pIResource.get()), zRelType);
    // Until here the local owner frees the object if linking throws; from here on the caller owns
    // it.
    return pIResource.release();
}

void DesignAssetService::loadRefRelationship(AbstractBoundary* pAsset)
{
    loadStoredLinks(*pAsset);
}

void DesignAssetService::_loadThumbnailRelationship(AbstractBoundary* pAsset)
{
    loadThumbnail(pAsset->driver(), *pAsset->handle());
}

// Within one package this is a plain set. Across packages the picture must be allowed to leave its
// package, otherwise the target silently keeps what it had.
void DesignAssetService::_cloneThumbnail(AbstractBoundary* pTarget, BoundaryResource* pThumbnail)
{
    PackageDriver& driver = pTarget->driver();
    if (belongsTo(*pThumbnail, driver))
        return innerSetThumbnail(pTarget, pThumbnail);
    if (!mayLeaveItsPackage(pThumbnail->handle(), pThumbnail->element().part()->name()))
        return;

    // Taken only on this path, because `innerSetThumbnail` above makes its own claim on the
    // target.
    const EditClaim claim(*pTarget);
    // An equal thumbnail already in the target's package is used again, so copying one picture to
    // several assets need not store it several times.
    const SharedPtr<Part> spEqual = findEqualThumbnail(driver, pThumbnail->element());
    replaceThumbnail(driver, *pTarget->handle(), spEqual ? spEqual : importThumbnail(driver, pThumbnail->element()));
}

void DesignAssetService::cloneAssetRelationships(IDesignAsset* pIAssetSource, IDesignAsset* pIAssetTarget)
{
    if (auto cloner = clonerOf(pIAssetSource, pIAssetTarget, nullptr))
        cloner->cloneAll();
}

// Copies only the links, where `cloneAssetRelationships` calls `cloneAll`. True means that both
// assets were given, even if there was nothing to copy.
bool DesignAssetService::_cloneUserDefinedRelationship(IDesignAsset* pIAssetSource, IDesignAsset* pIAssetTarget)
{
    auto cloner = clonerOf(pIAssetSource, pIAssetTarget, "false");
    if (cloner)
        cloner->cloneLinks();
    return cloner.has_value();
}

// Stops at the first link that cannot be removed and returns false; links removed before it stay
// removed. True for an asset without user-defined links.
bool DesignAssetService::_removeUserDefinedRelationships(IDesignAsset* pIAssetSource)
{
    AbstractBoundary* pSource = givenBoundary(pIAssetSource, "pIAssetSource != 0", "false");
    if (!pSource)
        return false;

    PackageDriver& driver = pSource->driver();
    return std::ranges::all_of(partOf(*pSource)->relationshipList(), [&](const SharedPtr<Relationship>& spLink) {
        // True here means "go on": relationships of other kinds are skipped, not removed.
        if (!isClientLink(*spLink))
            return true;
        const SharedPtr<Node::Handle> spTarget = linkTarget(driver, spLink->target());
        // The boundary made for the target is a temporary that lasts until the whole expression is
        // done, so the raw pointer stays valid during the call.
        return contract::invariant(spTarget != nullptr, "spITargetAsset != 0", "false") &&
               innerRemoveRelationship(pSource, makeBoundary(driver, spTarget).get(), spLink->type());
    });
}

void DesignAssetService::detachAsset(IDesignFolder* pIFolder, IDesignAsset* pIAsset)
{
    AbstractBoundary* pAsset = boundaryOf(pIAsset);
    AbstractBoundary* pFolder = boundaryOf(pIFolder);
    // Components are turned away here; `DesignComponentService` destroys them.
    if (!pFolder || !pAsset || IDesignComponent::Cast(pIAsset))
        raise<PreconditionException>(kNotDetachable);

    // A folder that is gone holds nothing, which the check below says.
    ServiceHelper::EnsureLoaded(pFolder->broker(), pFolder);
    pAsset->requireAlive();
    // Compares the nodes' data and not the handles, since the folder and the asset may each have
    // reached the same node by a handle of their own.
    const SharedPtr<Node::Handle> spHolder = parentNode(*pAsset->handle());
    if (!spHolder || spHolder->data() != pFolder->handle()->data())
        raise<InvalidParameterException>(kNotInFolder, pAsset->asset()->URI());
    destroyElement(*pAsset);
}

void DesignAssetService::prepare(AbstractBoundary* pAsset)
{
    partOf(*pAsset);
    prepareForSave(pAsset->driver(), *pAsset->asset());
}

} // namespace zel
