/*
 * Keeps one parsed store for each mapped metadata part, so that the typed objects of an asset
 * share their data, and writes changed stores back on a commit or before a move. Entries are
 * grouped by package and asset URI, while `_stores` leads from a store back to its asset's group;
 * one mutex guards both, and they must change together. A watch on each package's driver tells of
 * moves, destruction and closing. An `AssetUse` counts a call in progress, and closing waits until
 * that count is zero.
 */
#include "package/driver/DriverRegistry.h"

#include "design/package/infrastructure/Arguments.h"
#include "design/package/services/infrastructure/ElementTree.h"
#include "package/Failure.h"
#include "package/Names.h"

#include <veltrix/core/memory/Ownership.h>
#include <veltrix/core/storage/datastore/IDataStore.h>
#include <veltrix/core/thread/SpinLock.h>
#include <veltrix/data/metadata/IXMLFrontEnd.h>
#include <zel/design/infrastructure/Asset.h>
#include <zel/design/infrastructure/DriverAttachment.h>
#include <zel/design/infrastructure/PackageDriver.h>
#include <zel/logical/package/Part.h>

#include <algorithm>

namespace veltrix::platform::package::driver {
namespace {

using data::IDataStore;
using data::ISchemaLocator;
using zel::IDesignAsset;
using zel::IDesignFolder;
using zel::IDesignResource;
using zel::infrastructure::AbstractBoundary;
using zel::infrastructure::Asset;
using zel::infrastructure::boundaryOf;

constexpr Message kUnwrittenChanges{"Cannot move a resource whose typed changes could not be written: ",
                                    "veltrix::platform::package::driver::DriverRegistry::PackageWatch::beforeMove",
                                    "src/package/driver/DriverRegistry", 1};

constexpr Message kLostChanges{"Cannot move an asset whose typed changes could not be written: ",
                               "veltrix::platform::package::driver::DriverRegistry::PackageWatch::beforeMove",
                               "src/package/driver/DriverRegistry", 2};

/// Whether a store holds what was never written.
bool hasChanges(const SharedPtr<IDataStore>& spStore)
{
    const auto guard = spStore->guard();
    return spStore->hasChanges();
}

/// Nothing can be read there, and a resource created there would make the next save fail.
bool liesInLockedComponent(const AbstractBoundary& boundary)
{
    // A protected component counts as locked only until it has a password proxy; an asset outside
    // any component is not locked.
    const auto spComponent = zel::infrastructure::enclosingComponent(boundary.handle());
    return spComponent && spComponent->isProtected() && spComponent->passwordProxy() == nullptr;
}

/// Null when the map has no such key.
template <class Map>
typename Map::mapped_type* valueAt(Map& map, const typename Map::key_type& key)
{
    const auto found = map.find(key);
    return found != map.end() ? &found->second : nullptr;
}

// The lock is checked before the lookup, so a locked component gives null even if the part exists.
std::unique_ptr<IDesignResource> findOrCreateMetadata(IDesignAsset& asset, const WideString& zName)
{
    auto* pFolder = dynamic_cast<IDesignFolder*>(&asset);
    if (!contract::invariant(pFolder != nullptr, "spIFolder.get() != 0", "0") ||
        liesInLockedComponent(boundaryOf(asset)))
        return nullptr;
    if (auto pFound = own(pFolder->findResource(zName)))
        return pFound;

    // Only a new part is tied to its asset by a metadata relationship; one that was found is
    // returned as it is.
    auto pCreated = own(pFolder->createResource(zName, names::kzXMLType));
    if (pCreated)
        boundaryOf(asset).asset()->part()->addRelationship(boundaryOf(*pCreated).asset()->part(), zel::uri::kzMetadata);
    return pCreated;
}

// An empty part, such as one just created, gives an empty store. Null means that the bytes could
// not be read or parsed, which callers must not take for empty.
SharedPtr<IDataStore> readStore(IDesignResource& resource, const ISchemaLocator* pLocator)
{
    SharedPtr<IDataStore> spStore = IDataStore::make(nullptr, 64, 0, 0);
    if (resource.length() == 0)
        return spStore;
    const auto pReader = own(resource.createDataReader());
    return pReader && data::IXMLFrontEnd::parse(spStore, *pReader, pLocator) ? spStore : nullptr;
}

bool writeStore(const SharedPtr<IDataStore>& spStore, IDesignResource& resource)
{
    // Held until the store is marked as written. An edit made between serializing and marking
    // would otherwise count as written without being in the part.
    const auto guard = spStore->guard();
    if (!spStore->hasChanges())
        return true;

    const auto spPart = boundaryOf(resource).asset()->part();
    const auto serialize = [&](IDataWriter& writer) { return data::IXMLFrontEnd::serialize(spStore, writer); };
    // On failure the store keeps its changes marked, so a later commit tries again.
    if (!spPart || !attempt([&] { return spPart->replaceData(serialize); }))
        return false;
    spStore->markWritten();
    return true;
}

} // namespace

/// Tells the registry what leaves one package. The link is weak because a package can outlive the registry at exit.
class DriverRegistry::PackageWatch final : public zel::infrastructure::DriverAttachment {
public:
    PackageWatch(DriverRegistry* pRegistry, const zel::DesignPackage* pPackage)
        : _wpRegistry(SharedPtr<DriverRegistry>(pRegistry)), _pPackage(pPackage)
    {}

    // A move copies parts, and announces every resource that it takes along.
    void beforeMove(IDesignAsset& source) override
    {
        const auto spRegistry = _wpRegistry.lock();
        if (!spRegistry)
            return;
        IDesignResource* pResource = IDesignResource::Cast(&source);
        // A resource's changes can still be written before its part is copied. An asset is only
        // checked for changes whose part is gone, since these have nowhere to go. Raising the
        // exception is how the move is refused.
        if (pResource != nullptr ? !spRegistry->_commitPart(*pResource) : spRegistry->_holdsLostChanges(source))
            raise<IOException>(pResource != nullptr ? kUnwrittenChanges : kLostChanges, source.URI());
    }

    void beforeDestroy(IDesignAsset& asset) override
    {
        // A URI that is not mapped as an asset, such as a resource's, changes nothing here. The
        // entry of a destroyed resource stays until `_map` or `_dropDestroyedParts` finds it dead.
        if (const auto spRegistry = _wpRegistry.lock())
            spRegistry->_forgetAsset(_pPackage, asset.URI());
    }

    void beforeClose() override
    {
        // Blocks until the last `AssetUse` of the package has ended, so a thread that holds one
        // must not close the package.
        if (const auto spRegistry = _wpRegistry.lock())
            spRegistry->_forgetPackage(_pPackage);
    }

private:
    WeakPtr<DriverRegistry> _wpRegistry;
    // Serves only as a key into the registry's map and is not dereferenced here.
    const zel::DesignPackage* _pPackage;
};

// Held by a shared pointer so that the weak links of the watches can tell when the registry is
// gone.
DriverRegistry& DriverRegistry::instance()
{
    static const SharedPtr<DriverRegistry> spInstance = makeShared<DriverRegistry>();
    return *spInstance;
}

// What reading, writing or making a store reports reaches a receiver only once the registry is free, since the receiver
// may close the package, which the registry then forgets.
SharedPtr<IDataStore> DriverRegistry::mapStore(IDesignAsset& asset, const WideString& zPartName,
                                               const ISchemaLocator* pLocator)
{
    // Declared before the lock and therefore destroyed after it, which is what lets the reports
    // out with the mutex free. The two lines must keep this order, here and in the methods below.
    const core::report::Held held;
    const Mutex::ScopedLock lock(_mutex);
    return _map(_groupOf(asset), zPartName, pLocator);
}

SharedPtr<IDataStore> DriverRegistry::mapStoreBeside(const IDataStore* pStore, const WideString& zPartName,
                                                     const ISchemaLocator* pLocator)
{
    const core::report::Held held;
    const Mutex::ScopedLock lock(_mutex);
    return _map(_groupOf(pStore), zPartName, pLocator);
}

// A store that is not mapped, or whose package is closing, leaves the use empty and uncounted, and
// the destructor then has nothing to undo. Otherwise the count keeps both `cleanup` and
// `_forgetPackage` from erasing the package group that `_pPackage` points to.
DriverRegistry::AssetUse::AssetUse(DriverRegistry& registry, const IDataStore* pStore) : _registry(registry)
{
    const Mutex::ScopedLock lock(_registry._mutex);
    if (const AssetGroup* pGroup = _registry._groupOf(pStore)) {
        _pPackage = pGroup->pPackage;
        _spFolder = dynamicCast<IDesignFolder>(pGroup->spAsset);
        ++_pPackage->nUses;
    }
}

DriverRegistry::AssetUse::~AssetUse()
{
    if (_pPackage == nullptr)
        return;
    // The folder goes before the package may.
    _spFolder.reset();
    // Decided under the lock and kept in a local, because the package group may be erased as soon
    // as the lock is released.
    bool bAwaited = false;
    {
        const Mutex::ScopedLock lock(_registry._mutex);
        bAwaited = --_pPackage->nUses == 0 && _pPackage->bClosing;
    }
    if (bAwaited)
        _registry._closingUseEnds.changed();
}

bool DriverRegistry::commitAsset(const IDataStore* pStore)
{
    const core::report::Held held;
    const Mutex::ScopedLock lock(_mutex);
    AssetGroup* pGroup = _groupOf(pStore);
    if (pGroup == nullptr)
        return false;

    _dropDestroyedParts(*pGroup);
    // Starts as false if the store that the caller commits through has just been dropped with its
    // destroyed part.
    bool bAllWritten = _stores.contains(pStore);
    for (const auto& [zName, entry] : pGroup->parts)
        bAllWritten &= entry.spStore && writeStore(entry.spStore, *entry.pResource);
    return bAllWritten;
}

bool DriverRegistry::cleanup()
{
    const Mutex::ScopedLock lock(_mutex);
    // The registry's own entry accounts for one reference, so a count of 2 or more means that
    // someone else holds the store. One such part keeps the whole asset mapped.
    const auto hasUser = [](const auto& part) { return part.second.spStore.count() > 1; };
    for (auto& [pPackage, package] : _packages) {
        std::erase_if(package.assets, [&](const auto& asset) ZEL_REQUIRES(_mutex) {
            if (std::ranges::any_of(asset.second.parts, hasUser))
                return false;
            _unindex(asset.second);
            return true;
        });
    }
    // A package without assets stays while it is in use, since an `AssetUse` points into its
    // group.
    std::erase_if(_packages,
                  [](const auto& package) { return package.second.assets.empty() && package.second.nUses == 0; });
    return !_stores.empty();
}

DriverRegistry::AssetGroup* DriverRegistry::_groupOf(IDesignAsset& asset)
{
    const AbstractBoundary& boundary = boundaryOf(asset);
    if (!boundary.isAlive())
        return nullptr;
    PackageGroup* pPackage = nullptr;
    try {
        zel::infrastructure::PackageDriver& driver = boundary.driver();
        // Its watch has told the registry already, or never will: an entry made now would be waited for by no close,
        // and outlive the package.
        if (driver.isClosing())
            return nullptr;
        pPackage = &_packages[&boundary.package()];
        if (pPackage->bClosing)
            return nullptr;
        // The watch is attached before any asset is entered, so that nothing is mapped whose
        // destruction or closing would go unnoticed. If this throws, the package group left behind
        // is empty, and `cleanup` can drop it.
        driver.attachment<PackageWatch>(this, &boundary.package());
    } catch (const IllegalStateException&) {
        // The asset is gone, perhaps destroyed by another thread a moment ago.
        return nullptr;
    }
    // The key is the URI, not the caller's object, so different objects for the same asset reach
    // one group. A new key gives a group without an asset, which is filled in below.
    AssetGroup& group = pPackage->assets[asset.URI()];
    // A dead asset was mapped again by one thread while another was destroying it.
    if (!group.spAsset || !boundaryOf(*group.spAsset).isAlive()) {
        _unindex(group);
        // The registry keeps a replica of its own, because the caller's object need not live as
        // long as the group.
        group = {dynamicCast<IDesignAsset>(SharedPtr<AbstractBoundary>(boundary.replicate())), {}, pPackage};
    }
    return &group;
}

// Once a package is closing its stores lead nowhere. No new use can start then, so the count that
// `_forgetPackage` waits for can only fall.
DriverRegistry::AssetGroup* DriverRegistry::_groupOf(const IDataStore* pStore)
{
    const auto found = _stores.find(pStore);
    return found != _stores.end() && !found->second->pPackage->bClosing ? found->second : nullptr;
}

SharedPtr<IDataStore> DriverRegistry::_map(AssetGroup* pGroup, const WideString& zPartName,
                                           const ISchemaLocator* pLocator)
{
    if (pGroup == nullptr)
        return {};
    try {
        auto part = pGroup->parts.find(zPartName);
        if (part == pGroup->parts.end() || !boundaryOf(*part->second.pResource).isAlive()) {
            // Found or made before the old entry is touched: if this fails, a destroyed part's
            // entry and its unwritten changes stay as they were.
            auto pResource = findOrCreateMetadata(*pGroup->spAsset, zPartName);
            if (!pResource)
                return {};
            part = pGroup->parts.try_emplace(zPartName).first;
            // The old store leaves the index before the next line releases it. For a new entry the
            // pointer is null and nothing is erased.
            _stores.erase(part->second.spStore.get());
            part->second = {std::move(pResource), nullptr};
        }

        Entry& entry = part->second;
        // A part that does not parse keeps its entry with a null store. The next call reads it
        // again, and until that succeeds `commitAsset` answers false.
        if (!entry.spStore && (entry.spStore = readStore(*entry.pResource, pLocator)))
            _stores.emplace(entry.spStore.get(), pGroup);
        return entry.spStore;
    } catch (const Exception&) {
        // The design layer has reported why: the name is none that a resource can have, or the bytes are locked.
        return {};
    }
}

// Writes the store mapped for a resource that is about to move. True also when there is nothing to
// write: the part was never mapped, never parsed, or the mapped one is dead.
bool DriverRegistry::_commitPart(IDesignResource& resource)
{
    const AbstractBoundary& boundary = boundaryOf(resource);
    const auto spParent = zel::infrastructure::parentNode(*boundary.handle());
    const auto spOwner = spParent ? spParent->as<Asset>() : nullptr;

    const core::report::Held held;
    const Mutex::ScopedLock lock(_mutex);
    PackageGroup* pPackage = valueAt(_packages, &boundary.package());
    AssetGroup* pGroup = pPackage != nullptr && spOwner ? valueAt(pPackage->assets, spOwner->URI()) : nullptr;
    const Entry* pEntry = pGroup != nullptr ? valueAt(pGroup->parts, resource.name()) : nullptr;
    if (pEntry == nullptr || !pEntry->spStore || !boundaryOf(*pEntry->pResource).isAlive())
        return true;
    return writeStore(pEntry->spStore, resource);
}

// Changes of a living part do not count, since its resource is announced by itself and written by
// `_commitPart`. With unwritten changes in a living "core.xml" and a destroyed "cnx.xml", only the
// latter makes this true.
bool DriverRegistry::_holdsLostChanges(IDesignAsset& asset)
{
    const AbstractBoundary& boundary = boundaryOf(asset);
    const Mutex::ScopedLock lock(_mutex);
    PackageGroup* pPackage = valueAt(_packages, &boundary.package());
    AssetGroup* pGroup = pPackage != nullptr ? valueAt(pPackage->assets, asset.URI()) : nullptr;
    return pGroup != nullptr && std::ranges::any_of(pGroup->parts, [](const auto& part) {
               const Entry& entry = part.second;
               return entry.spStore && !boundaryOf(*entry.pResource).isAlive() && hasChanges(entry.spStore);
           });
}

void DriverRegistry::_dropDestroyedParts(AssetGroup& group)
{
    // What a destroyed part's store holds unwritten stays, so that a commit or a move can tell that it is lost.
    std::erase_if(group.parts, [this](const auto& part) ZEL_REQUIRES(_mutex) {
        if (boundaryOf(*part.second.pResource).isAlive() || (part.second.spStore && hasChanges(part.second.spStore)))
            return false;
        _stores.erase(part.second.spStore.get());
        return true;
    });
}

// Has to run before the group lets go of its stores. The index is keyed by their addresses, and a
// later store at a reused address would be taken for one of this asset.
void DriverRegistry::_unindex(const AssetGroup& group)
{
    for (const auto& [zName, entry] : group.parts)
        _stores.erase(entry.spStore.get());
}

void DriverRegistry::_forgetAsset(const zel::DesignPackage* pPackage, const WideString& zURI)
{
    const Mutex::ScopedLock lock(_mutex);
    if (PackageGroup* pGroup = valueAt(_packages, pPackage)) {
        // Extracting takes the group out of the map but keeps it alive until its stores are out of
        // the index. An asset that was never mapped gives an empty handle.
        if (const auto asset = pGroup->assets.extract(zURI))
            _unindex(asset.mapped());
    }
}

void DriverRegistry::_forgetPackage(const zel::DesignPackage* pPackage)
{
    // The package stays whole until the calls that use it are done; the lock is let go between two looks at them.
    for (core::thread::Backoff backoff;;) {
        // Read before the uses are looked at. A use that ends between that look and the wait has
        // then already moved the count on, so its signal is not missed.
        const std::uint64_t nSeen = _closingUseEnds.count();
        {
            const Mutex::ScopedLock lock(_mutex);
            PackageGroup* pGroup = valueAt(_packages, pPackage);
            if (pGroup == nullptr)
                return;
            // Set on the first look, even if uses remain: from here on `_groupOf` refuses the
            // package, and waiting cannot be drawn out by new calls.
            pGroup->bClosing = true;
            if (pGroup->nUses == 0) {
                for (const auto& [zURI, group] : pGroup->assets)
                    _unindex(group);
                _packages.erase(pPackage);
                return;
            }
        }
        _closingUseEnds.await(nSeen, backoff);
    }
}

} // namespace veltrix::platform::package::driver
