#pragma once

#include <veltrix/core/thread/Mutex.h>
#include <veltrix/package/services/INotificationService.h>

#include <map>

namespace veltrix::platform::package::services::infrastructure {

/// Prints the line "Detected Change!" to standard output. Derive from it to do something else.
class ZEL_API NotificationServiceCallback : public INotificationServiceCallback {
public:
    void notify() override;
};

/// Finds a change when a location's fingerprint differs from the one it saw last, so never at first sight.
/// Safe on any thread.
class ZEL_API PackageInspector : public IInspector {
public:
    /// The callback, which may be null, stays the caller's.
    explicit PackageInspector(INotificationServiceCallback* pCallback) : _pCallback(pCallback) {}

    bool inspect(ILocator* pLocator) override;

private:
    bool _record(const WideString& zLocation, const WideString& zFingerprint);

    Mutex _mutex;
    std::map<WideString, WideString> _fingerprints ZEL_GUARDED_BY(_mutex);
    INotificationServiceCallback* _pCallback;
};

} // namespace veltrix::platform::package::services::infrastructure
