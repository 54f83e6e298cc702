#pragma once

#include <zel/design/services/ServiceTypes.h>

// The services that a client implements. The library never touches a container file itself.
namespace zel {

/// Fills design packages from storage. Failures are exceptions.
class ZEL_API IDesignPackageLoadingService {
public:
    virtual ~IDesignPackageLoadingService() = default;

    /// Loads a package from where its binding token says. The context is the client's own; the package passes null.
    virtual void loadPackage(IDesignPackage* pPackage, void* pContext) = 0;

    /// Makes a package, binds it to the place and loads it. The caller owns the result and keeps both arguments.
    ZEL_NODISCARD virtual IDesignPackage* loadPackage(const package::Locator* pLocator,
                                                      const package::Semantics* pSemantics) = 0;

    /// Drops the contents, saved or not. The package stays bound and can be loaded again.
    virtual void unloadPackage(IDesignPackage* pPackage, void* pContext) = 0;
};

/// Writes design packages to storage, after calling `PackageDriver::prepare`. Failures are exceptions.
class ZEL_API IDesignPackageStorageService {
public:
    virtual ~IDesignPackageStorageService() = default;

    /// Writes the whole package to the given place. The caller keeps the locator.
    virtual void savePackage(IDesignPackage* pPackage, const package::Locator* pLocator) = 0;

    /// Writes the package back to where it is bound.
    virtual void updatePackage(IDesignPackage* pPackage) = 0;
};

/// The base of a client's service that binds packages to places. The broker only keeps it and hands it out.
class ZEL_API IDesignPackageBindingService {
public:
    virtual ~IDesignPackageBindingService() = default;
};

/// The base of a client's service that watches stored packages. The broker only keeps it and hands it out.
class ZEL_API IDesignNotificationService {
public:
    virtual ~IDesignNotificationService() = default;
};

/// The base of a client's service that caches stored packages. The broker only keeps it and hands it out.
class ZEL_API IDesignCachingService {
public:
    virtual ~IDesignCachingService() = default;
};

} // namespace zel
