/*
 * Clones in two passes: cloneAll gives the copies their content, thumbnails and metadata ties pair
 * by pair, then runs cloneLinks over the whole group. Membership is decided by looking a URI up in
 * the map that add fills, so a pair added late would be taken for an outside asset. Links that
 * cross the border of the group are cloned when both drivers are the same object. Thumbnails from
 * another package are remembered by original name, which lets discardImports remove those made
 * here.
 */
#include "design/package/services/infrastructure/AssetCloner.h"

#include "design/package/infrastructure/AssetResolver.h"
#include "design/package/infrastructure/PackageThumbnails.h"
#include "design/package/services/infrastructure/AssetLinks.h"
#include "design/package/services/infrastructure/ElementTree.h"

#include <zel/design/infrastructure/Component.h>
#include <zel/design/services/DesignAssetService.h>
#include <zel/design/services/ServiceLookup.h>
#include <zel/logical/RelationshipTypes.h>
#include <zel/logical/package/Root.h>

namespace zel::infrastructure {
namespace {

using logical::package::Relationship;

} // namespace

void AssetCloner::add(AbstractBoundary& source, AbstractBoundary& copy)
{
    _pairs.push_back({&source, &copy});
    // A second pair with the same source URI still joins the list, but lookups keep answering the
    // first copy.
    _copiesByURI.emplace(source.asset()->URI(), &copy);
}

AbstractBoundary* AssetCloner::copyOf(const WideString& zSourceURI) const
{
    const auto found = _copiesByURI.find(zSourceURI);
    return found == _copiesByURI.end() ? nullptr : found->second;
}

void AssetCloner::cloneAll()
{
    for (const auto& [pSource, pCopy] : _pairs) {
        // The returned key is stored for the life of the cloner; dropping it here would let
        // writers at the source again while the rest is cloned.
        _sourceKeys.push_back(pSource->asset()->_copyPartData(*pCopy->asset()));
        dynamic_cast<IDesignAsset&>(*pCopy).compression(dynamic_cast<IDesignAsset&>(*pSource).compression());

        for (const SharedPtr<Relationship>& spRelationship : partOf(*pSource)->relationshipList()) {
            const WideString& zType = spRelationship->type();
            const WideString zTarget = spRelationship->target();
            // The mode is tested before the type, so an external target is copied as it stands and
            // never looked up as a part.
            if (spRelationship->targetMode() == logical::package::eExternal)
                partOf(*pCopy)->addExternalRelationship(zTarget, zType);
            else if (zType == uri::kzThumbnail)
                _cloneThumbnail(zTarget, *pSource, *pCopy);
            else if (isMetadataRelationship(zType) && copyOf(zTarget))
                partOf(*pCopy)->addRelationship(partOf(*copyOf(zTarget)), zType);
        }
    }
    // Runs after the loop, when the copies of the whole group have their content.
    cloneLinks();
}

void AssetCloner::cloneLinks()
{
    for (const Pair& pair : _pairs) {
        for (const SharedPtr<Relationship>& spRelationship : partOf(*pair.pSource)->relationshipList()) {
            // With A linked to B and both in the group, the pair of A makes the link between the
            // copies. The back link on B is then skipped by _cloneIncomingLinks, which would
            // otherwise also tie the original A to the copy of B.
            if (isClientLink(*spRelationship))
                _cloneOutgoingLink(*pair.pCopy, spRelationship->target(), spRelationship->type());
            else if (_staysInPackage() && isBackLink(*spRelationship))
                _cloneIncomingLinks(spRelationship->target(), pair);
        }
        if (_staysInPackage())
            _clonePackageLinks(pair);
    }
}

void AssetCloner::discardImports()
{
    // Covers just the parts that _import created; an equal thumbnail that the package already held
    // is not in this list.
    for (const SharedPtr<Part>& spPart : _madeParts) {
        const SharedPtr<Node::Handle> spNode = _to.thumbnails().node(spPart);
        if (spNode && !spNode->hasIns(descriptor::kAssetToThumbnail))
            destroyElement(*makeBoundary(_to, spNode));
    }
}

void AssetCloner::_cloneThumbnail(const WideString& zThumbnail, AbstractBoundary& source, AbstractBoundary& copy)
{
    // A thumbnail that is itself in the group is replaced by its copy, without the checks for a
    // stored one. Otherwise the same package shares the original part, and another package gets an
    // import if protection allows it.
    const AbstractBoundary* pMoved = copyOf(zThumbnail);
    const SharedPtr<Part> spThumbnail = pMoved ? partOf(*pMoved) : _from.logicalRoot()->part(zThumbnail);
    // One that cannot serve as a thumbnail is reported and stays behind.
    const SharedPtr<Node::Handle> spImage =
        pMoved || !spThumbnail ? nullptr : storedThumbnail(_from, source.asset()->URI(), spThumbnail);
    if (pMoved || (spImage && _staysInPackage()))
        replaceThumbnail(_to, *copy.handle(), spThumbnail);
    else if (spImage && mayLeaveItsPackage(spImage, zThumbnail))
        replaceThumbnail(_to, *copy.handle(), _import(spThumbnail));
}

SharedPtr<AssetCloner::Part> AssetCloner::_import(const SharedPtr<Part>& spThumbnail)
{
    // A new key yields an empty pointer, and the reference fills the map entry in place. If the
    // import throws, the entry stays empty and the next call tries again.
    SharedPtr<Part>& spImport = _imports[spThumbnail->name()];
    if (spImport)
        return spImport;

    ResourceNode image(spThumbnail);
    // An equal part already in the target package is preferred to a second copy, and is not
    // recorded as made.
    spImport = findEqualThumbnail(_to, image);
    if (!spImport)
        spImport = _madeParts.emplace_back(importThumbnail(_to, image));
    return spImport;
}

void AssetCloner::_cloneOutgoingLink(AbstractBoundary& copy, const WideString& zTarget, const WideString& zType)
{
    // The group comes first: a link to a member goes to its copy even when the original lies in
    // the same package.
    if (AbstractBoundary* pMoved = copyOf(zTarget)) {
        _link(copy, *pMoved, zType);
    } else if (_staysInPackage()) {
        // A stored link may lead nowhere; it is dropped as the walks leave it out, so that it keeps no move from
        // ending.
        const SharedPtr<Node::Handle> spTarget = _from.resolver().storedLinkTarget(zTarget);
        if (!spTarget) {
            report::warning(u"The link to [" + zTarget + u"] leads to no asset of the package and is left out of " +
                            copy.asset()->URI() + u".");
            return;
        }
        _link(copy, *makeBoundary(_from, spTarget), zType);
    }
}

void AssetCloner::_cloneIncomingLinks(const WideString& zLinker, const Pair& pair)
{
    // The links of a linker within the group are cloned as its outgoing ones.
    const auto spLinker = copyOf(zLinker) ? nullptr : _from.resolver().storedLinkTarget(zLinker);
    // A back link whose linker resolves to no node, or to an asset without a part, is passed over.
    const auto spPart = spLinker ? spLinker->as<Asset>()->part() : nullptr;
    if (!spPart)
        return;

    for (const SharedPtr<Relationship>& spRelationship : spPart->relationshipsTo(pair.pSource->asset()->URI())) {
        if (isClientLink(*spRelationship))
            _link(*makeBoundary(_from, spLinker), *pair.pCopy, spRelationship->type());
    }
}

void AssetCloner::_clonePackageLinks(const Pair& pair)
{
    // These links start at the package and not at an asset, so they are found on the logical root
    // and added through the driver.
    for (const auto& spRelationship : _from.logicalRoot()->relationshipsTo(pair.pSource->asset()->URI())) {
        if (isClientLink(*spRelationship))
            _to.addRelationship(&dynamic_cast<IDesignAsset&>(*pair.pCopy), spRelationship->type());
    }
}

void AssetCloner::_link(AbstractBoundary& from, AbstractBoundary& to, const WideString& zType)
{
    ServiceHelper::assetService(_to.broker()).innerAddRelationship(&from, &to, zType);
}

} // namespace zel::infrastructure
