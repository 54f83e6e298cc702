#pragma once

#include <zel/client/FileLocator.h>
#include <zel/design/services/ClientServices.h>
#include <zel/design/services/LogicalPackageService.h>
#include <zel/design/services/ServiceBase.h>

// The services that keep design packages in ZIP files. They are registered together, and their locators are
// `FileLocator`s. A file that is damaged, or cannot be read or written, is an `IOException`.
namespace zel::client {

/// Supplies `ZipRoot`s.
class ZEL_CLIENT_API ZipLogicalPackageService : public LogicalPackageService {
public:
    SharedPtr<logical::package::Root> createRoot() const override;
};

/// Indexes a file's components and its thumbnail, and leaves the rest to first touch. A load replaces whatever the
/// package held; one that fails changes nothing.
class ZEL_CLIENT_API ZipLoadingService : public IDesignPackageLoadingService, public ServiceBase {
public:
    explicit ZipLoadingService(DesignPackageServiceBroker* pBroker) : ServiceBase(pBroker) {}

    void loadPackage(IDesignPackage* pIPackage, void* pContext) override;

    /// Without semantics the package gets the default ones.
    ZEL_NODISCARD IDesignPackage* loadPackage(const package::Locator* pLocator,
                                              const package::Semantics* pSemantics) override;

    void unloadPackage(IDesignPackage* pIPackage, void* pContext) override;
};

/// Replaces a file as a whole or not at all. A package that is not loaded is never written: that would empty its file.
class ZEL_CLIENT_API ZipStorageService : public IDesignPackageStorageService {
public:
    /// A package that is not bound yet is then bound to the file; one that is stays bound where it was.
    /// Without a locator this is `updatePackage`.
    void savePackage(IDesignPackage* pIPackage, const package::Locator* pLocator) override;

    /// Throws `IllegalStateException` for a package that is not bound.
    void updatePackage(IDesignPackage* pIPackage) override;
};

} // namespace zel::client
