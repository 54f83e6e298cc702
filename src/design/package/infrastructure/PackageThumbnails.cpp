// The nodes of thumbnails, and the package's own thumbnail.

#include "design/package/infrastructure/PackageThumbnails.h"

#include "design/package/infrastructure/Arguments.h"
#include "design/package/infrastructure/AssetResolver.h"
#include "design/package/infrastructure/BoundaryEnumeration.h"
#include "design/package/infrastructure/BoundaryResource.h"
#include "design/package/infrastructure/DriverSource.h"

#include <zel/design/infrastructure/PackageDriver.h>
#include <zel/design/services/DesignPackageServiceBroker.h>
#include <zel/design/services/LogicalPackageService.h>
#include <zel/logical/package/Root.h>

namespace zel::infrastructure {
namespace {

using namespace descriptor;

constexpr const char* kzSetThumbnail = "zel::infrastructure::PackageDriver::packageThumbnail";
constexpr Message kNotAThumbnail{"Is not a thumbnail resource", kzSetThumbnail, kzDriverPath, 623};
constexpr Message kSeveralThumbnails{"connectedNodes.size() <= 1", kzSetThumbnail, kzDriverPath, 669};
constexpr Message kNoThumbnailPart{"No part can be made in the folder \"thumbnails\".",
                                   "zel::infrastructure::PackageDriver::createThumbnail", kzDriverPath, 560};

// The test is for a word inside the type: "image/jpeg" yields ".jpg", "image/png" yields ".png",
// and "image/bmp" yields an empty extension.
const char16_t* extensionFor(const WideString& zType)
{
    if (zType.contains(u"jpeg"))
        return u".jpg";
    return zType.contains(u"png") ? u".png" : u"";
}

/// The part of a resource that lies in a "thumbnails" folder of this root.
SharedPtr<logical::package::Part> thumbnailPartOf(IDesignResource& resource, const logical::package::Root& root)
{
    const auto* pBoundary = boundaryOf<BoundaryResource>(&resource);
    const auto spPart = pBoundary ? pBoundary->element().part() : nullptr;
    // The folder is asked for only if the part belongs to this very root, so a thumbnail of
    // another package is refused like any other wrong resource.
    const auto spFolder = spPart && spPart->root().get() == &root ? spPart->folder(true) : nullptr;
    if (!spFolder || spFolder->shortName() != u"thumbnails")
        raise<Exception>(kNotAThumbnail);
    return spPart;
}

} // namespace

IDesignResource* PackageThumbnails::create(const WideString& zType)
{
    if (!isGivenText(zType, kzTypeGiven, "0"))
        return nullptr;

    // The UUID makes the name new for each call; a type of "image/png" gives a name of the form
    // UUID plus ".png".
    const SharedPtr<Part> spPart = _driver.broker().requestLogicalPackageService().createThumbnailPart(
        ZELUUID().text() + extensionFor(zType), zType, _driver.requireRoot());
    if (!spPart)
        raise<IllegalStateException>(kNoThumbnailPart);
    // The part is new, so the lookup of ordinary nodes in `node` is left out.
    return newBoundary<BoundaryResource>(_driver.package(), _add(spPart));
}

IDesignResource* PackageThumbnails::resource(const SharedPtr<Part>& spPart)
{
    return newBoundary<BoundaryResource>(_driver.package(), node(spPart));
}

// Gives null for a missing or removed part, so no node is made for one.
SharedPtr<Node::Handle> PackageThumbnails::node(const SharedPtr<Part>& spPart)
{
    if (!spPart || spPart->isRemoved())
        return nullptr;
    // The ordinary network has precedence, which keeps a part from having two nodes. A node there
    // that is not a resource rules the part out as a thumbnail.
    if (SharedPtr<Node::Handle> spOrdinary = _driver.resolver().resolve(spPart->name()))
        return spOrdinary->as<Resource>() ? spOrdinary : nullptr;
    return _add(spPart);
}

SharedPtr<Node::Handle> PackageThumbnails::_add(const SharedPtr<Part>& spPart)
{
    // Held from the lookup to the storing of the token, so that concurrent calls for one part end
    // up with one node.
    const Mutex::ScopedLock lock(_mutex);
    // A reference into the map: the assignment below updates the entry itself, which starts out
    // empty for a new name.
    SharedPtr<Node::Token>& spToken = _tokens[spPart->name()];
    SharedPtr<Node::Handle> spNode = _driver.nodes().bind(spToken);
    // Compares the parts themselves, as a new part can reuse the name of an old one. The old node
    // is then not returned, and the token moves to the new node.
    if (spNode && spNode->as<Resource>()->part() == spPart)
        return spNode;

    const auto spResource = makeShared<ResourceNode>(spPart);
    spResource->elementSpec(u"design-resource-1.0");
    spNode = _driver.nodes().add(spResource, *_driver.networkRoot(), kPackageToThumbnail);
    spToken = spNode->token();
    return spNode;
}

// Drops a thumbnail node that is no longer needed. Pinned names and nodes with incoming
// user-defined links are left alone.
void PackageThumbnails::release(Node::Handle& thumbnail)
{
    const SharedPtr<Resource> spResource = thumbnail.as<Resource>();
    const Mutex::ScopedLock lock(_mutex);
    const auto entry = spResource ? _tokens.find(spResource->URI()) : _tokens.end();
    // Nodes that `_add` did not make have no entry, so ordinary resources are never erased here.
    if (entry == _tokens.end() || _pins.contains(entry->first))
        return;

    const SharedPtr<Node::Handle> spNode = _driver.nodes().bind(entry->second);
    if (spNode && spNode->hasIns(RelationshipDescriptor::userDefined(eAsset, eAsset)))
        return;
    // A token may have outlived its node; the entry then goes without anything to erase.
    if (spNode)
        spNode->erase();
    _tokens.erase(entry);
}

// Keeps the node of a part from being released while the pin exists. The name is copied, so the
// destructor finds the same count whatever happens to the part.
PackageThumbnails::Pin::Pin(PackageThumbnails& thumbnails, const SharedPtr<Part>& spPart)
    : _thumbnails(thumbnails), _zName(spPart ? spPart->name() : WideString())
{
    const Mutex::ScopedLock lock(_thumbnails._mutex);
    // Pins on one name add up: two of them give a count of 2, and the name stays pinned until both
    // are gone. A null part has an empty name and pins nothing.
    if (!_zName.isEmpty())
        ++_thumbnails._pins[_zName];
}

PackageThumbnails::Pin::~Pin()
{
    const Mutex::ScopedLock lock(_thumbnails._mutex);
    const auto entry = _zName.isEmpty() ? _thumbnails._pins.end() : _thumbnails._pins.find(_zName);
    // The entry must go at zero, because `release` asks only whether the name is present. No
    // release is made up for here: one that was skipped during the pin has to be called again.
    if (entry != _thumbnails._pins.end() && --entry->second == 0)
        _thumbnails._pins.erase(entry);
}

IDesignResource* PackageThumbnails::packageThumbnail()
{
    const Mutex::ScopedLock lock(_links.mutex());
    const NodeList thumbnails = outNodes(*_driver.networkRoot(), kAssetToThumbnail);
    // Several connected thumbnails give null, as none does; only the setter treats them as an
    // error.
    return thumbnails.size() == 1 ? newBoundary<BoundaryResource>(_driver.package(), thumbnails.front()) : nullptr;
}

// Replaces the package thumbnail, or clears it for null, in the logical root and in the network
// together.
void PackageThumbnails::packageThumbnail(IDesignResource* pIThumbnail)
{
    const SharedPtr<logical::package::Root> spRoot = _driver.logicalRoot();
    if (!contract::precondition(spRoot != nullptr, "_spRoot!= 0"))
        return;
    // Raises for an unsuitable resource while nothing has been changed yet.
    const SharedPtr<Part> spPart = pIThumbnail ? thumbnailPartOf(*pIThumbnail, *spRoot) : nullptr;

    // `node` and `release` lock `_mutex` while this is held, so code that needs both must take the
    // links' mutex first.
    const Mutex::ScopedLock lock(_links.mutex());
    // Kept for the end of the method, because the disconnect removes the way to the old node.
    const NodeList previous = outNodes(*_driver.networkRoot(), kAssetToThumbnail);
    if (previous.size() > 1)
        raise<InvariantException>(kSeveralThumbnails);

    // Spares the root a write if it already has this part; clearing is always written.
    if (!spPart || spRoot->thumbnail() != spPart)
        spRoot->thumbnail(spPart);
    // With no token given, all links of this kind are cut, which leaves room for exactly one new
    // one.
    _driver.networkRoot()->disconnect(nullptr, kAssetToThumbnail, kNoBind);
    // Found by its part, because a thumbnail that was replaced before has lost the node that the client holds.
    if (spPart)
        _driver.networkRoot()->connect(node(spPart), kAssetToThumbnail);
    if (!previous.empty())
        release(*previous.front());
}

} // namespace zel::infrastructure
