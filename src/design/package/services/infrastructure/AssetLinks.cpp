/*
 * Keeps an asset's stored thumbnail relationships and the connections between nodes in step.
 * Connections are made lazily: loadThumbnail reads the relationships of one asset once, and
 * thumbnailUsers does so for the whole package before it trusts the network. replaceThumbnail
 * changes both sides under the asset's thumbnail lock. For images from another package,
 * findEqualThumbnail looks for a part to reuse and importThumbnail makes a new one.
 */
#include "design/package/services/infrastructure/AssetLinks.h"

#include "design/package/infrastructure/AssetResolver.h"
#include "design/package/infrastructure/PackageThumbnails.h"
#include "design/package/services/infrastructure/ElementTree.h"

#include <zel/design/RelationshipType.h>
#include <zel/design/services/DesignPackageServiceBroker.h>
#include <zel/design/services/LogicalPackageService.h>
#include <zel/design/services/UserDefinedRelationship.h>
#include <zel/logical/package/Root.h>

namespace zel::infrastructure {
namespace {

using descriptor::kAssetToThumbnail;
using logical::package::Part;
using logical::package::Relationship;

constexpr std::u16string_view kThumbnailsPrefix = u"/thumbnails/";

constexpr Message kNoThumbnailPart{"The package has no room for the thumbnail ",
                                   "zel::DesignAssetService::copyThumbnail",
                                   "src/design/package/services/infrastructure/DesignAssetService", 6};

/// Remembers that every stored thumbnail relationship of a package is in its network.
struct AllThumbnails : DriverAttachment {
    LoadOnce load;
};

void connectThumbnail(PackageDriver& driver, Node::Handle& asset, const SharedPtr<Part>& spThumbnail)
{
    // Another thread may release the node of an unused thumbnail before the connection is made.
    while (asset.isAlive() && !spThumbnail->isRemoved()) {
        const SharedPtr<Node::Handle> spNode = driver.thumbnails().node(spThumbnail);
        if (!spNode || asset.connect(spNode, kAssetToThumbnail) || spNode->isAlive())
            return;
    }
}

// Compares block by block, so neither part is held in memory whole. Two equal parts of 5000 bytes
// match at 4096, at 904 and then at 0 bytes, which ends in true. If one had just 4096 bytes, the
// second round would compare 904 bytes with none and answer false. A part that cannot be read
// equals nothing.
bool haveSameBytes(Part& left, Part& right)
{
    const auto spLeftSource = left.dataSource(), spRightSource = right.dataSource();
    const auto spLeft = spLeftSource ? spLeftSource->reader() : nullptr;
    const auto spRight = spRightSource ? spRightSource->reader() : nullptr;
    if (!spLeft || !spRight)
        return false;

    char leftBlock[4096], rightBlock[sizeof leftBlock];
    for (;;) {
        const std::string_view zLeft(leftBlock, core::io::readFully(*spLeft, leftBlock, sizeof leftBlock));
        if (zLeft != std::string_view(rightBlock, core::io::readFully(*spRight, rightBlock, sizeof rightBlock)))
            return false;
        if (zLeft.empty())
            return true;
    }
}

} // namespace

SharedPtr<Part> partOf(const AbstractBoundary& asset)
{
    // A destroy clears the part only after it has erased the node.
    SharedPtr<Part> spPart = asset.asset()->part();
    asset.requireAlive();
    return spPart;
}

bool isThumbnailType(const WideString& zRelType)
{
    // A client's type that holds the word is the client's link, not the thumbnail.
    return zRelType == uri::kzThumbnail;
}

bool isBackLink(const Relationship& relationship)
{
    return RelationshipType::isSystemType(relationship.type(), word::kzAssociation, word::kzTarget);
}

SharedPtr<Node::Handle> linkTarget(PackageDriver& driver, const WideString& zPartName)
{
    return driver.resolver().assetNode(zPartName);
}

SharedPtr<Node::Handle> storedThumbnail(PackageDriver& driver, const WideString& zUserURI,
                                        const SharedPtr<Part>& spThumbnail)
{
    const WideString zLeftOut = u"The thumbnail of [" + zUserURI + u"] would be [" + spThumbnail->name() + u"], which ";
    if (isCompanionPart(*spThumbnail)) {
        report::error(zLeftOut + u"keeps what an asset has, so it is left out.");
        return nullptr;
    }
    // A failure is reported and turned into null, so one bad thumbnail does not stop the caller
    // from handling the others.
    try {
        SharedPtr<Node::Handle> spNode = driver.thumbnails().node(spThumbnail);
        if (!spNode)
            report::error(zLeftOut + u"is no resource, so it is left out.");
        return spNode;
    } catch (const Exception& failure) {
        report::error(zLeftOut + u"cannot be resolved, so it is left out: " + WideString(failure.what()));
        return nullptr;
    }
}

void loadThumbnail(PackageDriver& driver, Node::Handle& asset)
{
    const SharedPtr<Asset> spAsset = asset.as<Asset>();
    spAsset->thumbnailLoad().run([&] {
        const SharedPtr<Part> spPart = spAsset->part();
        // An asset without a part has no stored relationships to read.
        if (!spPart)
            return;
        for (const SharedPtr<Relationship>& spRelationship : spPart->relationshipList()) {
            if (!isThumbnailType(spRelationship->type()))
                continue;
            // A relationship to a missing part is reported and skipped; it is not removed from the
            // asset.
            const SharedPtr<Part> spThumbnail = driver.logicalRoot()->part(spRelationship->target());
            if (!spThumbnail)
                report::warning(u"Target URI (" + spRelationship->target() + u") to non-existent resource found.");
            else if (storedThumbnail(driver, spAsset->URI(), spThumbnail))
                connectThumbnail(driver, asset, spThumbnail);
        }
    });
}

void replaceThumbnail(PackageDriver& driver, Node::Handle& asset, const SharedPtr<Part>& spThumbnail)
{
    // Brings the stored thumbnail into the network first, so that it is among the previous nodes
    // below. It runs before the lock is taken.
    loadThumbnail(driver, asset);

    const SharedPtr<Asset> spAsset = asset.as<Asset>();
    const core::thread::BitLock lock(spAsset->flags(), spAsset->thumbnailLock());
    const SharedPtr<Part> spPart = spAsset->part();
    if (!spPart)
        return;
    spPart->thumbnail(spThumbnail);

    // The list is taken before anything is disconnected, because the nodes are needed again for
    // the release at the end.
    const NodeList previous = outNodes(asset, kAssetToThumbnail);
    for (const SharedPtr<Node::Handle>& spPrevious : previous)
        asset.disconnect(spPrevious->token(), kAssetToThumbnail, descriptor::kNoBind);
    if (spThumbnail)
        connectThumbnail(driver, asset, spThumbnail);
    // Released after the new connection is made: when the new thumbnail is also the previous one,
    // its node is back in use by then.
    for (const SharedPtr<Node::Handle>& spPrevious : previous)
        driver.thumbnails().release(*spPrevious);
}

SharedPtr<Part> findEqualThumbnail(PackageDriver& driver, Resource& image)
{
    const SharedPtr<Part> spImage = image.part();
    const SharedPtr<Part> spNamesake = driver.logicalRoot()->part(WideString(kThumbnailsPrefix) + image.name());
    // The conditions run from cheap to costly, so bytes are read just for a namesake of the same
    // type. An image "a.png" is compared with the part "/thumbnails/a.png" and no other, so equal
    // bytes under a different name are not found.
    const bool bEqual =
        spImage && spNamesake && spNamesake->contentType() == image.type() && haveSameBytes(*spNamesake, *spImage);
    return bEqual ? spNamesake : nullptr;
}

SharedPtr<Part> importThumbnail(PackageDriver& driver, Resource& image)
{
    const auto spRoot = driver.logicalRoot();
    const WideString zName = image.name();
    LogicalPackageService& service = driver.broker().requestLogicalPackageService();
    SharedPtr<Part> spCopy = service.createThumbnailPart(zName, image.type(), spRoot);
    // A null answer to the plain name leads to a second try with a fresh UUID in front, such as
    // "<UUID>-a.png". If that fails too, the exception names the plain name.
    if (!spCopy)
        spCopy = service.createThumbnailPart(ZELUUID().text() + u'-' + zName, image.type(), spRoot);
    if (!spCopy)
        raise<IllegalStateException>(kNoThumbnailPart, zName);

    try {
        ResourceNode copy(spCopy);
        image._copyPartData(copy);
    } catch (...) {
        // Takes the half-filled part out again before the exception goes on, so that a failed copy
        // leaves no thumbnail that a later import could meet by name.
        spRoot->removePart(spCopy->name());
        throw;
    }
    return spCopy;
}

bool mayLeaveItsPackage(const SharedPtr<Node::Handle>& spImage, const WideString& zName)
{
    if (!liesInProtectedComponent(spImage))
        return true;
    report::warning(u"The thumbnail [" + zName + u"] is protected and is left behind.");
    return false;
}

NodeList thumbnailUsers(PackageDriver& driver, Node::Handle& resource)
{
    // Connections exist just for assets whose thumbnail was loaded, so without this scan the users
    // not yet loaded would be missing. A part that has such a relationship but no asset node is
    // skipped.
    driver.attachment<AllThumbnails>()->load.run([&] {
        for (const SharedPtr<Part>& spPart : each(driver.logicalRoot()->partsByRelationshipType(uri::kzThumbnail))) {
            if (const SharedPtr<Node::Handle> spUser = linkTarget(driver, spPart->name()))
                loadThumbnail(driver, *spUser);
        }
    });

    NodeList users = inNodes(resource, kAssetToThumbnail);
    // Drops connected nodes that are not assets, so callers may use the result of as<Asset>()
    // untested.
    std::erase_if(users, [](const SharedPtr<Node::Handle>& spUser) { return !spUser->as<Asset>(); });
    return users;
}

} // namespace zel::infrastructure
