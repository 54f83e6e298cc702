/*
 * Works out where the metadata of one type lies for an asset, and whose it is. The URI is derived
 * once, in the constructor, while the part itself is looked up anew for each question. The URI
 * alone does not settle the ownership, because a folder asset and a resource inside its assets
 * folder can arrive at the same one. So a metadata relationship from the asset to the part marks a
 * claim, which create sets and standing weighs against that of the rival.
 */
#include "design/package/metadata/frontend/MetadataPart.h"

#include "design/package/infrastructure/AbstractBoundary.h"

#include <veltrix/core/memory/Ownership.h>
#include <zel/design/IDesignFolder.h>
#include <zel/design/IDesignResource.h>
#include <zel/design/infrastructure/FolderAsset.h>
#include <zel/design/services/ServiceHelper.h>
#include <zel/logical/RelationshipTypes.h>
#include <zel/logical/package/Part.h>
#include <zel/logical/package/Root.h>

#include <algorithm>

namespace zel::data {
namespace {

using infrastructure::AbstractBoundary;

// Indexed by the value of the metadata type, so the order must match that of the enumeration.
constexpr std::array<std::u16string_view, kMetadataTypes.size()> kSuffixes{u".user.xml", u".user.bin", u".ref.xml",
                                                                           u".std.xml", u".interop.xml"};
constexpr std::u16string_view kzAssets = infrastructure::FolderAsset::kzAssetsSuffix;

constexpr Message kRivals{"The part holds the metadata of another asset of the same name: ",
                          "zel::data::IDataFrontEnd::map", "IDataFrontEnd", 1};
constexpr Message kNoMetadata{"The part is not a metadata document: ", "zel::data::IDataFrontEnd::map", "IDataFrontEnd",
                              2};

WideString lastSegment(const WideString& zURI)
{
    return zURI.substr(zURI.rfind(u'/') + 1);
}

WideString folderPath(const WideString& zURI)
{
    return zURI.substr(0, zURI.rfind(u'/'));
}

std::unique_ptr<IDesignFolder> folderOf(const AbstractBoundary& asset)
{
    auto pFolder = own(ServiceHelper::CreateBoundary(asset.handle(), asset.package(), asset.broker()));
    contract::invariant(pFolder != nullptr, "spIFolder != 0", "0");
    return pFolder;
}

} // namespace

// _zURI is built from _zOwnerURI, so the class must declare _zOwnerURI first: members are
// initialized in the order of declaration.
MetadataPart::MetadataPart(AbstractBoundary& asset, MetadataType eType)
    : _asset(asset),
      _eType(eType),
      _zOwnerURI(asset.asset()->URI()),
      _zURI(URIOf(_zOwnerURI, asset.folder() != nullptr, eType))
{}

// With S for the assets suffix, the user XML of /a/b is /a/b.user.xml for a plain asset and
// /a/bS/b.user.xml for one with a folder.
WideString MetadataPart::URIOf(const WideString& zOwnerURI, bool bHasFolder, MetadataType eType)
{
    WideString zURI = zOwnerURI;
    if (bHasFolder)
        zURI += WideString(kzAssets) + u'/' + lastSegment(zOwnerURI);
    return zURI += kSuffixes.at(eType);
}

SharedPtr<MetadataPart::Part> MetadataPart::part() const
{
    return _partAt(_zURI);
}

MetadataPart::Standing MetadataPart::standing() const
{
    // Even without a part at this URI the name may be in use in its folder, and then nothing can
    // be created there.
    if (!part())
        return _isNameTaken() ? Standing::eRivals : Standing::eAbsent;
    // The asset's own claim is tested first, so it wins even if the rival has one too.
    if (_isClaimedBy(_zOwnerURI))
        return Standing::eOwn;
    return _isClaimedBy(_rivalURI()) ? Standing::eRivals : Standing::eUnclaimed;
}

SharedPtr<MetadataPart::Part> MetadataPart::create() const
{
    const auto pFolder = folderOf(_asset);
    // The resource object that comes back is dropped at once; it only shows that the part was
    // created.
    if (!pFolder || !own(pFolder->createResource(lastSegment(_zURI), u"application/xml", IDesignFolder::knUnknownSize)))
        return {};
    // The relationship needs an existing target, so this follows the creation.
    claim();
    return part();
}

void MetadataPart::destroy() const
{
    if (const auto pFolder = folderOf(_asset))
        pFolder->destroyResource(lastSegment(_zURI));
}

void MetadataPart::claim() const
{
    // Keeps a repeated call from adding a second relationship. The part must exist.
    if (!_isClaimedBy(_zOwnerURI))
        _asset.asset()->part()->addRelationship(part(), uri::kzMetadata);
}

void MetadataPart::raiseTaken() const
{
    raise<IllegalStateException>(standing() == Standing::eRivals ? kRivals : kNoMetadata, _zURI);
}

// Answers an empty pointer if the asset has no part or root, or if the URI is empty, as it is
// where _rivalURI finds no rival.
SharedPtr<MetadataPart::Part> MetadataPart::_partAt(const WideString& zURI) const
{
    const SharedPtr<Part> spOwner = _asset.asset()->part();
    const auto spRoot = spOwner ? spOwner->root() : nullptr;
    return spRoot && !zURI.isEmpty() ? spRoot->part(zURI) : nullptr;
}

bool MetadataPart::_isNameTaken() const
{
    // Names in a folder compare ignoring ASCII case, so a part may stand there whose name differs from this one.
    const SharedPtr<Part> spOwner = _asset.asset()->part();
    const auto spRoot = spOwner ? spOwner->root() : nullptr;
    const auto spFolder = spRoot ? spRoot->folder(folderPath(_zURI), false) : nullptr;
    return spFolder && spFolder->nameInUse(lastSegment(_zURI));
}

bool MetadataPart::_isClaimedBy(const WideString& zAssetURI) const
{
    const SharedPtr<Part> spAsset = _partAt(zAssetURI);
    // The type is compared because the asset may have relationships of other kinds to the same
    // part.
    return spAsset && std::ranges::any_of(spAsset->relationshipsTo(_zURI),
                                          [](const auto& spLink) { return spLink->type() == uri::kzMetadata; });
}

// With S for the assets suffix, a folder asset /a/b has the resource /a/bS/b as its rival, since
// both lead to /a/bS/b.user.xml. Seen from that resource, cutting S off the folder gives /a/b. A
// resource outside an assets folder has no rival.
WideString MetadataPart::_rivalURI() const
{
    const WideString zFolder = folderPath(_zURI);
    if (_asset.folder() != nullptr)
        return zFolder + u'/' + lastSegment(_zOwnerURI);
    return zFolder.endsWith(kzAssets) ? zFolder.substr(0, zFolder.length() - kzAssets.size()) : WideString();
}

} // namespace zel::data
