// Bringing stored segments and resources into the network, each below its owner and the folders on its path.

#include "design/package/infrastructure/AssetResolver.h"

#include "design/package/infrastructure/DriverSource.h"
#include "design/package/infrastructure/ElementClaims.h"
#include "design/package/infrastructure/PackageThumbnails.h"

#include <veltrix/core/Comparators.h>
#include <zel/design/RelationshipType.h>
#include <zel/design/infrastructure/Folder.h>
#include <zel/design/infrastructure/PackageDriver.h>
#include <zel/design/infrastructure/Resource.h>
#include <zel/design/infrastructure/Segment.h>
#include <zel/logical/package/Root.h>

#include <algorithm>
#include <optional>

namespace zel::infrastructure {
namespace {

using namespace descriptor;
using logical::package::Relationship;
using logical::package::Root;
using Links = std::vector<SharedPtr<Relationship>>;
using teElement = RelationshipDescriptor::teElement;

constexpr std::u16string_view kzThumbnailsPrefix = u"/thumbnails/";

constexpr const char* kzLiesBelow = "(slashPos != childURI.npos) && ((slashPos+1) < childURI.length())";
constexpr Message kNotBelowOwner{kzLiesBelow, "zel::infrastructure::PackageDriver::_connectOwner", kzDriverPath, 1665};
constexpr Message kNotBelowSegment{kzLiesBelow, "zel::infrastructure::PackageDriver::_connectChildren", kzDriverPath,
                                   1830};
constexpr Message kInSegment{"The part lies in the folder of a segment, which holds it in place of its owner: ",
                             "zel::infrastructure::PackageDriver::_connectOwner", kzDriverPath, 1668};
constexpr Message kTooDeep{"The part lies too many folders deep: ", "zel::infrastructure::PackageDriver::_connectOwner",
                           kzDriverPath, 1670};
constexpr Message kKeepsIdentity{"The part keeps the GUID or password of another and is no asset: ",
                                 "zel::infrastructure::PackageDriver::_resolveChild", kzDriverPath, 1675};
constexpr Message kInSegmentFolder{"The part lies in the folder of a segment, which holds it: ",
                                   "zel::infrastructure::PackageDriver::_resolveChild", kzDriverPath, 1680};
constexpr Message kHeldAsSegment{"The part is held as a segment, so it is no resource: ",
                                 "zel::infrastructure::PackageDriver::_resolveChild", kzDriverPath, 1685};
constexpr Message kNoFolder{
    "No folder of this name can be made: ", "zel::infrastructure::PackageDriver::findOrAddFolder", kzDriverPath, 1700};

/// Keeps an asset busy for its lifetime.
class [[nodiscard]] BusyScope {
public:
    explicit BusyScope(Asset& asset) : _asset(asset) { _asset.busy(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    ~BusyScope() { _asset.busy(true); }

private:
    Asset& _asset;
};

/// The token of a relationship type at that place after the dated namespace, counted from 0.
/// The children of an owner mostly share one type, so each thread keeps the last token it found, which they then share.
WideString tokenOf(const WideString& zRelType, int nPlace)
{
    thread_local struct {
        WideString zRelType;
        int nPlace = -1;
        WideString zToken;
    } last;
    if (nPlace == last.nPlace && zRelType == last.zRelType)
        return last.zToken;

    RelationshipType type(zRelType);
    type.parse(RelationshipType::eDatedNamespace);
    for (int nSkipped = 0; nSkipped < nPlace; ++nSkipped)
        type.parse(RelationshipType::eNextToken);
    WideString zToken = type.parse(RelationshipType::eNextToken);
    last = {zRelType, nPlace, zToken};
    return zToken;
}

/// The kind of child that a relationship type, or a token of one, names.
std::optional<RelationshipDescriptor::teElement> childKindIn(const WideString& zText)
{
    if (zText.contains(u"design-resource"))
        return eGeneralResource;
    if (zText.contains(u"design-segment"))
        return eSegment;
    return std::nullopt;
}

/// Whether a relationship of an owner's own leads to what it holds.
bool leadsToChild(const SharedPtr<Relationship>& spLink)
{
    return RelationshipType::isSystemType(spLink->type()) &&
           !RelationshipType::isSystemType(spLink->type(), word::kzAssociation, word::kzParent) &&
           childKindIn(spLink->type());
}

constexpr std::u16string_view kzAssetsSuffix = FolderAsset::kzAssetsSuffix;
constexpr core::tTextEqualIgnoringCase<char16_t> equalIgnoringCase;

/// How long the start is that the names of all an owner holds share: its name, the assets suffix and a slash.
std::size_t contentsPrefixLength(const WideString& zOwnerURI)
{
    return zOwnerURI.length() + kzAssetsSuffix.size() + 1;
}

/// Where the next folder of an asset ends in a name, at or after that place, ignoring ASCII case; `npos` for none.
std::size_t findAssetsFolderEnd(std::u16string_view zName, std::size_t nFrom)
{
    for (std::size_t nAt = nFrom; nAt + kzAssetsSuffix.size() < zName.size(); ++nAt) {
        if (zName[nAt + kzAssetsSuffix.size()] == u'/' &&
            equalIgnoringCase(zName.substr(nAt, kzAssetsSuffix.size()), kzAssetsSuffix))
            return nAt;
    }
    return WideString::npos;
}

/// An owner's name is thus always shorter than its child's, so no chain of stored owners can be a cycle, and nothing
/// joins a component from outside the folder that its signatures and its protection cover. Part names compare
/// ignoring ASCII case.
void requireBelow(const WideString& zChildURI, const WideString& zOwnerURI, const Message& failure)
{
    const std::u16string_view zChild = zChildURI.view();
    const std::size_t nOwner = zOwnerURI.length();
    const bool bBelow = zChild.size() > contentsPrefixLength(zOwnerURI) &&
                        equalIgnoringCase(zChild.substr(0, nOwner), zOwnerURI.view()) &&
                        findAssetsFolderEnd(zChild.substr(0, contentsPrefixLength(zOwnerURI)), nOwner) == nOwner;
    if (!bBelow)
        raise<SideEffectException>(failure);
    if (std::cmp_greater(std::ranges::count(zChild, u'/'), PackageDriver::knMaxDepth))
        raise<SideEffectException>(kTooDeep, zChildURI);
}

/// Whether the owner has a relationship to the part that makes it a segment. The types that the library writes are
/// told at once; any other is parsed.
bool holdsAsSegment(FolderAsset& owner, const WideString& zChildURI)
{
    const SharedPtr<logical::package::Part> spOwnerPart = owner.part();
    return spOwnerPart &&
           std::ranges::any_of(spOwnerPart->relationshipsTo(zChildURI), [&](const SharedPtr<Relationship>& spLink) {
               const WideString& zType = spLink->type();
               return zType != uri::kzResource &&
                      (zType == uri::kzSegment ||
                       RelationshipType::isSystemType(zType, word::kzSegment, word::kzDesign));
           });
}

/// A part in the folder of a segment that the owner holds is the segment's, and taken by the owner it would be hidden
/// from the segment. A segment taken for a resource would hide all that it holds, so a part that holds nothing need
/// not be looked for among the owner's segments, which would read all that the owner holds.
void requireOutsideSegments(const WideString& zChildURI, RelationshipDescriptor::teElement eKind, FolderAsset& owner,
                            bool bHoldsNothing)
{
    if (eKind != eSegment && !bHoldsNothing && holdsAsSegment(owner, zChildURI))
        raise<SideEffectException>(kHeldAsSegment, zChildURI);
    const WideString zFolderEnd = WideString(FolderAsset::kzAssetsSuffix) + u'/';
    std::size_t nAt = zChildURI.find(zFolderEnd, contentsPrefixLength(owner.URI()));
    for (; nAt != WideString::npos; nAt = zChildURI.find(zFolderEnd, nAt + 1)) {
        const WideString zSegment = zChildURI.substr(0, nAt);
        if (holdsAsSegment(owner, zSegment))
            raise<SideEffectException>(kInSegmentFolder, zSegment);
    }
}

} // namespace

/// What a relationship says of a part that has no node yet.
struct AssetResolver::StoredChild {
    SharedPtr<Part> spPart;
    teElement eKind;
    WideString zElementSpec;
    WideString zOwnerURI;
    /// The part's own parent association, when it is the part that names its owner.
    SharedPtr<Relationship> spAssociation;
    /// Whether the part was looked up by its name, rather than loaded by its owner.
    bool bLookedUp = false;

    static std::optional<StoredChild> namedByOwner(const SharedPtr<Part>& spPart, const WideString& zOwnerURI,
                                                   const WideString& zRelType)
    {
        const auto eKind = childKindIn(zRelType);
        if (!eKind)
            return std::nullopt;
        return StoredChild{spPart, *eKind, tokenOf(zRelType, 0), zOwnerURI};
    }

    static std::optional<StoredChild> namingItsOwner(const SharedPtr<Part>& spPart)
    {
        for (const SharedPtr<Relationship>& spRelationship : spPart->relationshipList()) {
            if (!RelationshipType::isSystemType(spRelationship->type(), word::kzAssociation, word::kzParent))
                continue;
            const WideString zSpec = tokenOf(spRelationship->type(), 1);
            if (const auto eKind = childKindIn(zSpec))
                return StoredChild{spPart, *eKind, zSpec, spRelationship->target(), spRelationship, true};
        }
        return std::nullopt;
    }

    /// Whether a stored part is a segment, by its owner's word or by its own.
    static bool isSegment(const SharedPtr<Part>& spPart, Part& owner)
    {
        const std::optional<StoredChild> named = namingItsOwner(spPart);
        return (named && named->eKind == eSegment) ||
               std::ranges::any_of(owner.relationshipsTo(spPart->name()), [](const SharedPtr<Relationship>& spLink) {
                   return childKindIn(spLink->type()) == eSegment;
               });
    }

    /// For a part that lost its own relationships: the owner that its name gives, when that one names it as its child.
    static std::optional<StoredChild> namedByOwnerOfItsFolder(const SharedPtr<Part>& spPart)
    {
        const WideString zURI = spPart->name();
        const std::size_t nEnd = zURI.rfind(WideString(FolderAsset::kzAssetsSuffix) + u'/');
        const SharedPtr<Root> spRoot = nEnd != WideString::npos ? spPart->root() : nullptr;
        const SharedPtr<Part> spOwner = spRoot ? spRoot->part(zURI.substr(0, nEnd)) : nullptr;
        for (const SharedPtr<Relationship>& spRelationship : spOwner ? spOwner->relationshipsTo(zURI) : Links()) {
            auto child = RelationshipType::isSystemType(spRelationship->type())
                             ? namedByOwner(spPart, spOwner->name(), spRelationship->type())
                             : std::nullopt;
            if (child) {
                child->bLookedUp = true;
                return child;
            }
        }
        return std::nullopt;
    }

    /// Whether a part that names its owner itself holds nothing as a segment does: no relationship of its own leads to
    /// a child, and it has no folder.
    bool holdsNothing() const
    {
        if (!spAssociation || std::ranges::any_of(spPart->relationshipList(), leadsToChild))
            return false;
        const SharedPtr<Root> spRoot = spPart->root();
        return spRoot && !spRoot->folder(spPart->name() + FolderAsset::kzAssetsSuffix, false);
    }

    template <class ElementNode>
    SharedPtr<Node::Data> make() const
    {
        const auto spElement = makeShared<ElementNode>(spPart);
        spElement->elementSpec(zElementSpec);
        return spElement;
    }
};

SharedPtr<Node::Handle> AssetResolver::resolve(const WideString& zURI, const WideString& zOwnerURI,
                                               const WideString& zRelType)
{
    // An owner's relationship may lead to any element, also to one that is known already, such as the owner itself.
    if (!zOwnerURI.isEmpty() && !zRelType.isEmpty())
        requireBelow(zURI, zOwnerURI, kNotBelowOwner);
    if (SharedPtr<Node::Handle> spKnown = _driver.nodes().find(ElementKey::asset(zURI)))
        return spKnown;

    const SharedPtr<Root> spRoot = _driver.logicalRoot();
    const SharedPtr<Part> spPart = spRoot ? spRoot->part(zURI) : nullptr;
    if (!spPart) {
        report::warning(u"URI provided [" + zURI + u"] not found in the package!");
        return nullptr;
    }
    std::optional<StoredChild> child = zOwnerURI.isEmpty() || zRelType.isEmpty()
                                           ? StoredChild::namingItsOwner(spPart)
                                           : StoredChild::namedByOwner(spPart, zOwnerURI, zRelType);
    if (!child && zOwnerURI.isEmpty())
        child = StoredChild::namedByOwnerOfItsFolder(spPart);
    return child ? _resolveChild(*child) : nullptr;
}

SharedPtr<Node::Handle> AssetResolver::resolveChildOf(const WideString& zURI, const WideString& zOwnerURI)
{
    if (SharedPtr<Node::Handle> spKnown = _driver.nodes().find(ElementKey::asset(zURI)))
        return spKnown;

    const SharedPtr<Root> spRoot = _driver.logicalRoot();
    const SharedPtr<Part> spPart = spRoot ? spRoot->part(zURI) : nullptr;
    const std::optional<StoredChild> child = spPart ? StoredChild::namingItsOwner(spPart) : std::nullopt;
    return child && child->zOwnerURI == zOwnerURI ? _resolveChild(*child) : nullptr;
}

SharedPtr<Node::Handle> AssetResolver::assetNode(const WideString& zURI)
{
    if (SharedPtr<Node::Handle> spNode = resolve(zURI))
        return spNode;
    // A thumbnail lies in the folder "thumbnails", or it is the package's own, which another writer may keep elsewhere.
    const SharedPtr<Root> spRoot = _driver.logicalRoot();
    const SharedPtr<Part> spPart = spRoot ? spRoot->part(zURI) : nullptr;
    if (!spPart || (!spPart->name().startsWith(kzThumbnailsPrefix) && spRoot->thumbnail() != spPart))
        return nullptr;
    return _driver.thumbnails().node(spPart);
}

SharedPtr<Node::Handle> AssetResolver::storedLinkTarget(const WideString& zURI)
{
    try {
        SharedPtr<Node::Handle> spTarget = assetNode(zURI);
        const SharedPtr<Root> spRoot = _driver.logicalRoot();
        if (!spTarget && spRoot && spRoot->part(zURI))
            report::warning(u"The link to [" + zURI + u"] leads to no asset, so it is left out.");
        return spTarget;
    } catch (...) {
        report::currentException();
        return nullptr;
    }
}

SharedPtr<Node::Handle> AssetResolver::_resolveChild(const StoredChild& child)
{
    const WideString zURI = child.spPart->name();
    requireBelow(zURI, child.zOwnerURI, kNotBelowOwner);
    _requireOutsideSegments(zURI, child.zOwnerURI);
    if (Asset::keepsIdentity(child.spPart))
        raise<SideEffectException>(kKeepsIdentity, zURI);

    const SharedPtr<Node::Handle> spOwner = resolve(child.zOwnerURI);
    if (!spOwner || !spOwner->as<FolderAsset>()) {
        report::warning(u"The owner of [" + zURI + u"] is no component or segment of the package.");
        return nullptr;
    }
    requireOutsideSegments(zURI, child.eKind, *spOwner->as<FolderAsset>(), child.holdsNothing());

    SharedPtr<Node::Handle> spNode = _addChild(child, spOwner);
    if (spNode && child.eKind == eSegment)
        _connectChildren(spNode);
    return spNode;
}

// An owner that named a part in its segment's folder would take that folder from the segment.
void AssetResolver::_requireOutsideSegments(const WideString& zChildURI, const WideString& zOwnerURI)
{
    const SharedPtr<Root> spRoot = _driver.logicalRoot();
    SharedPtr<Part> spOwner;
    for (std::size_t nAt = findAssetsFolderEnd(zChildURI.view(), contentsPrefixLength(zOwnerURI));
         nAt != WideString::npos; nAt = findAssetsFolderEnd(zChildURI.view(), nAt + 1)) {
        if (!spOwner && !(spOwner = spRoot->part(zOwnerURI)))
            return;
        const SharedPtr<Part> spHolder = spRoot->part(zChildURI.substr(0, nAt));
        if (spHolder && StoredChild::isSegment(spHolder, *spOwner))
            raise<SideEffectException>(kInSegment, zChildURI);
    }
}

SharedPtr<Node::Handle> AssetResolver::_addChild(const StoredChild& child, const SharedPtr<Node::Handle>& spOwner)
{
    const WideString zURI = child.spPart->name();
    const ElementKey key = ElementKey::asset(zURI);
    const SharedPtr<Node::Data> spElement =
        child.eKind == eSegment ? child.make<SegmentNode>() : child.make<ResourceNode>();
    const Mutex::ScopedLock lock(_driver.nodes().structureMutex());

    // A create files its node, and a destroy removes its part, before it gives up its claim. So the claim is tested
    // before the node is looked for, and again after it, since a destroy that began in between may have taken the
    // node away already: a part that is only passing through is never given a node.
    const auto isChanging = [&] { return child.bLookedUp && _driver.claims().isClaimed(key.hash()); };
    const bool bChanging = isChanging();
    if (SharedPtr<Node::Handle> spKnown = _driver.nodes().find(key))
        return spKnown;
    if (bChanging || isChanging() || child.spPart->isRemoved())
        return nullptr;

    // An empty segment has no folder in the file, but nothing else may take that folder's name.
    if (child.eKind == eSegment)
        dynamicCast<Segment>(spElement)->bindAssetsFolder();
    SharedPtr<Node::Handle> spNode =
        _driver.nodes().add(spElement, *_folderOf(zURI, spOwner), RelationshipDescriptor::system(eFolder, child.eKind));
    if (child.spAssociation)
        child.spPart->addKeyedRelationship(0, child.spAssociation);
    _driver.nodes().file(key, *spNode);
    return spNode;
}

SharedPtr<Node::Handle> AssetResolver::_folderOf(const WideString& zChildURI, const SharedPtr<Node::Handle>& spOwner)
{
    const SharedPtr<FolderAsset> spOwnerAsset = spOwner->as<FolderAsset>();
    const BusyScope busy(*spOwnerAsset);
    spOwnerAsset->bindAssetsFolder();

    SharedPtr<Node::Handle> spFolder = spOwner;
    std::size_t nStart = contentsPrefixLength(spOwnerAsset->URI());
    for (std::size_t nEnd; (nEnd = zChildURI.find(u'/', nStart)) != WideString::npos; nStart = nEnd + 1)
        spFolder = findOrAddFolder(*spFolder, zChildURI.substr(nStart, nEnd - nStart));
    return spFolder;
}

// The driver brings an owner in before its children, so only a loading service can have left any without a parent.
void AssetResolver::_connectChildren(const SharedPtr<Node::Handle>& spSegment)
{
    const SharedPtr<Segment> spElement = spSegment->as<Segment>();
    const SharedPtr<Part> spPart = spElement ? spElement->part() : nullptr;
    if (!spPart)
        return;

    for (const SharedPtr<Relationship>& spRelationship : spPart->relationshipList()) {
        const WideString zChildURI = spRelationship->target();
        const SharedPtr<Node::Handle> spChild =
            childKindIn(spRelationship->type()) ? _driver.nodes().find(ElementKey::asset(zChildURI)) : nullptr;
        if (!spChild || parentNode(*spChild))
            continue;
        requireBelow(zChildURI, spElement->URI(), kNotBelowSegment);
        _folderOf(zChildURI, spSegment)
            ->connect(spChild, RelationshipDescriptor::system(eFolder, spChild->as<Asset>()->elementType()));
    }
}

SharedPtr<Node::Handle> AssetResolver::findOrAddFolder(Node::Handle& parent, const WideString& zName)
{
    const SharedPtr<Folder> spParent = parent.as<Folder>();
    const auto spLogicalParent = spParent ? spParent->logicalFolder() : nullptr;
    const auto spLogicalFolder = spLogicalParent ? spLogicalParent->findOrCreateFolder(zName) : nullptr;
    if (!spLogicalFolder)
        raise<SideEffectException>(kNoFolder, zName);

    const ElementKey key = ElementKey::folder(spLogicalFolder->name());
    const Mutex::ScopedLock lock(_driver.nodes().structureMutex());
    if (SharedPtr<Node::Handle> spKnown = _driver.nodes().find(key))
        return spKnown;

    const auto spFolder = makeShared<FolderNode>(zName);
    spFolder->setLogicalFolder(spLogicalFolder);
    SharedPtr<Node::Handle> spNode = _driver.nodes().add(spFolder, parent, kFolderToFolder);
    _driver.nodes().file(key, *spNode);
    return spNode;
}

} // namespace zel::infrastructure
