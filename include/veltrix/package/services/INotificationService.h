#pragma once

#include <veltrix/package/Types.h>

namespace veltrix::platform::package::services {

/// Looks at packages for the notification service, on its monitor's thread.
class ZEL_API IInspector {
public:
    virtual ~IInspector() = default;

    /// Whether the package has changed.
    virtual bool inspect(ILocator* pLocator) = 0;
};

/// What an inspector calls when it has found a change.
class ZEL_API INotificationServiceCallback {
public:
    virtual ~INotificationServiceCallback() = default;
    virtual void notify() = 0;
};

/// Watches packages: at intervals a monitor shows every locator to every inspector, and then each paired locator to its
/// inspector. An inspector's exception is reported and the pass goes on.
///
/// Inspectors and locators stay the caller's. One may be deleted as soon as the call that removed it, or `stop`, has
/// returned. Every operation is safe on any thread, including the monitor's.
class ZEL_API INotificationService {
public:
    /// Stops the monitor.
    virtual ~INotificationService() = default;

    /// Does nothing while the monitor runs.
    virtual void start() = 0;

    /// Waits for the inspection under way, unless called from within it. No other follows.
    virtual void stop() = 0;

    virtual void addLocator(ILocator* pLocator) = 0;
    virtual void addInspector(IInspector* pInspector) = 0;

    /// Removes every occurrence that `addLocator` added. Pairs stay.
    virtual void removeLocator(ILocator* pLocator) = 0;

    /// Removes all inspectors, locators and pairs.
    virtual void clearInspection() = 0;

    /// An inspector that is paired already keeps its locator.
    virtual void addInspectorLocator(IInspector* pInspector, ILocator* pLocator) = 0;

    /// The pause between two passes, 200 unless set. It takes effect at the next start.
    virtual void setInterval(unsigned nMilliseconds) = 0;
};

} // namespace veltrix::platform::package::services
