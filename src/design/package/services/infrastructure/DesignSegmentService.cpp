/*
 * Creates, finds, lists, moves, destroys and loads the segments of a design folder. The public
 * methods check their arguments and turn interface pointers into boundaries, then pass these to
 * the inner methods, which dereference them unchecked. Creation, lookup and listing go through
 * FolderContents, while moving, destroying and loading rest on shared element helpers. The service
 * keeps no state of its own here, so what a call finds comes from the folder or package it is
 * given.
 */
#include "design/package/infrastructure/Arguments.h"
#include "design/package/infrastructure/BoundarySegment.h"
#include "design/package/infrastructure/StoredContents.h"
#include "design/package/services/infrastructure/ElementCreation.h"
#include "design/package/services/infrastructure/ElementMove.h"
#include "design/package/services/infrastructure/ElementTree.h"

#include <zel/design/services/DesignSegmentService.h>

namespace zel {
namespace {

using namespace infrastructure;

constexpr const char* kzSource = "src/design/package/services/infrastructure/DesignSegmentService";
constexpr const char* kzCreate = "zel::DesignSegmentService::innerCreateSegment";
// Handed to ElementCreation, so that a name clash is refused in terms of segments: one message for
// a holder whose state forbids the operation, one for a name simply in use.
constexpr CreationRefusals kSegmentRefusals{
    {"Segment with the specified name is already in a state that does not permit this operation.", kzCreate, kzSource,
     1},
    {"Segment with the specified name already exists.", kzCreate, kzSource, 2}};
constexpr Message kNoBoundary{"pAbstractBoundary != 0", "zel::DesignSegmentService::enumerateSegments", kzSource, 4};
constexpr Message kNoSegment{"dynamic_cast<infrastructure::Segment*>(spData.get()) != 0",
                             "zel::DesignSegmentService::innerEnumerateSegments", kzSource, 5};
constexpr const char* kzNoBoundary = "pAbstractBoundary != 0";
constexpr const char* kzNoSegment = "pBoundarySegment != 0";

} // namespace

IDesignSegment* DesignSegmentService::createSegment(IDesignFolder* pIFolder, const WideString& zName)
{
    auto* pFolder = givenBoundary(pIFolder, "pIFolder != 0", "0");
    if (!pFolder || !isGivenText(zName, kzNameGiven, "0"))
        return nullptr;
    return innerCreateSegment(pFolder, zName);
}

void DesignSegmentService::destroySegment(IDesignSegment* pISegment)
{
    if (auto* pSegment = givenBoundary<BoundarySegment>(pISegment, kzNoSegment))
        innerDestroySegment(pSegment);
}

// The destination is checked first, and the segment is looked at only if that succeeds, so nothing
// moves unless both are usable.
void DesignSegmentService::moveSegment(IDesignFolder* pIDestination, IDesignSegment* pISegment)
{
    auto* pDestination = givenBoundary(pIDestination, kzNoBoundary);
    auto* pSegment = pDestination ? givenBoundary<BoundarySegment>(pISegment, kzNoSegment) : nullptr;
    if (pSegment)
        innerMoveSegment(pDestination, pSegment);
}

// Unlike the lookups, which return null, a folder that is not given raises an exception here.
IDesignSegmentEnumeration* DesignSegmentService::enumerateSegments(IDesignFolder* pIFolder)
{
    return innerEnumerateSegments(&requireBoundary<PreconditionException>(pIFolder, kNoBoundary));
}

IDesignSegment* DesignSegmentService::findSegment(IDesignFolder* pIFolder, const WideString& zName)
{
    if (!isGivenText(zName, kzNameGiven, "0"))
        return nullptr;
    auto* pFolder = givenBoundary(pIFolder, kzNoBoundary, "0");
    return pFolder ? innerFindSegment(pFolder, zName) : nullptr;
}

// The search spans the package rather than one folder, so the package itself carries it out.
IDesignSegment* DesignSegmentService::findSegmentByGUID(IDesignPackage* pIPackage, const ZELUUID& guid)
{
    return isGiven(pIPackage, "pIPackage != 0", "0") ? pIPackage->findSegmentByGUID(guid) : nullptr;
}

// The part is made first, then wrapped in a node, related to its folder and marked as created;
// finish comes last and puts the node under the folder's handle.
BoundarySegment* DesignSegmentService::innerCreateSegment(AbstractBoundary* pFolder, const WideString& zName)
{
    // Declared before creation, which is built from it, and therefore destroyed after it.
    const FolderContents contents(*pFolder);
    ElementCreation creation(contents, eAssetPaths, zName, kSegmentRefusals);

    const auto spSegment = makeShared<SegmentNode>(creation.createFolderAssetPart(contents.logicalFolder(), zName));
    creation.relateToOwner(*pFolder, uri::kzSegment);
    ElementCreation::markCreated(*spSegment, uri::kzSegment);
    // The descriptor is the one innerEnumerateSegments lists by, which is how a new segment turns
    // up in later enumerations.
    return newBoundary<BoundarySegment>(pFolder->package(),
                                        creation.finish(spSegment, *pFolder->handle(), descriptor::kFolderToSegment));
}

// Defined outside the unnamed namespace because it belongs to infrastructure, where it is already
// declared.
constexpr Message infrastructure::kSegmentBusy{
    "This Segment is already in a state that does not permit this operation.",
    "zel::DesignSegmentService::innerDestroySegment", kzSource, 3};

void DesignSegmentService::innerDestroySegment(BoundarySegment* pSegment)
{
    destroyElement(*pSegment);
}

void DesignSegmentService::innerMoveSegment(AbstractBoundary* pDestination, BoundarySegment* pSegment)
{
    moveToFolder(*pSegment, *pDestination);
}

IDesignSegmentEnumeration* DesignSegmentService::innerEnumerateSegments(AbstractBoundary* pFolder)
{
    NodeList nodes = FolderContents(*pFolder).assets(descriptor::kFolderToSegment);
    // Every node is checked before any is wrapped: with three nodes of which one is no Segment,
    // the whole call fails rather than listing two. An empty folder passes and gives an empty
    // enumeration.
    if (!std::ranges::all_of(nodes, [](const SharedPtr<Node::Handle>& spNode) { return bool(spNode->as<Segment>()); }))
        raise<InvariantException>(kNoSegment);
    return enumerateBoundaries<BoundarySegment>(pFolder->package(), std::move(nodes));
}

// Searches with the same eAssetPaths that innerCreateSegment passes for its name, so both look
// among the same kind of paths.
BoundarySegment* DesignSegmentService::innerFindSegment(AbstractBoundary* pFolder, const WideString& zName)
{
    return FolderContents(*pFolder).find<BoundarySegment>(eAssetPaths, zName);
}

void DesignSegmentService::loadSegment(BoundarySegment* pSegment)
{
    loadContents(pSegment->driver(), pSegment->element());
}

} // namespace zel
