#pragma once

#include <veltrix/package/services/IStorageService.h>
#include <veltrix/package/services/ServiceBase.h>

namespace veltrix::platform::package::services::infrastructure {

/// The library's storage service. Afterwards a package lets go of the data of every asset that nobody holds.
class ZEL_API StorageService : public IStorageService, public ServiceBase, public PooledObject {
public:
    StorageService(const IServiceBroker& broker, IServiceFactory& factory, SharedPtr<IStorageServiceHooks> spHooks = {})
        : ServiceBase(broker, factory), _spHooks(std::move(spHooks))
    {}

    bool save(SharedPtr<IPackage> spPackage, SharedPtr<ILocator> spLocator) override;
    bool update(SharedPtr<IPackage> spPackage) override;

private:
    SharedPtr<IStorageServiceHooks> _spHooks;
};

} // namespace veltrix::platform::package::services::infrastructure
