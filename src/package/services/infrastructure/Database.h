#pragma once

#include <veltrix/core/thread/Mutex.h>
#include <veltrix/data/type/IDriver.h>
#include <veltrix/package/IPackage.h>

#include <memory>

namespace veltrix::platform::package::services::infrastructure {

class StoreTable;
struct MappedStore;

/// The data stores of one package, each parsed once from a part in an asset's folder (its URI) and shared from then on.
/// It is the driver of the package's typed objects, and resolves their linked values to parts.
///
/// Always held by `SharedPtr`. Safe on any thread, except for `reset` and `keepAlive`. Failures are reported and
/// answered with false.
class ZEL_API Database final : public IDriver,
                               public data::IURIResolver,
                               public DefaultCounterImp<ICounter>,
                               public PooledObject {
public:
    /// Which resource `acquireResource` is to open or create.
    struct ResourceRequest {
        SharedPtr<IDataAsset> spOwner;
        WideString zURI;
        /// The resource's entry. Without one it is the child of the owner's connections that has the tag.
        SharedPtr<IContainer> spContainer = {};
        WideString zTag = {};
        /// The name of the part; when opening, it is read from the entry unless given.
        WideString zName = {};
        WideString zContentType = {};
        bool bCreate = false;
        bool bInterop = false;
        bool bInMemory = false;
    };

    /// The owner supplies schema and factories, and must outlive the database; see `keepAlive`.
    Database(IDriver* pOwner, SharedPtr<Root> spRoot);
    ~Database() override;

    data::ISchemaLocator* schemaLocator() override { return _pOwner->schemaLocator(); }
    data::IURIResolver* uriResolver() override { return this; }
    data::IFactory* factory(std::uint32_t nTypeID) override { return _pOwner->factory(nTypeID); }
    SharedPtr<IDriver> share() override { return SharedPtr<Database>(this); }

    bool read(SharedPtr<IDataReader>& spReader, IDataStore* pStore, const WideString& zName) override;
    bool readwrite(SharedPtr<IDataStream>& spStream, IDataStore* pStore, const WideString& zName, bool bCreate,
                   const WideString& zContentType) override;
    bool locate(IDataStore* pStore, const WideString& zName, WideString& zReportedName) override;

    /// The store of an existing part; a part that does not parse is left alone. A missing part is made, with its
    /// folder, when `bLoad` is set (`bCreate` adds nothing to that) and is a silent failure otherwise.
    bool acquireDatastore(SharedPtr<IDataStore>& spStore, const WideString& zURI, const WideString& zPartName,
                          std::uint64_t nSize, bool bCreate, bool bLoad);

    /// Writes the store back if it has changed. With `bDrop` it is then forgotten, unless somebody else holds it.
    bool releaseDatastore(const WideString& zURI, const WideString& zPartName, bool bDrop);

    /// Forgets the store, unless somebody else holds it or it has something left to write.
    void dropDatastore(const WideString& zURI, const WideString& zPartName);

    /// Whether the store is one of this database's.
    bool findDatastore(SharedPtr<IDataStore>& spStore, IDataStore* pStore);

    /// Whether the container's store is.
    bool holds(const IContainer& container) const;

    /// The same for an asset's container, and with a report: that asset was removed, and its path may be a namesake's.
    bool knowsAsset(const IContainer& asset) const;

    /// Whether the part has a store with unwritten changes. It loads nothing.
    bool hasChanges(const WideString& zURI, const WideString& zPartName);

    /// Builds the object of that type on the folder's "core.xml". It still has to be bound. Without `bCreate` and
    /// `bLoad` the part must hold it already, as `checkStoredAsset` asks.
    template <class T>
    bool openAsset(SharedPtr<T>& spAsset, std::uint32_t nTypeID, const WideString& zURI, bool bCreate, bool bLoad)
    {
        spAsset = dynamicCast<T>(_openObject(nTypeID, zURI, bCreate, bLoad));
        return spAsset != nullptr;
    }

    /// What the folder's "core.xml" holds, for a stored asset that must hold an object of its type there.
    enum teStoredAsset {
        eSound,
        eLost,      ///< The part is missing, holds no object or one of another type; reported by the part's name.
        eUnreadable ///< The part does not parse; reported as it was read.
    };
    teStoredAsset checkStoredAsset(std::uint32_t nTypeID, const WideString& zURI);

    /// The bound asset that carries the identifier, among the stores in memory.
    bool findAsset(SharedPtr<IAsset>& spAsset, std::uint32_t nTypeID, const WideString& zIdentifier);

    /// Enters the identifier, or a new one, in the index as that store's. Without a store it only makes a new one.
    core::ZELUUID assignIdentifier(SharedPtr<IDataStore> spStore, const core::ZELUUID* pIdentifier);

    /// Enters any text in the index as that store's identifier. From then on `findAsset` relies on the index alone.
    void indexIdentifier(const SharedPtr<IDataStore>& spStore, const WideString& zIdentifier);

    /// A failure leaves behind neither a new entry nor a new part.
    bool acquireResource(SharedPtr<IDataResource>& spResource, const ResourceRequest& request);

    /// Whether the resource of that tag may keep its bytes under that name, which from then on no other tag may.
    bool claimPart(IContainer& connections, const WideString& zTag, const WideString& zName);

    /// False, without a report, when there is no such part.
    bool removePart(const WideString& zURI, const WideString& zName);

    /// Removes the folder with all below it, and forgets their stores.
    bool removeAsset(const WideString& zURI);

    /// Writes every changed store back to its part, up to the first that fails.
    bool commit();

    /// Forgets the stores that nobody else holds and that have nothing left to write.
    void flush();

    /// Starts over for another package. False without a root.
    bool reset(SharedPtr<Root> spRoot);

    /// Lets go of the root and of all stores, without writing them.
    void clear();

    /// Empty once cleared.
    SharedPtr<Root> root() const;

    /// The package that assets are bound to; the link is weak.
    WeakPtr<IPackage> owningPackage() const;
    void owningPackage(const SharedPtr<IPackage>& spPackage);

    /// Takes a share of whatever owns the owner, for the objects that outlive the package.
    void keepAlive(SharedPtr<IDriver> spOwner) { _spOwnerShare = std::move(spOwner); }

    /// Held while an asset gains or loses an entry, a store or a folder. Taken before any store's guard.
    Mutex& editMutex() { return _editMutex; }

private:
    struct _SourceSets;

    SharedPtr<IDataStore> _mapStore(const WideString& zURI, const SharedPtr<Part>& spPart, std::uint64_t nSize);
    bool _loadStore(const MappedStore& mapped);
    SharedPtr<Part> _findPart(const WideString& zURI, const WideString& zPartName) const;
    SharedPtr<Part> _findOrCreatePart(const WideString& zURI, const WideString& zPartName);
    SharedPtr<Part> _createPart(zel::logical::package::Folder& folder, const WideString& zName,
                                const WideString& zContentType, bool bInMemory);
    SharedPtr<zel::logical::package::Folder> _findFolder(const WideString& zURI) const;
    SharedPtr<Part> _resolve(IDataStore* pStore, const WideString& zName, bool bCreate, const WideString& zContentType);
    SharedPtr<data::IType> _openObject(std::uint32_t nTypeID, const WideString& zURI, bool bCreate, bool bLoad);
    SharedPtr<data::IType> _buildObject(std::uint32_t nTypeID, const SharedPtr<IDataStore>& spStore);
    SharedPtr<IDataStore> _storeWithIdentifier(const WideString& zIdentifier);
    bool _openResource(SharedPtr<IDataResource>& spResource, const ResourceRequest& request, IContainer& connections,
                       zel::logical::package::Folder& folder);

    IDriver* const _pOwner;
    SharedPtr<IDriver> _spOwnerShare;
    std::unique_ptr<_SourceSets> _pSourceSets;
    const std::unique_ptr<StoreTable> _pStores;
    /// Guards no member: it makes an edit of an asset's connections one step. A connections object holds it through
    /// `std::unique_lock`, which the thread-safety analysis cannot see.
    Mutex _editMutex;

    mutable Mutex _linksMutex;
    SharedPtr<Root> _spRoot ZEL_GUARDED_BY(_linksMutex);
    WeakPtr<IPackage> _wpPackage ZEL_GUARDED_BY(_linksMutex);
};

} // namespace veltrix::platform::package::services::infrastructure
