// The nodes of thumbnails, and the package's own thumbnail.

#include "design/package/infrastructure/BoundaryEnumeration.h"
#include "design/package/infrastructure/BoundaryResource.h"

#include <zel/design/infrastructure/PackageDriver.h>
#include <zel/design/services/DesignPackageServiceBroker.h>
#include <zel/design/services/LogicalPackageService.h>
#include <zel/logical/package/Root.h>

namespace zel::infrastructure {
namespace {

using namespace descriptor;

constexpr const char* kzPath = "src/design/package/infrastructure/PackageDriver";
constexpr const char* kzSetThumbnail = "zel::infrastructure::PackageDriver::packageThumbnail";
constexpr Message kNotAThumbnail{"Is not a thumbnail resource", kzSetThumbnail, kzPath, 623};
constexpr Message kSeveralThumbnails{"connectedNodes.size() <= 1", kzSetThumbnail, kzPath, 669};
constexpr Message kNoThumbnailPart{"No part can be made in the folder \"thumbnails\".",
                                   "zel::infrastructure::PackageDriver::createThumbnail", kzPath, 560};

// With both slashes, "/thumbnails/a.png" matches but "/thumbnails2/a.png" does not.
constexpr std::u16string_view kzThumbnailsPrefix = u"/thumbnails/";

// "image/jpeg" gives ".jpg" and "image/png" gives ".png"; a type with neither word, such as
// "image/gif", gets no extension.
const char16_t* extensionFor(const WideString& zType)
{
    if (zType.contains(u"jpeg"))
        return u".jpg";
    return zType.contains(u"png") ? u".png" : u"";
}

/// The part of a resource that lies in a "thumbnails" folder of this root.
SharedPtr<logical::package::Part> thumbnailPartOf(IDesignResource& resource, const logical::package::Root& root)
{
    // A foreign implementation, a missing part, a part of another root and a wrong folder each
    // lead to a null folder, so one exception covers them all.
    const auto* pBoundary = dynamic_cast<BoundaryResource*>(&resource);
    const auto spPart = pBoundary ? pBoundary->element().part() : nullptr;
    const auto spFolder = spPart && spPart->root().get() == &root ? spPart->folder(true) : nullptr;
    if (!spFolder || spFolder->shortName() != u"thumbnails")
        raise<Exception>(kNotAThumbnail);
    return spPart;
}

} // namespace

IDesignResource* PackageDriver::createThumbnail(const WideString& zType)
{
    if (!contract::precondition(!zType.isEmpty(), "!spzType.isEmpty()", "0"))
        return nullptr;

    // A new UUID as the name keeps thumbnails of the same type apart.
    const SharedPtr<Part> spPart = _broker.requestLogicalPackageService().createThumbnailPart(
        ZELUUID().text() + extensionFor(zType), zType, _requireRoot());
    if (!spPart)
        raise<IllegalStateException>(kNoThumbnailPart);
    // Goes straight to `_addThumbnail`, without the search for an ordinary node that
    // `thumbnailNode` makes, because the part was only just created.
    return newBoundary<BoundaryResource>(_package, _addThumbnail(spPart));
}

IDesignResource* PackageDriver::thumbnailResource(const SharedPtr<Part>& spPart)
{
    return newBoundary<BoundaryResource>(_package, thumbnailNode(spPart));
}

// Ordinary nodes come first. Only a URI under the thumbnails folder may get a node made on demand;
// for other unresolved URIs the answer is null.
SharedPtr<Node::Handle> PackageDriver::assetNode(const WideString& zURI)
{
    if (SharedPtr<Node::Handle> spNode = resolveNode(zURI))
        return spNode;
    const SharedPtr<Part> spPart = _spRoot && zURI.startsWith(kzThumbnailsPrefix) ? _spRoot->part(zURI) : nullptr;
    return spPart ? thumbnailNode(spPart) : nullptr;
}

SharedPtr<Node::Handle> PackageDriver::storedLinkTarget(const WideString& zURI)
{
    try {
        SharedPtr<Node::Handle> spTarget = assetNode(zURI);
        // Warns only if the part exists but is no asset. A link whose part does not exist either
        // gives null without this warning.
        if (!spTarget && _spRoot && _spRoot->part(zURI))
            report::warning(u"The link to [" + zURI + u"] leads to no asset, so it is left out.");
        return spTarget;
    } catch (...) {
        // Nothing is thrown onward, so the loop that loads the stored links can continue with the
        // next one.
        report::currentException();
        return nullptr;
    }
}

SharedPtr<Node::Handle> PackageDriver::thumbnailNode(const SharedPtr<Part>& spPart)
{
    if (!spPart || spPart->isRemoved())
        return nullptr;
    // A part that already has an ordinary node keeps that one instead of getting a second. If that
    // node is no resource, the result is null, not a thumbnail beside it.
    if (SharedPtr<Node::Handle> spOrdinary = resolveNode(spPart->name()))
        return spOrdinary->as<Resource>() ? spOrdinary : nullptr;
    return _addThumbnail(spPart);
}

// Finds or makes the node of a part, with one token for each part name.
SharedPtr<Node::Handle> PackageDriver::_addThumbnail(const SharedPtr<Part>& spPart)
{
    // The lookup and the insertion share one lock, so two threads that ask for the same part
    // cannot each add a node.
    const Mutex::ScopedLock lock(_structureMutex);
    // For a name not seen before, this inserts an empty token that is filled in below.
    SharedPtr<Node::Token>& spToken = _thumbnails[spPart->name()];
    SharedPtr<Node::Handle> spNode = _bind(spToken);
    // The name alone is not enough: another part may have taken it since. In that case a new node
    // is made and its token replaces the old one.
    if (spNode && spNode->as<Resource>()->part() == spPart)
        return spNode;

    const auto spResource = makeShared<ResourceNode>(spPart);
    spResource->elementSpec(u"design-resource-1.0");
    spNode = addNode(spResource, *_spRootNode, kPackageToThumbnail);
    spToken = spNode->token();
    return spNode;
}

// Erases the node of a thumbnail unless user-defined links still lead to it.
void PackageDriver::releaseThumbnail(Node::Handle& thumbnail)
{
    const SharedPtr<Resource> spResource = thumbnail.as<Resource>();
    const Mutex::ScopedLock lock(_structureMutex);
    // The map is filled by part name and searched by resource URI, so the two must be the same
    // text. An ordinary resource that serves as a thumbnail is not in the map and keeps its node.
    const auto entry = spResource ? _thumbnails.find(spResource->URI()) : _thumbnails.end();
    if (entry == _thumbnails.end())
        return;

    const SharedPtr<Node::Handle> spNode = _bind(entry->second);
    if (spNode && spNode->hasIns(RelationshipDescriptor::userDefined(eAsset, eAsset)))
        return;
    // The node may already be gone; the entry is dropped in either case.
    if (spNode)
        spNode->erase();
    _thumbnails.erase(entry);
}

// Null stands for no thumbnail and also for more than one, a state in which the setter raises.
IDesignResource* PackageDriver::packageThumbnail()
{
    const Mutex::ScopedLock lock(_relationshipMutex);
    const NodeList thumbnails = outNodes(*_spRootNode, kAssetToThumbnail);
    return thumbnails.size() == 1 ? newBoundary<BoundaryResource>(_package, thumbnails.front()) : nullptr;
}

// Null clears the package thumbnail.
void PackageDriver::packageThumbnail(IDesignResource* pIThumbnail)
{
    if (!contract::precondition(_spRoot != nullptr, "_spRoot!= 0"))
        return;
    // Checked before the lock and before any change, so a refused resource leaves the current
    // thumbnail in place.
    const SharedPtr<Part> spPart = pIThumbnail ? thumbnailPartOf(*pIThumbnail, *_spRoot) : nullptr;

    const Mutex::ScopedLock lock(_relationshipMutex);
    // Read before the disconnect below, after which the old node could no longer be reached
    // through this link.
    const NodeList previous = outNodes(*_spRootNode, kAssetToThumbnail);
    if (previous.size() > 1)
        raise<InvariantException>(kSeveralThumbnails);

    // A part that the root already has is not written again; a null part is always passed on, to
    // clear it.
    if (!spPart || _spRoot->thumbnail() != spPart)
        _spRoot->thumbnail(spPart);
    // A null token cuts every link of this kind, so the connection made next is the only one.
    _spRootNode->disconnect(nullptr, kAssetToThumbnail, kNoBind);
    // Found by its part, because a thumbnail that was replaced before has lost the node that the client holds.
    if (spPart)
        _spRootNode->connect(thumbnailNode(spPart), kAssetToThumbnail);
    if (!previous.empty())
        releaseThumbnail(*previous.front());
}

} // namespace zel::infrastructure
