#pragma once

#include <veltrix/package/services/INotificationService.h>
#include <veltrix/package/services/ServiceBase.h>

namespace veltrix::platform::package::services::infrastructure {

/// The library's notification service. Its monitor has a thread of its own, and takes none from the pool.
class ZEL_API NotificationService : public INotificationService, public ServiceBase, public PooledObject {
public:
    NotificationService(const IServiceBroker& broker, IServiceFactory& factory);
    ~NotificationService() override;

    void start() override;
    void stop() override;
    void addLocator(ILocator* pLocator) override;
    void addInspector(IInspector* pInspector) override;
    void removeLocator(ILocator* pLocator) override;
    void clearInspection() override;
    void addInspectorLocator(IInspector* pInspector, ILocator* pLocator) override;
    void setInterval(unsigned nMilliseconds) override;

private:
    struct _State;
    class _MonitorTask;

    /// Shared with the monitor, which outlives a service that is destroyed from within an inspection.
    const SharedPtr<_State> _spState;
};

} // namespace veltrix::platform::package::services::infrastructure
