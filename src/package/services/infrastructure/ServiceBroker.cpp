/*
 * Opens packages and hands out the services that work on them. Opening runs in a fixed order: a
 * logical root first, then a database for that root, then the package object from that database,
 * and last the package's init, which ties them together. A failure at one step ends the opening.
 * The loading, storage, caching and notification requests share one template, while the logical
 * package service comes straight from the factory.
 */
#include "package/Failure.h"
#include "package/Names.h"
#include "package/infrastructure/v1/SchemaBuilder.h"
#include "package/services/infrastructure/Database.h"

#include <veltrix/package/infrastructure/v1/Package.h>
#include <veltrix/package/services/infrastructure/ServiceBroker.h>
#include <zel/logical/package/Root.h>

namespace veltrix::platform::package::services::infrastructure {
namespace {

using package::infrastructure::v1::Package;

PlatformDataService::ISchemaBuilder& schemaBuilder()
{
    // Made at the first call and shared by all brokers; the language makes sure that threads
    // arriving together build it once.
    static package::infrastructure::v1::SchemaBuilder builder;
    return builder;
}

// Returns false when no creator is registered, and also when the created object is not a Service.
// Just the first case is reported here, for example as "Loading service was not registered".
template <class Service>
bool request(SharedPtr<Service>& spService, IServiceCreator* pCreator, const IServiceBroker& broker, const char* zKind)
{
    if (!pCreator)
        return fail(WideString(zKind) + " service was not registered");
    spService = dynamicCast<Service>(pCreator->create(broker));
    return spService != nullptr;
}

} // namespace

ServiceBroker::ServiceBroker(IServiceFactory& factory) : _dataService(schemaBuilder()), _factory(factory) {}

bool ServiceBroker::open(SharedPtr<IPackage>& spPackage, const Semantics& semantics)
{
    // The last argument marks the package as new, so its root is opened directly and no stored
    // asset is looked for.
    return _openPackage(spPackage, makeShared<BindingToken>(nullptr, semantics), true);
}

bool ServiceBroker::requestLoadingService(SharedPtr<ILoadingService>& spService) const
{
    return request(spService, _pLoadingCreator, *this, "Loading");
}

bool ServiceBroker::requestStorageService(SharedPtr<IStorageService>& spService) const
{
    return request(spService, _pStorageCreator, *this, "Storage");
}

bool ServiceBroker::requestCachingService(SharedPtr<ICachingService>& spService) const
{
    return request(spService, _pCachingCreator, *this, "Caching");
}

bool ServiceBroker::requestNotificationService(SharedPtr<INotificationService>& spService) const
{
    return request(spService, _pNotificationCreator, *this, "Notification");
}

SharedPtr<LogicalPackageService> ServiceBroker::requestLogicalPackageService() const
{
    return dynamicCast<LogicalPackageService>(_factory.create(*this));
}

bool ServiceBroker::_openPackage(SharedPtr<IPackage>& spPackage, SharedPtr<BindingToken> spToken, bool bNew)
{
    const SharedPtr<Root> spRoot = _openRoot(spToken, bNew);
    if (!spRoot)
        return false;

    SharedPtr<Database> spDatabase;
    if (!_dataService.acquireDatabase(spDatabase, spRoot))
        return fail("Cannot build asset database for package");

    // A package whose own store is lost still opens, with a new one, but not without a word. One that cannot be read
    // is not read again.
    const bool bUnreadable =
        !bNew && spDatabase->checkStoredAsset(IPackage::knTypeID, names::kzRootPath) == Database::eUnreadable;
    SharedPtr<Package> spNew;
    if (bUnreadable || !spDatabase->openAsset(spNew, IPackage::knTypeID, names::kzRootPath, false, true))
        return fail("Cannot build package");

    const SharedPtr<ServiceBroker> spBroker(this);
    // The pointer leads to _dataService but shares ownership of the broker that contains it. The
    // database thus keeps the whole broker alive, and with it the pool that it may go back to.
    spDatabase->keepAlive(SharedPtr<IDriver>(spBroker, &_dataService));
    // The caller's pointer is set before init runs, so a non-null pointer does not prove success;
    // the return value does.
    spPackage = spNew;
    spNew->cacheContainer(spRoot->cacheContainer());
    return spNew->init(spBroker, spDatabase, std::move(spToken), spRoot);
}

// Returns null on failure, after reporting the reason itself, so _openPackage adds no message of
// its own. A new root is just opened, while an existing package is opened through the service with
// its token.
SharedPtr<Root> ServiceBroker::_openRoot(const SharedPtr<BindingToken>& spToken, bool bNew) const
{
    SharedPtr<Root> spRoot;
    // A root that is still null counts as a failure even when the service reports success.
    if (const auto spService = requestLogicalPackageService(); !spService || !spService->root(spRoot) || !spRoot) {
        report::error("Failed to obtain logical package root - cannot continue", ePhysicalFailure);
        return {};
    }

    if (bNew) {
        spRoot->open();
    } else if (const auto spService = requestLogicalPackageService(); !spService || !spService->open(spToken, spRoot)) {
        report::error("Physical package open failed");
        return {};
    }
    return spRoot;
}

} // namespace veltrix::platform::package::services::infrastructure
