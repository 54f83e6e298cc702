#pragma once

#include <veltrix/package/services/IServiceBroker.h>
#include <veltrix/package/services/infrastructure/LogicalPackageService.h>
#include <veltrix/package/services/infrastructure/PlatformDataService.h>

namespace veltrix::platform::package::services::infrastructure {

/// The library's broker. Always hold it in a `SharedPtr`: each of its packages takes a share of it.
class ZEL_API ServiceBroker : public IServiceBroker, public DefaultCounterImp<ICounter>, public PooledObject {
public:
    /// The factory stays the caller's, and must outlive the broker.
    explicit ServiceBroker(IServiceFactory& factory);

    bool open(SharedPtr<IPackage>& spPackage, const Semantics& semantics) override;
    PlatformDataService& dataService() override { return _dataService; }

    bool requestLoadingService(SharedPtr<ILoadingService>& spService) const override;
    bool requestStorageService(SharedPtr<IStorageService>& spService) const override;
    bool requestCachingService(SharedPtr<ICachingService>& spService) const override;
    bool requestNotificationService(SharedPtr<INotificationService>& spService) const override;

    void registerLoadingService(IServiceCreator* pCreator) override { _pLoadingCreator = pCreator; }
    void registerStorageService(IServiceCreator* pCreator) override { _pStorageCreator = pCreator; }
    void registerCachingService(IServiceCreator* pCreator) override { _pCachingCreator = pCreator; }
    void registerNotificationService(IServiceCreator* pCreator) override { _pNotificationCreator = pCreator; }

    /// A new one on every call. Empty when the factory makes none, or a service of another class.
    SharedPtr<LogicalPackageService> requestLogicalPackageService() const;

    /// Builds a package over a new root, or over the stored package that the token names. For loading services.
    bool _openPackage(SharedPtr<IPackage>& spPackage, SharedPtr<BindingToken> spToken, bool bNew);

private:
    SharedPtr<Root> _openRoot(const SharedPtr<BindingToken>& spToken, bool bNew) const;

    PlatformDataService _dataService;
    IServiceFactory& _factory;
    IServiceCreator* _pLoadingCreator = nullptr;
    IServiceCreator* _pStorageCreator = nullptr;
    IServiceCreator* _pCachingCreator = nullptr;
    IServiceCreator* _pNotificationCreator = nullptr;
};

} // namespace veltrix::platform::package::services::infrastructure
