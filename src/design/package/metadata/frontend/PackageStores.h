#pragma once

#include "design/package/metadata/frontend/MappedStore.h"

#include <veltrix/core/thread/Mutex.h>
#include <zel/design/infrastructure/DriverAttachment.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace zel::data {

/// The mapped metadata of one package, which lasts as long as the package's driver and follows its assets.
/// Callers hold the registry's lock; the driver's events take it themselves.
class PackageStores final : public infrastructure::DriverAttachment {
public:
    using Stores = std::unordered_map<WideString, std::unique_ptr<MappedStore>>;

    explicit PackageStores(IDesignPackage& package) : _package(package) {}
    ~PackageStores() override;

    /// The registry's one lock, for all packages. It comes before any store's guard.
    static Mutex::HandedLock lock();

    /// Those that have mapped anything since they were last cleared.
    static std::vector<PackageStores*> all();

    /// Those of an element's package; an IllegalStateException when the element is gone.
    static PackageStores& of(const infrastructure::AbstractBoundary& element);

    IDesignPackage& package() const { return _package; }

    /// By the URI of their parts.
    Stores& stores() { return _stores; }

    /// Null unless it is mapped, and for this asset.
    MappedStore* find(const MetadataPart& place) { return find(place.URI(), place.ownerURI()); }
    MappedStore* find(const WideString& zURI, const WideString& zOwnerURI);

    /// Maps the part, making it if need be. Null for an asset that is in no folder.
    MappedStore* map(const MetadataPart& place);

    /// Drops all stores. False when there was none since the last time.
    bool clear();

    void beforeMove(IDesignAsset& source) override;
    void afterMove(IDesignAsset& source, IDesignAsset& copy) override;
    void beforeDestroy(IDesignAsset& asset) override;
    void beforeClose() override;
    void beforeSave(infrastructure::Asset& asset) override;

private:
    MappedStore& _add(const MetadataPart& place, std::unique_ptr<MappedStore> pStore);

    IDesignPackage& _package;
    /// What the documents that its stores were read from cost together.
    std::uint64_t _nCost = 0;
    Stores _stores;
};

} // namespace zel::data
