#pragma once

#include <veltrix/core/storage/cache/CacheContainer.h>
#include <veltrix/package/Types.h>

namespace veltrix::platform::package::services {

/// Keeps a directory in which packages can be cached.
class ZEL_API ICachingService {
public:
    virtual ~ICachingService() = default;

    /// Whether the location is an HTTP or FTP URL or a network path.
    static bool IsPackageRemote(SharedPtr<ILocator> spLocator);

    virtual void setCachePath(const WideString& zPath) = 0;

    /// The locator's entry, made or brought up to date, for the caller to delete. Null on failure, and while there is
    /// no cache path.
    virtual CacheContainer* createCacheContainer(SharedPtr<ILocator> spLocator) = 0;
};

} // namespace veltrix::platform::package::services
