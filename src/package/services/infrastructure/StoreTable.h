#pragma once

#include <veltrix/core/thread/Mutex.h>
#include <veltrix/package/Types.h>

#include <functional>
#include <future>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace veltrix::platform::package::services::infrastructure {

/// A data store and the part that it is the image of.
struct MappedStore {
    WideString zURI;
    SharedPtr<IDataStore> spStore;
    SharedPtr<Part> spPart;
};

/// The stores of an asset database, by part name, by address and by the identifier of their asset. Only whole stores
/// enter it. Safe on any thread; it takes no store's guard, so a caller may hold one.
class StoreTable {
public:
    /// The tag of the resource that each part name belongs to.
    using PartOwners = std::unordered_map<WideString, WideString>;

    enum teLookup { eFound, eUnknown, eDestroyed };

    /// The part's store. Of the threads that find none, the first runs `load`, which is to `insert` it, and the others
    /// wait for that answer, be it empty or an exception.
    SharedPtr<IDataStore> findOrLoad(const Part& part, const std::function<SharedPtr<IDataStore>()>& load);

    /// False when the part was removed meanwhile, or has a store already.
    bool insert(const MappedStore& mapped);

    std::optional<MappedStore> find(const WideString& zPartName) const;
    std::optional<MappedStore> find(const IDataStore* pStore) const;

    /// In the order of their part names.
    std::vector<MappedStore> all() const;

    void erase(const WideString& zPartName);
    void eraseFolder(const WideString& zURI);

    /// A store is idle when nobody else holds it and it has nothing to write.
    void eraseIfIdle(const WideString& zPartName);
    void eraseIdle();
    void clear();

    /// What was noted for a store of connections, which lasts as long as the store is in the table.
    SharedPtr<PartOwners> partOwners(const IDataStore* pStore) const;
    void partOwners(const IDataStore* pStore, SharedPtr<PartOwners> spOwners);

    /// False, keeping the first, when another store in the table has the identifier.
    bool index(const WideString& zIdentifier, const SharedPtr<IDataStore>& spStore);

    /// An identifier whose store has left the table is `eDestroyed` once, and unknown after that.
    teLookup findIndexed(SharedPtr<IDataStore>& spStore, const WideString& zIdentifier);

    /// Whether identifiers are indexed as they are assigned, and not only as their stores are loaded.
    bool isIndexComplete() const;
    void markIndexComplete();

private:
    struct Entry {
        MappedStore mapped;
        SharedPtr<PartOwners> spPartOwners;
    };

    /// Ordered, so that all that lies below a folder is one range.
    using Entries = std::map<WideString, Entry>;

    static bool _isIdle(const Entry& entry);
    Entries::iterator _erase(Entries::iterator entry) ZEL_REQUIRES(_mutex);
    SharedPtr<IDataStore> _lockIfMapped(const WeakPtr<IDataStore>& wpStore) const ZEL_REQUIRES(_mutex);

    mutable Mutex _mutex;
    Entries _entries ZEL_GUARDED_BY(_mutex);
    std::unordered_map<const Part*, std::shared_future<SharedPtr<IDataStore>>> _loads ZEL_GUARDED_BY(_mutex);
    std::unordered_map<const IDataStore*, Entries::iterator> _byAddress ZEL_GUARDED_BY(_mutex);
    std::unordered_map<WideString, WeakPtr<IDataStore>> _byIdentifier ZEL_GUARDED_BY(_mutex);
    bool _bIndexComplete ZEL_GUARDED_BY(_mutex) = false;
};

} // namespace veltrix::platform::package::services::infrastructure
