#pragma once

#include <veltrix/package/services/ICachingService.h>
#include <veltrix/package/services/ILoadingService.h>
#include <veltrix/package/services/INotificationService.h>
#include <veltrix/package/services/IStorageService.h>
#include <veltrix/package/services/ServiceBase.h>

namespace veltrix::platform::package::services {

namespace infrastructure {
class PlatformDataService;
}

/// The entry to the platform layer. Register the creators before threads share the broker.
class ZEL_API IServiceBroker {
public:
    virtual ~IServiceBroker() = default;

    /// Makes a new, empty package. It needs no creator.
    virtual bool open(SharedPtr<IPackage>& spPackage, const Semantics& semantics) = 0;

    virtual infrastructure::PlatformDataService& dataService() = 0;

    /// Every request makes a new service. Without a creator it is reported, and the pointer is left as it was.
    /// @{
    virtual bool requestLoadingService(SharedPtr<ILoadingService>& spService) const = 0;
    virtual bool requestStorageService(SharedPtr<IStorageService>& spService) const = 0;
    virtual bool requestCachingService(SharedPtr<ICachingService>& spService) const = 0;
    virtual bool requestNotificationService(SharedPtr<INotificationService>& spService) const = 0;
    /// @}

    /// A creator stays the caller's, and must live as long as it is registered.
    /// @{
    virtual void registerLoadingService(IServiceCreator* pCreator) = 0;
    virtual void registerStorageService(IServiceCreator* pCreator) = 0;
    virtual void registerCachingService(IServiceCreator* pCreator) = 0;
    virtual void registerNotificationService(IServiceCreator* pCreator) = 0;
    /// @}
};

} // namespace veltrix::platform::package::services
