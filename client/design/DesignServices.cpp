/*
 * Assembles a broker whose packages live in ZIP files, and offers short functions that create,
 * load and save designs through its services. The broker comes first, as creating and loading both
 * need it; the packages come back as owning pointers.
 */
#include <veltrix/core/memory/Ownership.h>
#include <zel/client/DesignServices.h>
#include <zel/client/ZipDesignServices.h>
#include <zel/design/Semantics.h>
#include <zel/design/services/DesignAssetService.h>
#include <zel/design/services/DesignComponentService.h>
#include <zel/design/services/DesignMetadataService.h>
#include <zel/design/services/DesignReferenceService.h>
#include <zel/design/services/DesignResourceService.h>
#include <zel/design/services/DesignSecurityService.h>
#include <zel/design/services/DesignSegmentService.h>
#include <zel/design/services/ServiceLookup.h>

namespace zel::client {

std::unique_ptr<DesignPackageServiceBroker> createDesignBroker()
{
    // Hands each service over to the broker, which is why the plain `new` expressions below have
    // no other owner.
    constexpr bool kbOwn = true;
    auto pBroker = std::make_unique<DesignPackageServiceBroker>();
    pBroker->registerLogicalPackageService(new ZipLogicalPackageService, kbOwn);
    // This service and others get a plain pointer back to the broker. It stays valid on return,
    // because only the `unique_ptr` moves and not the broker.
    pBroker->registerLoadingService(new ZipLoadingService(pBroker.get()), kbOwn);
    pBroker->registerStorageService(new ZipStorageService, kbOwn);
    pBroker->registerComponentService(new DesignComponentService(pBroker.get()), kbOwn);
    pBroker->registerSegmentService(new DesignSegmentService(pBroker.get()), kbOwn);
    pBroker->registerResourceService(new DesignResourceService(pBroker.get()), kbOwn);
    pBroker->registerAssetService(new DesignAssetService(pBroker.get()), kbOwn);
    pBroker->registerMetadataService(new DesignMetadataService(pBroker.get()), kbOwn);
    pBroker->registerReferenceService(new DesignReferenceService(pBroker.get()), kbOwn);
    pBroker->registerSecurityService(new DesignSecurityService(pBroker.get(), new core::crypto::DefaultProviderFactory),
                                     kbOwn);
    return pBroker;
}

std::unique_ptr<IDesignPackage> createDesign(DesignPackageServiceBroker& broker)
{
    return own(broker.createDesignPackage(new package::Semantics));
}

std::unique_ptr<IDesignPackage> loadDesign(DesignPackageServiceBroker& broker, const std::string& zPath)
{
    const FileLocator file(zPath);
    auto& loading = ServiceHelper::required<IDesignPackageLoadingService>(broker.requestLoadingService(), "loading");
    // The locator may be a local, since the loading service binds the package to a copy. Null
    // semantics select the default ones.
    return own(loading.loadPackage(&file, nullptr));
}

void saveDesign(IDesignPackage& package, const std::string& zPath)
{
    const FileLocator file(zPath);
    package.save(&file);
}

} // namespace zel::client
