#include <veltrix/package/infrastructure/v1/Package.h>
#include <zel/client/PlatformBroker.h>
#include <zel/client/ZipRoot.h>

#include <algorithm>

namespace zel::client {
namespace {

using platform::BindingToken;
using platform::CacheContainer;
using platform::ILocator;
using platform::IPackage;
using platform::Root;
using platform::Semantics;
using platform::infrastructure::v1::Package;
using platform::services::ICachingService;
using platform::services::IServiceBroker;
using platform::services::IServiceFactory;
using platform::services::infrastructure::LogicalPackageService;

SharedPtr<CacheContainer> cacheContainerOf(const IServiceBroker& broker, const SharedPtr<ILocator>& spLocator)
{
    SharedPtr<ICachingService> spCaching;
    return broker.requestCachingService(spCaching) ? own(spCaching->createCacheContainer(spLocator)) : nullptr;
}

/// Hands the locator's file to the operation. The platform layer takes failures as reports, not as exceptions.
template <class Operation>
bool withFile(const SharedPtr<ILocator>& spLocator, Operation&& operation)
{
    if (!spLocator) {
        report::error("The package is not bound to a file");
        return false;
    }
    try {
        const auto* const pFile = dynamic_cast<const FileLocator*>(spLocator.get());
        operation(pFile ? pFile->path() : spLocator->location().utf8());
        return true;
    } catch (const std::exception&) {
        report::currentException();
        return false;
    }
}

/// The container that a package has stands for another file, or for an earlier state of this one.
void replaceCacheContainer(const IServiceBroker& broker, Package& package, const SharedPtr<ILocator>& spLocator)
{
    if (const SharedPtr<CacheContainer> spFormer = package.cacheContainer())
        spFormer->stopSerialization();
    package.cacheContainer(cacheContainerOf(broker, spLocator));
    package.logicalroot()->cacheContainer(package.cacheContainer());
}

} // namespace

class ZipServiceFactory::PackageService final : public LogicalPackageService {
public:
    PackageService(const IServiceBroker& broker, ZipServiceFactory& factory)
        : LogicalPackageService(broker, factory), _factory(factory)
    {}

    bool root(SharedPtr<Root>& spRoot) override
    {
        spRoot = ZipRoot::create(_factory._spFileAccess);
        return true;
    }

    bool open(SharedPtr<BindingToken> spToken, SharedPtr<Root> spRoot) override
    {
        const bool bWritable = spToken->semantics().capabilities() & Semantics::eReadWrite;
        return withFile(spToken->locator(), [&](const std::string& zPath) {
            const SharedPtr<ILocator> spLocator = spToken->locator();
            const WideString zFingerprint = spLocator->fingerprint();
            ZipRoot::of(spRoot).openFile(zPath, bWritable ? ZipRoot::eReadWrite : ZipRoot::eReadOnly);

            // When the file was replaced meanwhile, the entry may be that of a package other than the one opened.
            if (const auto spContainer = _factory._bCaching ? cacheContainerOf(_broker, spLocator) : nullptr;
                spLocator->fingerprint() == zFingerprint)
                spRoot->cacheContainer(spContainer);
        });
    }

    bool update(SharedPtr<IPackage> spPackage) override
    {
        const SharedPtr<BindingToken> spToken = spPackage->bindingToken();
        const SharedPtr<ILocator> spLocator = spToken ? spToken->locator() : nullptr;
        return withFile(spLocator, [&](const std::string& zPath) {
            auto& package = dynamic_cast<Package&>(*spPackage);
            ZipRoot::of(package.logicalroot()).save(zPath);
            if (_factory._bCaching)
                replaceCacheContainer(_broker, package, spLocator);
        });
    }

    // The package stays bound to its former place until the storage service binds it anew, which may fail.
    bool save(SharedPtr<IPackage> spPackage, SharedPtr<ILocator> spLocator) override
    {
        return withFile(spLocator, [&](const std::string& zPath) {
            ZipRoot::of(dynamic_cast<Package&>(*spPackage).logicalroot()).save(zPath);
            if (_factory._bCaching)
                _factory._saved(spPackage, spLocator);
        });
    }

private:
    ZipServiceFactory& _factory;
};

SharedPtr<platform::services::ServiceBase> ZipServiceFactory::create(const IServiceBroker& broker)
{
    return makeShared<PackageService>(broker, *this);
}

void ZipServiceFactory::bound(const IServiceBroker& broker, const SharedPtr<ILocator>& spLocator, bool bBound)
{
    SharedPtr<IPackage> spPackage;
    {
        const Mutex::ScopedLock lock(_savedMutex);
        const auto found = std::ranges::find(_savedPackages, spLocator, &SavedPackage::first);
        if (found == _savedPackages.end())
            return;
        spPackage = found->second.lock();
        _savedPackages.erase(found);
    }
    if (spPackage && bBound)
        replaceCacheContainer(broker, dynamic_cast<Package&>(*spPackage), spLocator);
}

void ZipServiceFactory::_saved(const SharedPtr<IPackage>& spPackage, const SharedPtr<ILocator>& spLocator)
{
    const Mutex::ScopedLock lock(_savedMutex);
    std::erase_if(_savedPackages, [&](const SavedPackage& saved) {
        return saved.first == spLocator || saved.second.lock() == spPackage || !saved.second.count();
    });
    _savedPackages.emplace_back(spLocator, spPackage);
}

} // namespace zel::client
