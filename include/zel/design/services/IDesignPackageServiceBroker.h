#pragma once

#include <zel/design/services/ClientServices.h>

namespace zel {

class IAsynchronousServiceBroker;
class IDesignAssetService;
class IDesignComponentService;
class IDesignMetadataService;
class IDesignReferenceService;
class IDesignResourceService;
class IDesignSecurityService;
class IDesignSegmentService;

/// Makes design packages and hands out the services that work on them. A request answers null when no such service is
/// registered; what it answers is not the caller's to delete.
class ZEL_API IDesignPackageServiceBroker {
public:
    virtual ~IDesignPackageServiceBroker() = default;

    /// A new, empty package that owns the semantics. The caller deletes it, before the broker.
    ZEL_NODISCARD virtual IDesignPackage* createDesignPackage(package::Semantics* pSemantics) = 0;

    virtual IDesignPackageBindingService* requestBindingService() = 0;
    virtual IDesignPackageLoadingService* requestLoadingService() = 0;
    virtual IDesignPackageStorageService* requestStorageService() = 0;
    virtual IDesignComponentService* requestComponentService() = 0;
    virtual IDesignResourceService* requestResourceService() = 0;
    virtual IDesignReferenceService* requestReferenceService() = 0;
    virtual IDesignMetadataService* requestMetadataService() = 0;
    virtual IDesignSegmentService* requestSegmentService() = 0;

    /// Never null: throws `NotImplementedException` when none is registered.
    virtual IDesignSecurityService* requestSecurityService() = 0;

    virtual IDesignAssetService* requestAssetService() = 0;
    virtual IDesignNotificationService* requestNotificationService() = 0;
    virtual IDesignCachingService* requestCachingService() = 0;

    /// Needs no registration, and is the same object on every call.
    virtual IAsynchronousServiceBroker* requestAsynchronousServiceBroker() = 0;
};

} // namespace zel
