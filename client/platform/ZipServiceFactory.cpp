#include <veltrix/package/infrastructure/v1/Package.h>
#include <zel/client/PlatformBroker.h>
#include <zel/client/ZipRoot.h>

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

class ZipPackageService final : public LogicalPackageService {
public:
    ZipPackageService(const IServiceBroker& broker, IServiceFactory& factory, bool bCaching,
                      SharedPtr<FileAccess> spFileAccess)
        : LogicalPackageService(broker, factory), _bCaching(bCaching), _spFileAccess(std::move(spFileAccess))
    {}

    bool root(SharedPtr<Root>& spRoot) override
    {
        spRoot = ZipRoot::create(_spFileAccess);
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
            if (const auto spContainer = _cacheContainerOf(spLocator); spLocator->fingerprint() == zFingerprint)
                spRoot->cacheContainer(spContainer);
        });
    }

    bool update(SharedPtr<IPackage> spPackage) override
    {
        const SharedPtr<BindingToken> spToken = spPackage->bindingToken();
        return save(spPackage, spToken ? spToken->locator() : nullptr);
    }

    bool save(SharedPtr<IPackage> spPackage, SharedPtr<ILocator> spLocator) override
    {
        return withFile(spLocator, [&](const std::string& zPath) {
            auto& package = dynamic_cast<Package&>(*spPackage);
            ZipRoot::of(package.logicalroot()).save(zPath);
            if (_bCaching)
                _replaceCacheContainer(package, spLocator);
        });
    }

private:
    SharedPtr<CacheContainer> _cacheContainerOf(const SharedPtr<ILocator>& spLocator) const
    {
        SharedPtr<ICachingService> spCaching;
        if (!_bCaching || !_broker.requestCachingService(spCaching))
            return {};
        return own(spCaching->createCacheContainer(spLocator));
    }

    /// The container that the package has stands for another file, or for an earlier state of this one.
    void _replaceCacheContainer(Package& package, const SharedPtr<ILocator>& spLocator) const
    {
        if (const SharedPtr<CacheContainer> spFormer = package.cacheContainer())
            spFormer->stopSerialization();
        package.cacheContainer(_cacheContainerOf(spLocator));
        package.logicalroot()->cacheContainer(package.cacheContainer());
    }

    bool _bCaching;
    SharedPtr<FileAccess> _spFileAccess;
};

} // namespace

SharedPtr<platform::services::ServiceBase> ZipServiceFactory::create(const IServiceBroker& broker)
{
    return makeShared<ZipPackageService>(broker, *this, _bCaching, _spFileAccess);
}

} // namespace zel::client
