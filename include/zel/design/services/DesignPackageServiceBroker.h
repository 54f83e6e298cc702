#pragma once

#include <zel/design/metadata/MetadataSettings.h>
#include <zel/design/services/IDesignPackageServiceBroker.h>

#include <memory>

namespace zel {

class LogicalPackageService;

/// The registry of the services that carry out every operation on a family of design packages. Register the services
/// first; after that the broker is safe on any thread. It must outlive its packages and all objects taken from them.
class ZEL_API DesignPackageServiceBroker : public IDesignPackageServiceBroker {
public:
    DesignPackageServiceBroker();
    ~DesignPackageServiceBroker() override;

    DesignPackageServiceBroker(const DesignPackageServiceBroker&) = delete;
    DesignPackageServiceBroker& operator=(const DesignPackageServiceBroker&) = delete;

    /// @name Registration
    /// Each call replaces the service of its kind, and null leaves none. The broker deletes a service registered with
    /// `bOwn` when it is replaced or the broker goes. A service derived from `ServiceBase` is pointed at this broker.
    /// @{
    void registerLoadingService(IDesignPackageLoadingService* pService, bool bOwn);
    void registerStorageService(IDesignPackageStorageService* pService, bool bOwn);
    void registerBindingService(IDesignPackageBindingService* pService, bool bOwn);
    void registerComponentService(IDesignComponentService* pService, bool bOwn);
    void registerMetadataService(IDesignMetadataService* pService, bool bOwn);
    void registerResourceService(IDesignResourceService* pService, bool bOwn);
    void registerReferenceService(IDesignReferenceService* pService, bool bOwn);
    void registerAssetService(IDesignAssetService* pService, bool bOwn);
    void registerSegmentService(IDesignSegmentService* pService, bool bOwn);
    void registerSecurityService(IDesignSecurityService* pService, bool bOwn);
    void registerLogicalPackageService(LogicalPackageService* pService, bool bOwn);
    void registerNotificationService(IDesignNotificationService* pService, bool bOwn);
    void registerCachingService(IDesignCachingService* pService, bool bOwn);
    /// @}

    /// @name Metadata
    /// What reading the metadata of this broker's packages may reach and cost. Set it, like the services, first.
    /// @{
    void metadataSettings(MetadataSettings settings);
    const MetadataSettings& metadataSettings() const;
    /// @}

    ZEL_NODISCARD IDesignPackage* createDesignPackage(package::Semantics* pSemantics) override;

    /// A package whose logical root is not open yet: bind it and call `load`. Ownership as for `createDesignPackage`.
    ZEL_NODISCARD IDesignPackage* createDesignPackageForLoad(package::Semantics* pSemantics);

    IDesignPackageBindingService* requestBindingService() override;
    IDesignPackageLoadingService* requestLoadingService() override;
    IDesignPackageStorageService* requestStorageService() override;
    IDesignComponentService* requestComponentService() override;
    IDesignResourceService* requestResourceService() override;
    IDesignReferenceService* requestReferenceService() override;
    IDesignMetadataService* requestMetadataService() override;
    IDesignSegmentService* requestSegmentService() override;
    IDesignSecurityService* requestSecurityService() override;
    IDesignAssetService* requestAssetService() override;
    IDesignNotificationService* requestNotificationService() override;
    IDesignCachingService* requestCachingService() override;
    IAsynchronousServiceBroker* requestAsynchronousServiceBroker() override;

    /// Throws `IllegalStateException` when none is registered.
    LogicalPackageService& requestLogicalPackageService();

private:
    struct Slots;

    std::unique_ptr<DesignPackage> _createPackage(package::Semantics* pSemantics);

    std::unique_ptr<Slots> _pSlots;
};

} // namespace zel
