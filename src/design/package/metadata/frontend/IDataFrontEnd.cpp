/*
 * Finds, opens, saves and drops the stores that stand in for the metadata parts of assets. The
 * path runs from the asset to its boundary, on to the stores of its package, and there to the
 * MappedStore of one metadata type. The registry's lock is taken before a store's own guard where
 * both are needed. Some functions call others that lock again, so the lock must admit the same
 * thread twice. A missing asset or store is answered with null or false, while a failed write
 * raises an exception.
 */
#include "design/package/infrastructure/Arguments.h"
#include "design/package/metadata/frontend/PackageStores.h"
#include "design/package/metadata/frontend/Toplevel.h"
#include "design/package/metadata/infrastructure/PropertyTable.h"

#include <veltrix/core/io/FixedBufferDataReadStream.h>
#include <zel/design/DesignPackage.h>
#include <zel/design/IDesignResource.h>
#include <zel/design/infrastructure/Asset.h>

#include <algorithm>
#include <cstdio>

namespace zel::data {
namespace {

using infrastructure::AbstractBoundary;
using infrastructure::boundaryOf;
using infrastructure::givenBoundary;
using Standing = MetadataPart::Standing;

/// Reported for what is no asset of this library: every boundary behind an asset interface is an asset's.
constexpr const char* kzNoAsset = "pAsset != 0";

// Null for what is no asset and for a companion asset. The caller holds the lock.
MappedStore* mapStore(IDesignAsset* pAsset, MetadataType eType)
{
    AbstractBoundary* pBoundary = givenBoundary(pAsset, kzNoAsset, "0");
    if (pBoundary == nullptr || pBoundary->asset()->isCompanion())
        return nullptr;
    return PackageStores::of(*pBoundary).map(MetadataPart(*pBoundary, eType));
}

// Looks only among the stores that are mapped already, by the URI of the resource, and never maps
// one. A boundary that is no longer alive gives null.
MappedStore* findStore(IDesignResource* pResource)
{
    const AbstractBoundary* pBoundary = boundaryOf(pResource);
    if (pBoundary == nullptr || !pBoundary->isAlive())
        return nullptr;

    const auto& stores = PackageStores::of(*pBoundary).stores();
    const auto found = stores.find(pResource->URI());
    return found != stores.end() ? found->second.get() : nullptr;
}

// Either store may be null, which answers false, as does a store that would be copied onto itself.
bool copyStore(const MappedStore* pSource, MappedStore* pTarget)
{
    if (pSource == nullptr || pTarget == nullptr || pSource == pTarget)
        return false;
    pTarget->copy(*pSource);
    return true;
}

/// Calls visit(package's stores, place) for each mapped store of an asset, and answers whether there was one.
template <class Visit>
bool forEachMapped(IDesignAsset* pAsset, Visit visit)
{
    const auto locked = PackageStores::lock();
    AbstractBoundary* pBoundary = givenBoundary(pAsset, kzNoAsset, "0");
    if (pBoundary == nullptr || !pBoundary->isAlive())
        return false;

    PackageStores& package = PackageStores::of(*pBoundary);
    bool bAny = false;
    for (const MetadataType eType : kMetadataTypes) {
        // Asked again in each round, because the visit may erase a store, as unmap does. Once the
        // last one is gone, the remaining types need no lookup.
        if (package.stores().empty())
            break;
        if (const MetadataPart place(*pBoundary, eType); package.find(place) != nullptr) {
            visit(package, place);
            bAny = true;
        }
    }
    return bAny;
}

// Underscores are added until the name is free: if "default table" and "default table_" exist, the
// new one is "default table__".
Offset addDefault(Metadata::Root& root, Record::Kind eKind)
{
    WideString zName = eKind == Record::Kind::eTable ? u"default table" : u"default container";
    while (root.find(zName) != BADOFF)
        zName += u'_';

    const Offset nSet = Record::Definition{eKind}.create(root.store(), zName).offset();
    root.add(nSet);
    return nSet;
}

} // namespace

// Opens the first set of the wanted kind at the top of the document and adds a default one if
// there is none, so null means only that no store could be mapped.
std::unique_ptr<Metadata::Set> openToplevel(IDesignAsset* pAsset, MetadataType eType, Record::Kind eKind)
{
    const auto locked = PackageStores::lock();
    const MappedStore* pMapped = mapStore(pAsset, eType);
    if (pMapped == nullptr)
        return nullptr;

    IDataStore& store = pMapped->store();
    const auto guard = store.guard();
    Metadata::Root root(store);
    Offset nSet = root.first(eKind);
    if (nSet == BADOFF) {
        // Merely looking at a damaged document must not keep its package from being saved.
        const bool bOnlyLooking = pMapped->isDamaged() && !store.hasChanges();
        // This counts as a change, which is why hasChanges is asked before it. Where the store had
        // changes already, markWritten is not called, or they would be taken for saved.
        nSet = addDefault(root, eKind);
        if (bOnlyLooking)
            store.markWritten();
    }
    return std::make_unique<Metadata::Set>(store, nSet);
}

IDesignResource* IDataFrontEnd::map(IDesignAsset* pAsset, tMetadataType eType)
{
    const auto locked = PackageStores::lock();
    if (mapStore(pAsset, eType) == nullptr)
        return nullptr;

    // The boundary needs no null check here, since mapStore has just succeeded for the same asset.
    AbstractBoundary& asset = *givenBoundary(pAsset, kzNoAsset, "0");
    auto pPart = own(asset.package().URIToAsset(MetadataPart(asset, eType).URI()));
    // The cast is tried before the release. If the part is no resource, pPart still owns it and
    // destroys it on return.
    return IDesignResource::Cast(pPart.get()) != nullptr ? IDesignResource::Cast(pPart.release()) : nullptr;
}

// Goes by the part in the package, not by a store, so it can be true before anything was mapped. A
// part that nobody claims counts as the asset's, one that a rival claims does not.
bool IDataFrontEnd::mapped(IDesignAsset* pAsset, tMetadataType eType)
{
    const auto locked = PackageStores::lock();
    AbstractBoundary* pBoundary = givenBoundary(pAsset, kzNoAsset, "0");
    const Standing eStanding = pBoundary != nullptr ? MetadataPart(*pBoundary, eType).standing() : Standing::eAbsent;
    return eStanding == Standing::eOwn || eStanding == Standing::eUnclaimed;
}

// Only a store that is mapped already can tell, so the answer is false before the part was mapped.
bool IDataFrontEnd::incomplete(IDesignAsset* pAsset, tMetadataType eType)
{
    const auto locked = PackageStores::lock();
    AbstractBoundary* pBoundary = givenBoundary(pAsset, kzNoAsset, "0");
    const MappedStore* pMapped = pBoundary != nullptr && pBoundary->isAlive()
                                     ? PackageStores::of(*pBoundary).find(MetadataPart(*pBoundary, eType))
                                     : nullptr;
    return pMapped != nullptr && pMapped->isIncomplete();
}

IDataStore* IDataFrontEnd::get(IDesignResource* pResource)
{
    const auto locked = PackageStores::lock();
    const MappedStore* pMapped = findStore(pResource);
    // The store still belongs to its MappedStore. A later reset or copy puts another in its place,
    // so the pointer must not be kept across them.
    return pMapped != nullptr ? &pMapped->store() : nullptr;
}

// Searches the stores of all packages by address. Null or a pointer to some other store matches
// nothing and gives null.
IDesignPackage* IDataFrontEnd::get(IDataStore* pStore)
{
    const auto locked = PackageStores::lock();
    for (PackageStores* pPackage : PackageStores::all()) {
        for (const auto& [zURI, pMapped] : pPackage->stores()) {
            if (&pMapped->store() == pStore)
                return &pPackage->package();
        }
    }
    return nullptr;
}

IDesignPropertyTable* IDataFrontEnd::toplevel(IDesignAsset* pAsset, tMetadataType eType)
{
    return makeToplevel<metadata::PropertyTable>(pAsset, eType, Record::Kind::eTable).release();
}

// True means that the asset has a mapped store, not that anything was written. An exception from
// one store ends the loop, so the types after it are not committed.
bool IDataFrontEnd::commit(IDesignAsset* pAsset)
{
    return forEachMapped(pAsset,
                         [](PackageStores& package, const MetadataPart& place) { package.find(place)->commit(); });
}

bool IDataFrontEnd::unmap(IDesignAsset* pAsset, bool bDestroyParts)
{
    // The store goes before its part is destroyed, because it holds that part. Nothing is
    // committed on the way, so a caller who wants to keep changes calls commit first.
    return forEachMapped(pAsset, [bDestroyParts](PackageStores& package, const MetadataPart& place) {
        package.stores().erase(place.URI());
        if (bDestroyParts)
            place.destroy();
    });
}

bool IDataFrontEnd::unmap(IDesignPackage* pPackage)
{
    const auto locked = PackageStores::lock();
    for (PackageStores* pStores : PackageStores::all()) {
        if (&pStores->package() == pPackage)
            return pStores->clear();
    }
    return false;
}

// Both resources must be mapped already, unlike in clone, which maps what it needs.
bool IDataFrontEnd::copy(IDesignResource* pFrom, IDesignResource* pTo)
{
    const auto locked = PackageStores::lock();
    return copyStore(findStore(pFrom), findStore(pTo));
}

bool IDataFrontEnd::clone(IDesignAsset* pFrom, IDesignAsset* pTo)
{
    const auto locked = PackageStores::lock();
    // Types that the source lacks are skipped and stay as they are in the target, so a source
    // without metadata answers true. The first failure stops the loop, and the types copied before
    // it stay copied.
    return std::ranges::all_of(kMetadataTypes, [&](MetadataType eType) {
        return !mapped(pFrom, eType) || copyStore(mapStore(pFrom, eType), mapStore(pTo, eType));
    });
}

bool IDataFrontEnd::reset(IDesignResource* pResource, IDataReader* pReader)
{
    const auto locked = PackageStores::lock();
    // The reader belongs to this function from here on, so it is destroyed even where no store is
    // found.
    const auto pOwnedReader = own(pReader);
    if (pResource != nullptr) {
        MappedStore* pMapped = findStore(pResource);
        if (pMapped != nullptr)
            pMapped->reset(pReader);
        return pMapped != nullptr;
    }

    // Without a resource, the stores of all packages are reset. The reader is read into memory
    // once and its text serves them all; a null reader, or one that does not open, leaves that
    // text empty.
    const std::string zDocument = pReader != nullptr && pReader->open() ? core::io::readToEnd(*pReader) : "";
    core::io::FixedBufferDataReadStream document(zDocument);
    for (PackageStores* pPackage : PackageStores::all()) {
        for (const auto& [zURI, pMapped] : pPackage->stores())
            pMapped->reset(&document);
    }
    return true;
}

void IDataFrontEnd::trace()
{
    const auto locked = PackageStores::lock();
    for (PackageStores* pPackage : PackageStores::all()) {
        for (const auto& [zURI, pMapped] : pPackage->stores()) {
            const auto guard = pMapped->store().guard();
            // Shows only the last segment of the URI. The division drops the remainder, so a store
            // of 2000 bytes is shown as 1 kb.
            std::fprintf(stderr, " - metadata '%s' : %u records, %u kb\n",
                         zURI.substr(zURI.rfind(u'/') + 1).utf8().c_str(), pMapped->store().recordCount(),
                         static_cast<unsigned>(pMapped->store().size() / 1024));
        }
    }
}

} // namespace zel::data
