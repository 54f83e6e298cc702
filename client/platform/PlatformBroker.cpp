#include <veltrix/package/services/infrastructure/CachingService.h>
#include <veltrix/package/services/infrastructure/LoadingService.h>
#include <veltrix/package/services/infrastructure/NotificationService.h>
#include <veltrix/package/services/infrastructure/StorageService.h>
#include <zel/client/PlatformBroker.h>

namespace zel::client {
namespace {

using namespace platform::services;
using namespace platform::services::infrastructure;
using platform::BindingToken;
using platform::ILocator;
using platform::Semantics;

template <class Make>
class Creator final : public IServiceCreator {
public:
    explicit Creator(Make make) : _make(std::move(make)) {}

    SharedPtr<platform::services::ServiceBase> create(const IServiceBroker& broker) override { return _make(broker); }

private:
    Make _make;
};

/// Tells the factory of every binding, so that a package saved to a new place gets that place's cache container.
class BindingLoadingService final : public LoadingService {
public:
    BindingLoadingService(const IServiceBroker& broker, ZipServiceFactory& factory,
                          SharedPtr<ILoadingServiceHooks> spHooks)
        : LoadingService(broker, factory, std::move(spHooks)), _factory(factory)
    {}

    bool bind(SharedPtr<BindingToken>& spToken, SharedPtr<ILocator> spLocator, const Semantics& semantics) override
    {
        const bool bBound = LoadingService::bind(spToken, spLocator, semantics);
        _factory.bound(_broker, spLocator, bBound);
        return bBound;
    }

private:
    ZipServiceFactory& _factory;
};

} // namespace

PlatformBroker::PlatformBroker(const PlatformOptions& options)
    : ZipServiceFactory(!options.zCachePath.isEmpty(), options.spFileAccess),
      ServiceBroker(static_cast<IServiceFactory&>(*this))
{
    IServiceFactory& factory = *this;
    const auto creator = [this]<class Make>(Make make) {
        return _creators.emplace_back(std::make_unique<Creator<Make>>(std::move(make))).get();
    };

    ZipServiceFactory& zipFactory = *this;
    registerLoadingService(creator([&zipFactory, spHooks = options.spLoadingHooks](const IServiceBroker& broker) {
        return makeShared<BindingLoadingService>(broker, zipFactory, spHooks);
    }));
    registerStorageService(creator([&factory, spHooks = options.spStorageHooks](const IServiceBroker& broker) {
        return makeShared<StorageService>(broker, factory, spHooks);
    }));
    registerCachingService(creator([&factory, zCachePath = options.zCachePath](const IServiceBroker& broker) {
        auto spService = makeShared<CachingService>(broker, factory);
        spService->setCachePath(zCachePath);
        return spService;
    }));
    registerNotificationService(
        creator([&factory](const IServiceBroker& broker) { return makeShared<NotificationService>(broker, factory); }));
}

} // namespace zel::client
