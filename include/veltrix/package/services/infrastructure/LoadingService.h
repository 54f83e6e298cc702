#pragma once

#include <veltrix/package/services/ILoadingService.h>
#include <veltrix/package/services/ServiceBase.h>

namespace veltrix::platform::package::services::infrastructure {

/// The library's loading service. Its broker must be a `ServiceBroker`.
class ZEL_API LoadingService : public ILoadingService, public ServiceBase, public PooledObject {
public:
    LoadingService(const IServiceBroker& broker, IServiceFactory& factory, SharedPtr<ILoadingServiceHooks> spHooks = {})
        : ServiceBase(broker, factory), _spHooks(std::move(spHooks))
    {}

    bool load(SharedPtr<IPackage>& spPackage, SharedPtr<ILocator> spLocator, const Semantics& semantics) override;
    bool bind(SharedPtr<BindingToken>& spToken, SharedPtr<ILocator> spLocator, const Semantics& semantics) override;
    bool unload(SharedPtr<IPackage> spPackage) override;
    bool fetchResource(SharedPtr<IDataAsset> spAsset, const WideString& zTag,
                       WeakPtr<IResourceFetchClient> wpClient) override;

private:
    SharedPtr<ILoadingServiceHooks> _spHooks;
};

} // namespace veltrix::platform::package::services::infrastructure
