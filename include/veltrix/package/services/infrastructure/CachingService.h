#pragma once

#include <veltrix/package/services/ICachingService.h>
#include <veltrix/package/services/ServiceBase.h>

namespace veltrix::platform::package::services::infrastructure {

/// The library's caching service. It starts without a cache path.
class ZEL_API CachingService : public ICachingService, public ServiceBase, public PooledObject {
public:
    CachingService(const IServiceBroker& broker, IServiceFactory& factory) : ServiceBase(broker, factory) {}

    void setCachePath(const WideString& zPath) override { _zCachePath = zPath; }
    CacheContainer* createCacheContainer(SharedPtr<ILocator> spLocator) override;

private:
    WideString _zCachePath;
};

} // namespace veltrix::platform::package::services::infrastructure
