#pragma once

#include <veltrix/core/reporting/Report.h>
#include <veltrix/core/thread/Mutex.h>
#include <veltrix/core/thread/SpinLock.h>
#include <veltrix/data/metadata/ISchemaLocator.h>
#include <zel/design/IDesignFolder.h>
#include <zel/design/IDesignResource.h>

#include <map>
#include <memory>
#include <unordered_map>

namespace zel {
class DesignPackage;
}

namespace veltrix::platform::package::driver {

/// The data stores that were parsed from resources of design assets. A store's users are the holders of its shared
/// pointer, which every container and property is. An asset's stores leave the registry when the asset or its package
/// goes, and live on in memory for whoever still uses them. Safe on any thread.
class ZEL_API DriverRegistry : public DefaultCounterImp<ICounter> {
    struct PackageGroup;

public:
    /// The component or segment that a store belongs to, lent for one call: its package does not close while this
    /// lives, and waits for it. Empty when the store is not mapped or its package is closing. One thread's.
    class AssetUse {
    public:
        AssetUse(DriverRegistry& registry, const data::IDataStore* pStore);
        AssetUse(const AssetUse&) = delete;
        AssetUse& operator=(const AssetUse&) = delete;
        ~AssetUse();

        explicit operator bool() const { return _spFolder != nullptr; }
        zel::IDesignFolder* operator->() const { return _spFolder.get(); }

    private:
        /// Lets what the call reports reach a receiver only once the use has ended, so that the receiver may close the
        /// package on this thread.
        const core::report::Held _held;
        DriverRegistry& _registry;
        PackageGroup* _pPackage = nullptr;
        SharedPtr<zel::IDesignFolder> _spFolder;
    };

    static DriverRegistry& instance();

    /// The store of the asset's resource of that name, which is created when missing. Empty when the resource cannot be
    /// made or read; the next call tries again.
    SharedPtr<data::IDataStore> mapStore(zel::IDesignAsset& asset, const WideString& zPartName,
                                         const data::ISchemaLocator* pLocator);

    /// The same for the asset that another store belongs to; empty when that store is not mapped.
    SharedPtr<data::IDataStore> mapStoreBeside(const data::IDataStore* pStore, const WideString& zPartName,
                                               const data::ISchemaLocator* pLocator);

    /// The component or segment that the store belongs to.
    AssetUse designAssetOf(const data::IDataStore* pStore) { return AssetUse(*this, pStore); }

    /// Writes the changed stores of the asset that this one belongs to. False when it is not mapped, or when one of
    /// the asset's resources could not be read or written: that one keeps its bytes, and the others are written.
    bool commitAsset(const data::IDataStore* pStore);

    /// Drops the assets none of whose stores has a user. True when some remain.
    bool cleanup();

private:
    class PackageWatch;

    struct Entry {
        std::unique_ptr<zel::IDesignResource> pResource;
        SharedPtr<data::IDataStore> spStore; ///< Empty while the resource does not parse.
    };

    struct AssetGroup {
        SharedPtr<zel::IDesignAsset> spAsset;
        std::map<WideString, Entry> parts;
        PackageGroup* pPackage = nullptr;
    };

    struct PackageGroup {
        std::map<WideString, AssetGroup> assets; ///< By asset URI.
        unsigned nUses = 0;                      ///< The `AssetUse` objects that lend its assets.
        bool bClosing = false;                   ///< Its stores are no longer handed out.
    };

    AssetGroup* _groupOf(zel::IDesignAsset& asset) ZEL_REQUIRES(_mutex);
    /// Null also while the package closes.
    AssetGroup* _groupOf(const data::IDataStore* pStore) ZEL_REQUIRES(_mutex);
    SharedPtr<data::IDataStore> _map(AssetGroup* pGroup, const WideString& zPartName,
                                     const data::ISchemaLocator* pLocator) ZEL_REQUIRES(_mutex);

    /// False when the resource has a store with changes that cannot be written.
    bool _commitPart(zel::IDesignResource& resource);
    /// Whether a destroyed resource of the asset's typed view had a store with changes that nothing can write now.
    bool _holdsLostChanges(zel::IDesignAsset& asset);
    void _dropDestroyedParts(AssetGroup& group) ZEL_REQUIRES(_mutex);
    void _unindex(const AssetGroup& group) ZEL_REQUIRES(_mutex);
    void _forgetAsset(const zel::DesignPackage* pPackage, const WideString& zURI);
    void _forgetPackage(const zel::DesignPackage* pPackage);

    Mutex _mutex;
    /// Counts the uses that end while their package is closing, which the close waits for.
    core::thread::ChangeCount _closingUseEnds;
    std::map<const zel::DesignPackage*, PackageGroup> _packages ZEL_GUARDED_BY(_mutex);
    std::unordered_map<const data::IDataStore*, AssetGroup*> _stores ZEL_GUARDED_BY(_mutex);
};

} // namespace veltrix::platform::package::driver
