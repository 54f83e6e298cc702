#include "design/package/services/infrastructure/AsynchronousServiceBroker.h"

#include <veltrix/core/memory/Ownership.h>
#include <zel/design/DesignPackage.h>
#include <zel/design/Semantics.h>
#include <zel/design/infrastructure/PackageDriver.h>
#include <zel/design/services/DesignPackageServiceBroker.h>
#include <zel/design/services/IDesignAssetService.h>
#include <zel/design/services/IDesignComponentService.h>
#include <zel/design/services/IDesignMetadataService.h>
#include <zel/design/services/IDesignReferenceService.h>
#include <zel/design/services/IDesignResourceService.h>
#include <zel/design/services/IDesignSecurityService.h>
#include <zel/design/services/IDesignSegmentService.h>
#include <zel/design/services/LogicalPackageService.h>
#include <zel/design/services/ServiceBase.h>
#include <zel/design/services/ServiceLookup.h>
#include <zel/logical/package/Root.h>

namespace zel {
namespace {

using core::bool_own_ptr;

constexpr Message kNoSecurityService{"No security service has been registered to this broker",
                                     "zel::DesignPackageServiceBroker::requestSecurityService",
                                     "src/design/package/services/infrastructure/DesignPackageServiceBroker", 1};

template <class Service>
void fill(bool_own_ptr<Service>& slot, Service* pService, bool bOwn, DesignPackageServiceBroker* pBroker)
{
    if (auto* pBase = dynamic_cast<ServiceBase*>(pService))
        pBase->broker(pBroker);
    slot.reset(pService, bOwn);
}

} // namespace

/// Released from the last to the first.
struct DesignPackageServiceBroker::Slots {
    explicit Slots(DesignPackageServiceBroker& broker) : asynchronous(broker) {}

    bool_own_ptr<IDesignPackageLoadingService> loading;
    bool_own_ptr<IDesignPackageStorageService> storage;
    bool_own_ptr<IDesignPackageBindingService> binding;
    bool_own_ptr<IDesignComponentService> component;
    bool_own_ptr<IDesignMetadataService> metadata;
    bool_own_ptr<IDesignResourceService> resource;
    bool_own_ptr<IDesignReferenceService> reference;
    bool_own_ptr<IDesignAssetService> asset;
    bool_own_ptr<IDesignSegmentService> segment;
    bool_own_ptr<IDesignSecurityService> security;
    bool_own_ptr<LogicalPackageService> logicalPackage;
    bool_own_ptr<IDesignNotificationService> notification;
    bool_own_ptr<IDesignCachingService> caching;
    infrastructure::AsynchronousServiceBroker asynchronous;
    MetadataSettings metadataSettings;
};

DesignPackageServiceBroker::DesignPackageServiceBroker() : _pSlots(std::make_unique<Slots>(*this)) {}

DesignPackageServiceBroker::~DesignPackageServiceBroker() = default;

void DesignPackageServiceBroker::metadataSettings(MetadataSettings settings)
{
    _pSlots->metadataSettings = std::move(settings);
}

const MetadataSettings& DesignPackageServiceBroker::metadataSettings() const
{
    return _pSlots->metadataSettings;
}

void DesignPackageServiceBroker::registerLoadingService(IDesignPackageLoadingService* pService, bool bOwn)
{
    fill(_pSlots->loading, pService, bOwn, this);
}

void DesignPackageServiceBroker::registerStorageService(IDesignPackageStorageService* pService, bool bOwn)
{
    fill(_pSlots->storage, pService, bOwn, this);
}

void DesignPackageServiceBroker::registerBindingService(IDesignPackageBindingService* pService, bool bOwn)
{
    fill(_pSlots->binding, pService, bOwn, this);
}

void DesignPackageServiceBroker::registerComponentService(IDesignComponentService* pService, bool bOwn)
{
    fill(_pSlots->component, pService, bOwn, this);
}

void DesignPackageServiceBroker::registerMetadataService(IDesignMetadataService* pService, bool bOwn)
{
    fill(_pSlots->metadata, pService, bOwn, this);
}

void DesignPackageServiceBroker::registerResourceService(IDesignResourceService* pService, bool bOwn)
{
    fill(_pSlots->resource, pService, bOwn, this);
}

void DesignPackageServiceBroker::registerReferenceService(IDesignReferenceService* pService, bool bOwn)
{
    fill(_pSlots->reference, pService, bOwn, this);
}

void DesignPackageServiceBroker::registerAssetService(IDesignAssetService* pService, bool bOwn)
{
    fill(_pSlots->asset, pService, bOwn, this);
}

void DesignPackageServiceBroker::registerSegmentService(IDesignSegmentService* pService, bool bOwn)
{
    fill(_pSlots->segment, pService, bOwn, this);
}

void DesignPackageServiceBroker::registerSecurityService(IDesignSecurityService* pService, bool bOwn)
{
    fill(_pSlots->security, pService, bOwn, this);
}

void DesignPackageServiceBroker::registerLogicalPackageService(LogicalPackageService* pService, bool bOwn)
{
    fill(_pSlots->logicalPackage, pService, bOwn, this);
}

void DesignPackageServiceBroker::registerNotificationService(IDesignNotificationService* pService, bool bOwn)
{
    fill(_pSlots->notification, pService, bOwn, this);
}

void DesignPackageServiceBroker::registerCachingService(IDesignCachingService* pService, bool bOwn)
{
    fill(_pSlots->caching, pService, bOwn, this);
}

IDesignPackageLoadingService* DesignPackageServiceBroker::requestLoadingService()
{
    return _pSlots->loading.get();
}

IDesignPackageStorageService* DesignPackageServiceBroker::requestStorageService()
{
    return _pSlots->storage.get();
}

IDesignPackageBindingService* DesignPackageServiceBroker::requestBindingService()
{
    return _pSlots->binding.get();
}

IDesignComponentService* DesignPackageServiceBroker::requestComponentService()
{
    return _pSlots->component.get();
}

IDesignMetadataService* DesignPackageServiceBroker::requestMetadataService()
{
    return _pSlots->metadata.get();
}

IDesignResourceService* DesignPackageServiceBroker::requestResourceService()
{
    return _pSlots->resource.get();
}

IDesignReferenceService* DesignPackageServiceBroker::requestReferenceService()
{
    return _pSlots->reference.get();
}

IDesignAssetService* DesignPackageServiceBroker::requestAssetService()
{
    return _pSlots->asset.get();
}

IDesignSegmentService* DesignPackageServiceBroker::requestSegmentService()
{
    return _pSlots->segment.get();
}

IDesignNotificationService* DesignPackageServiceBroker::requestNotificationService()
{
    return _pSlots->notification.get();
}

IDesignCachingService* DesignPackageServiceBroker::requestCachingService()
{
    return _pSlots->caching.get();
}

IDesignSecurityService* DesignPackageServiceBroker::requestSecurityService()
{
    if (!_pSlots->security)
        raise<NotImplementedException>(kNoSecurityService);
    return _pSlots->security.get();
}

LogicalPackageService& DesignPackageServiceBroker::requestLogicalPackageService()
{
    return ServiceHelper::required<LogicalPackageService>(_pSlots->logicalPackage.get(), "logical package");
}

IAsynchronousServiceBroker* DesignPackageServiceBroker::requestAsynchronousServiceBroker()
{
    return &_pSlots->asynchronous;
}

IDesignPackage* DesignPackageServiceBroker::createDesignPackage(package::Semantics* pSemantics)
{
    if (!contract::precondition(pSemantics != nullptr, "pSemantics != 0", "0"))
        return nullptr;

    auto pPackage = _createPackage(pSemantics);
    pPackage->driver()->logicalRoot()->open();
    return pPackage.release();
}

IDesignPackage* DesignPackageServiceBroker::createDesignPackageForLoad(package::Semantics* pSemantics)
{
    return _createPackage(pSemantics).release();
}

std::unique_ptr<DesignPackage> DesignPackageServiceBroker::_createPackage(package::Semantics* pSemantics)
{
    auto pOwnedSemantics = own(pSemantics);
    auto pPackage = std::make_unique<DesignPackage>(*this);
    pPackage->semantics(pOwnedSemantics.release());
    requestLogicalPackageService().root(*pPackage->driver());
    return pPackage;
}

} // namespace zel
