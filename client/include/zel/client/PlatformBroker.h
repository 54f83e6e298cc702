#pragma once

#include <veltrix/core/memory/Ownership.h>
#include <veltrix/core/thread/Mutex.h>
#include <veltrix/package/services/infrastructure/ServiceBroker.h>
#include <zel/client/FileAccess.h>
#include <zel/client/FileLocator.h>

#include <utility>
#include <vector>

namespace zel::client {

namespace platform = veltrix::platform::package;

/// What a client may choose about its platform services.
struct PlatformOptions {
    /// Where packages get their cache containers, anew with every load, save and update. Without it they get none.
    WideString zCachePath = {};
    SharedPtr<platform::services::ILoadingServiceHooks> spLoadingHooks = {};
    SharedPtr<platform::services::IStorageServiceHooks> spStorageHooks = {};
    SharedPtr<FileAccess> spFileAccess = makeShared<FileAccess>();
};

/// Makes logical package services that keep platform packages in ZIP files. A package is loaded for writing when its
/// capabilities include `Semantics::eReadWrite`, and `update` writes to the file that it is bound to.
class ZEL_CLIENT_API ZipServiceFactory : public platform::services::IServiceFactory {
public:
    /// With `bCaching`, a package gets the cache container of its file from the broker's caching service.
    explicit ZipServiceFactory(bool bCaching = false, SharedPtr<FileAccess> spFileAccess = makeShared<FileAccess>())
        : _bCaching(bCaching), _spFileAccess(std::move(spFileAccess))
    {}

    SharedPtr<platform::services::ServiceBase> create(const platform::services::IServiceBroker& broker) override;

    /// A package saved to a new place gets the cache container of that place once it is bound there, which the
    /// broker's loading service tells of: `PlatformBroker`'s does. Safe on any thread.
    void bound(const platform::services::IServiceBroker& broker, const SharedPtr<platform::ILocator>& spLocator,
               bool bBound);

private:
    class PackageService;

    void _saved(const SharedPtr<platform::IPackage>& spPackage, const SharedPtr<platform::ILocator>& spLocator);

    bool _bCaching;
    SharedPtr<FileAccess> _spFileAccess;

    /// The packages saved to a new place, which wait to be bound to it.
    using SavedPackage = std::pair<SharedPtr<platform::ILocator>, WeakPtr<platform::IPackage>>;
    Mutex _savedMutex;
    std::vector<SavedPackage> _savedPackages ZEL_GUARDED_BY(_savedMutex);
};

/// A broker for packages in ZIP files, with all four services registered. It owns its factory and creators, so a
/// package may outlive the caller's pointer to it. Make it with `makeShared`.
class ZEL_CLIENT_API PlatformBroker final : private ZipServiceFactory, public platform::ServiceBroker {
public:
    explicit PlatformBroker(const PlatformOptions& options = {});

private:
    core::memory::PtrVector<platform::services::IServiceCreator> _creators;
};

} // namespace zel::client
