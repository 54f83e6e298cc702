#include <veltrix/package/services/infrastructure/CachingService.h>
#include <veltrix/package/services/infrastructure/LoadingService.h>
#include <veltrix/package/services/infrastructure/NotificationService.h>
#include <veltrix/package/services/infrastructure/StorageService.h>
#include <zel/client/PlatformBroker.h>

namespace zel::client {
namespace {

using namespace platform::services;
using namespace platform::services::infrastructure;

template <class Make>
class Creator final : public IServiceCreator {
public:
    explicit Creator(Make make) : _make(std::move(make)) {}

    SharedPtr<platform::services::ServiceBase> create(const IServiceBroker& broker) override { return _make(broker); }

private:
    Make _make;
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

    registerLoadingService(creator([&factory, spHooks = options.spLoadingHooks](const IServiceBroker& broker) {
        return makeShared<LoadingService>(broker, factory, spHooks);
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
