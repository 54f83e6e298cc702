/*
 * Keeps one package's mapped metadata stores in a table keyed by part URI, and a registry of the
 * packages that have mapped any. `map` reads a part into a new store and files it through `_add`,
 * which also registers the package. The driver's events keep the table in step with the assets:
 * stores are committed before a move or save, passed on after a move and dropped before a destroy
 * or close. One lock covers the registry and the tables; `find`, `map`, `all` and `clear` do not
 * take it but count on a caller that holds it.
 */
#include "design/package/metadata/frontend/PackageStores.h"

#include "design/package/infrastructure/Arguments.h"
#include "design/package/infrastructure/EditClaim.h"

#include <zel/design/DesignPackage.h>
#include <zel/design/IDesignAsset.h>
#include <zel/design/infrastructure/Asset.h>
#include <zel/design/infrastructure/Folder.h>
#include <zel/design/infrastructure/PackageDriver.h>

#include <unordered_set>

namespace zel::data {
namespace {

using infrastructure::AbstractBoundary;
using infrastructure::boundaryOf;
using Standing = MetadataPart::Standing;

// Guards `registry`. `PackageStores::lock` hands it to its caller, which the thread-safety analysis cannot follow.
Mutex registryMutex;
std::unordered_set<PackageStores*> registry;

} // namespace

PackageStores::~PackageStores()
{
    const auto locked = lock();
    // Takes this object out of the registry, which would otherwise keep a dangling pointer for
    // `all` to hand out.
    clear();
}

Mutex::HandedLock PackageStores::lock()
{
    return Mutex::HandedLock(registryMutex);
}

std::vector<PackageStores*> PackageStores::all()
{
    return {registry.begin(), registry.end()};
}

PackageStores& PackageStores::of(const AbstractBoundary& element)
{
    return *element.driver().attachment<PackageStores>(element.package());
}

MappedStore* PackageStores::find(const WideString& zURI, const WideString& zOwnerURI)
{
    const auto found = _stores.find(zURI);
    // Two assets can compete for one part name, so a store found by name counts only if its owner
    // matches too.
    return found != _stores.end() && found->second->ownerURI() == zOwnerURI ? found->second.get() : nullptr;
}

MappedStore* PackageStores::map(const MetadataPart& place)
{
    if (MappedStore* pMapped = find(place))
        return pMapped;

    // Neither the part nor its store may be left for a namesake by an asset that is just going.
    const infrastructure::EditClaim edit(place.asset());
    const Standing eStanding = place.standing();
    if (eStanding == Standing::eAbsent && !place.create())
        return nullptr;

    auto pStore = std::make_unique<MappedStore>(place, _nCost);
    // `find` has failed above, so a store already under this URI belongs to another asset.
    if (eStanding == Standing::eRivals || _stores.contains(place.URI()) ||
        !pStore->read(eStanding != Standing::eUnclaimed))
        place.raiseTaken();
    // Comes after the read, so that a part refused above is not tied to this asset.
    place.claim();
    return &_add(place, std::move(pStore));
}

bool PackageStores::clear()
{
    _stores.clear();
    // Tells whether the package was registered, not whether stores were left: after its only store
    // went with a destroyed asset, this still gives true once, then false.
    return registry.erase(this) > 0;
}

void PackageStores::beforeMove(IDesignAsset& source)
{
    // A document that moves without its owner takes only its bytes along.
    const auto locked = lock();
    if (const auto found = _stores.find(source.URI()); found != _stores.end() && !found->second->isDamaged())
        found->second->commit();
}

void PackageStores::afterMove(IDesignAsset& source, IDesignAsset& copy)
{
    // The move has copied the parts and their relationships, so only what is mapped is left to pass on.
    const auto locked = lock();
    for (const MetadataType eType : kMetadataTypes) {
        const MappedStore* pSource = find(MetadataPart(boundaryOf(source), eType));
        if (pSource == nullptr)
            continue;

        const MetadataPart target(boundaryOf(copy), eType);
        if (target.standing() != Standing::eOwn)
            target.raiseTaken();
        // The copy may lie in another package, whose own table and cost then apply. The lock held
        // here covers that one as well.
        PackageStores& stores = of(target.asset());
        auto pStore = std::make_unique<MappedStore>(target, stores._nCost);
        pStore->follow(*pSource);
        stores._add(target, std::move(pStore));
    }
}

void PackageStores::beforeDestroy(IDesignAsset& asset)
{
    const auto locked = lock();
    if (_stores.empty())
        return;

    _stores.erase(asset.URI());
    for (const MetadataType eType : kMetadataTypes) {
        // The check by `find` spares a rival's store that is mapped under the same name.
        if (const MetadataPart place(boundaryOf(asset), eType); find(place) != nullptr)
            _stores.erase(place.URI());
    }
}

void PackageStores::beforeClose()
{
    const auto locked = lock();
    clear();
}

void PackageStores::beforeSave(infrastructure::Asset& asset)
{
    const auto locked = lock();
    const WideString zOwnerURI = asset.URI();
    const bool bHasFolder = dynamic_cast<infrastructure::Folder*>(&asset) != nullptr;
    for (const MetadataType eType : kMetadataTypes) {
        if (_stores.empty())
            break;
        if (MappedStore* pStore = find(MetadataPart::URIOf(zOwnerURI, bHasFolder, eType), zOwnerURI))
            pStore->commit();
    }
}

MappedStore& PackageStores::_add(const MetadataPart& place, std::unique_ptr<MappedStore> pStore)
{
    // Registering again changes nothing, as the registry is a set.
    registry.insert(this);
    return *(_stores[place.URI()] = std::move(pStore));
}

} // namespace zel::data
