#include "package/Failure.h"
#include "package/services/infrastructure/ResourceFetcher.h"

#include <veltrix/core/thread/ThreadEntry.h>
#include <veltrix/package/infrastructure/v1/Package.h>
#include <veltrix/package/services/infrastructure/LoadingService.h>
#include <veltrix/package/services/infrastructure/ServiceBroker.h>

namespace veltrix::platform::package::services::infrastructure {

bool LoadingService::load(SharedPtr<IPackage>& spPackage, SharedPtr<ILocator> spLocator, const Semantics& semantics)
{
    if (!spLocator)
        return fail("No package locator provided - cannot continue load", eNoLocator);

    SharedPtr<BindingToken> spToken;
    if (!bind(spToken, std::move(spLocator), semantics))
        return fail("Binding failed - cannot continue load");
    if (_spHooks && !_spHooks->postBind(spToken))
        return fail("Post-binding failed - cannot continue load");

    auto* const pBroker = dynamic_cast<ServiceBroker*>(const_cast<IServiceBroker*>(&_broker));
    if (!pBroker || !pBroker->_openPackage(spPackage, spToken, false))
        return fail("Failed to create package - cannot continue load");
    return !_spHooks || _spHooks->postLoad(spPackage) || fail("Load failed");
}

bool LoadingService::bind(SharedPtr<BindingToken>& spToken, SharedPtr<ILocator> spLocator, const Semantics& semantics)
{
    if (!spLocator)
        return fail("No locator provided - cannot continue load");
    if (_spHooks && !_spHooks->preBind(spLocator))
        return fail("Pre-bind failed - cannot continue load");
    spToken = makeShared<BindingToken>(std::move(spLocator), semantics);
    return true;
}

bool LoadingService::unload(SharedPtr<IPackage> spPackage)
{
    if (!spPackage)
        return fail("No package provided - cannot unload");
    auto* const pPackage = dynamic_cast<package::infrastructure::v1::Package*>(spPackage.get());
    if (!pPackage)
        return fail("Unsupported package version -- cannot continue");
    return pPackage->dropBindingToken() || fail("Package not bound - cannot unload");
}

bool LoadingService::fetchResource(SharedPtr<IDataAsset> spAsset, const WideString& zTag,
                                   WeakPtr<IResourceFetchClient> wpClient)
{
    if (!spAsset || zTag.isEmpty() || wpClient.count() == 0)
        return decline("Invalid parameter(s) provided");

    core::thread::IThreadEntry& pool = core::thread::tbb::TBBThreadEntry::GetInstance();
    pool.initialize(pool.defaultThreadCount() == 1 ? 2 : pool.knDefaultThreadCount);
    core::thread::spawn(std::make_unique<ResourceFetcher>(std::move(spAsset), zTag, std::move(wpClient)));
    return true;
}

} // namespace veltrix::platform::package::services::infrastructure
