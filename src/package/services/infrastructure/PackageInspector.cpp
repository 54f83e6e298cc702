#include <veltrix/package/services/infrastructure/PackageInspector.h>

#include <iostream>
#include <utility>

namespace veltrix::platform::package::services::infrastructure {

void NotificationServiceCallback::notify()
{
    std::cout << "Detected Change!" << std::endl;
}

bool PackageInspector::inspect(ILocator* pLocator)
{
    if (!pLocator || !_record(pLocator->location(), pLocator->fingerprint()))
        return false;
    if (_pCallback)
        _pCallback->notify();
    return true;
}

bool PackageInspector::_record(const WideString& zLocation, const WideString& zFingerprint)
{
    const Mutex::ScopedLock lock(_mutex);
    WideString& zLast = _fingerprints.try_emplace(zLocation, zFingerprint).first->second;
    return std::exchange(zLast, zFingerprint) != zFingerprint;
}

} // namespace veltrix::platform::package::services::infrastructure
