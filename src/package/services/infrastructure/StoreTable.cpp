/*
 * Keeps the loaded stores in a map ordered by part name, with two lookups beside it, by store
 * address and by identifier. Loading goes through findOrLoad, whose callback inserts the store,
 * and single entries leave through _erase, which keeps map and address lookup in step. Identifiers
 * hold weak pointers that are checked against the address lookup, so an erased store counts as
 * gone even while somebody still uses it. One mutex guards all of this, and it must let the same
 * thread lock it twice, because findOrLoad calls find while holding it.
 */
#include "package/services/infrastructure/StoreTable.h"

#include "package/services/infrastructure/AssetFolder.h"

#include <veltrix/core/storage/datastore/IDataStore.h>
#include <zel/logical/package/Part.h>

#include <mutex>

namespace veltrix::platform::package::services::infrastructure {

// The lock is let go while the load runs, through `std::unique_lock`, which the thread-safety analysis cannot see.
SharedPtr<IDataStore> StoreTable::findOrLoad(const Part& part, const std::function<SharedPtr<IDataStore>()>& load)
    ZEL_NO_THREAD_SAFETY_ANALYSIS
{
    // The task refers to load without copying it. That is enough, because the task runs, if at
    // all, before this method returns.
    std::packaged_task<SharedPtr<IDataStore>()> task(std::cref(load));
    std::unique_lock lock(_mutex);
    if (const std::optional<MappedStore> mapped = find(part.name()))
        return mapped->spStore;

    // try_emplace keeps a load that is already running, so one thread gets bFirst and the others
    // take over its future. The key is the address of the part, not its name.
    const auto [running, bFirst] = _loads.try_emplace(&part, task.get_future());
    // Copied while the lock is held, because the first thread erases the map entry and running
    // would then lead nowhere.
    const std::shared_future<SharedPtr<IDataStore>> answer = running->second;
    lock.unlock();

    if (bFirst) {
        // Runs unlocked, so other threads can use the table meanwhile. The task stores an
        // exception in the future instead of throwing it, so the entry below is erased even then,
        // and a later call can try again.
        task();
        lock.lock();
        _loads.erase(&part);
    }
    return answer.get();
}

bool StoreTable::insert(const MappedStore& mapped)
{
    const Mutex::ScopedLock lock(_mutex);
    if (mapped.spPart->isRemoved())
        return false;

    // Iterators of a std::map stay valid while other entries come and go, which is why _byAddress
    // can store them.
    const auto [entry, bInserted] = _entries.emplace(mapped.spPart->name(), Entry{mapped, nullptr});
    if (bInserted)
        _byAddress.emplace(mapped.spStore.get(), entry);
    return bInserted;
}

std::optional<MappedStore> StoreTable::find(const WideString& zPartName) const
{
    const Mutex::ScopedLock lock(_mutex);
    const auto entry = _entries.find(zPartName);
    return entry != _entries.end() ? std::optional(entry->second.mapped) : std::nullopt;
}

std::optional<MappedStore> StoreTable::find(const IDataStore* pStore) const
{
    const Mutex::ScopedLock lock(_mutex);
    const auto found = _byAddress.find(pStore);
    return found != _byAddress.end() ? std::optional(found->second->second.mapped) : std::nullopt;
}

std::vector<MappedStore> StoreTable::all() const
{
    const Mutex::ScopedLock lock(_mutex);
    std::vector<MappedStore> stores;
    stores.reserve(_entries.size());
    for (const auto& [zPartName, entry] : _entries)
        stores.push_back(entry.mapped);
    return stores;
}

void StoreTable::erase(const WideString& zPartName)
{
    const Mutex::ScopedLock lock(_mutex);
    if (const auto entry = _entries.find(zPartName); entry != _entries.end())
        _erase(entry);
}

void StoreTable::eraseFolder(const WideString& zURI)
{
    const WideString zPrefix = childPath(zURI, {});
    const Mutex::ScopedLock lock(_mutex);
    // Names with the same prefix lie side by side in the ordered map. With the prefix "a/", the
    // walk starts at "a/x", goes on to "a/y" and stops at "b".
    for (auto entry = _entries.lower_bound(zPrefix); entry != _entries.end() && entry->first.startsWith(zPrefix);)
        entry = _erase(entry);
}

void StoreTable::eraseIfIdle(const WideString& zPartName)
{
    const Mutex::ScopedLock lock(_mutex);
    if (const auto entry = _entries.find(zPartName); entry != _entries.end() && _isIdle(entry->second))
        _erase(entry);
}

void StoreTable::eraseIdle()
{
    const Mutex::ScopedLock lock(_mutex);
    // _erase returns the entry that follows, so the loop steps on by itself only past entries that
    // stay.
    for (auto entry = _entries.begin(); entry != _entries.end();)
        entry = _isIdle(entry->second) ? _erase(entry) : std::next(entry);
}

void StoreTable::clear()
{
    const Mutex::ScopedLock lock(_mutex);
    // The address lookup holds iterators into _entries and is emptied before them. _loads is left
    // alone, since a thread that is loading still removes its own entry.
    _byIdentifier = {};
    _byAddress = {};
    _entries.clear();
    _bIndexComplete = false;
}

SharedPtr<StoreTable::PartOwners> StoreTable::partOwners(const IDataStore* pStore) const
{
    const Mutex::ScopedLock lock(_mutex);
    const auto found = _byAddress.find(pStore);
    return found != _byAddress.end() ? found->second->second.spPartOwners : nullptr;
}

void StoreTable::partOwners(const IDataStore* pStore, SharedPtr<PartOwners> spOwners)
{
    const Mutex::ScopedLock lock(_mutex);
    if (const auto found = _byAddress.find(pStore); found != _byAddress.end())
        found->second->second.spPartOwners = std::move(spOwners);
}

bool StoreTable::index(const WideString& zIdentifier, const SharedPtr<IDataStore>& spStore)
{
    const Mutex::ScopedLock lock(_mutex);
    // A new identifier gets an empty weak pointer here. That, an expired store and one that has
    // left the table all give way to the new store, and indexing the same store twice returns
    // true.
    WeakPtr<IDataStore>& wpIndexed = _byIdentifier[zIdentifier];
    if (const SharedPtr<IDataStore> spFirst = _lockIfMapped(wpIndexed))
        return spFirst == spStore;
    wpIndexed = spStore;
    return true;
}

StoreTable::teLookup StoreTable::findIndexed(SharedPtr<IDataStore>& spStore, const WideString& zIdentifier)
{
    const Mutex::ScopedLock lock(_mutex);
    const auto found = _byIdentifier.find(zIdentifier);
    // Here spStore keeps its old value, while for a destroyed store it becomes null.
    if (found == _byIdentifier.end())
        return eUnknown;

    spStore = _lockIfMapped(found->second);
    if (spStore)
        return eFound;
    _byIdentifier.erase(found);
    return eDestroyed;
}

bool StoreTable::isIndexComplete() const
{
    const Mutex::ScopedLock lock(_mutex);
    return _bIndexComplete;
}

void StoreTable::markIndexComplete()
{
    const Mutex::ScopedLock lock(_mutex);
    _bIndexComplete = true;
}

// The count of 1 is the table's own pointer. A copy handed out by find or all raises it to 2, so
// the store is not idle while that copy lives.
bool StoreTable::_isIdle(const Entry& entry)
{
    // With no other holder, and none to come while the table is locked, the store needs no guard.
    return entry.mapped.spStore.count() == 1 && !entry.mapped.spStore->hasChanges();
}

StoreTable::Entries::iterator StoreTable::_erase(Entries::iterator entry)
{
    // Goes first, because its key is read from the entry that the next line destroys.
    _byAddress.erase(entry->second.mapped.spStore.get());
    return _entries.erase(entry);
}

SharedPtr<IDataStore> StoreTable::_lockIfMapped(const WeakPtr<IDataStore>& wpStore) const
{
    // A store can outlive its entry when others hold it, so a successful lock is not enough and
    // its address must still be listed.
    SharedPtr<IDataStore> spStore = wpStore.lock();
    return _byAddress.contains(spStore.get()) ? spStore : nullptr;
}

} // namespace veltrix::platform::package::services::infrastructure
