#include <veltrix/package/infrastructure/v1/Package.h>
#include <zel/client/PlatformBroker.h>
#include <zel/client/ZipRoot.h>

namespace zel::client {
namespace {

using platform::BindingToken;
using platform::ILocator;
using platform::IPackage;
using platform::Root;
using platform::Semantics;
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
    ZipPackageService(const IServiceBroker& broker, IServiceFactory& factory, bool bCaching)
        : LogicalPackageService(broker, factory), _bCaching(bCaching)
    {}

    bool root(SharedPtr<Root>& spRoot) override
    {
        spRoot = ZipRoot::create();
        return true;
    }

    bool open(SharedPtr<BindingToken> spToken, SharedPtr<Root> spRoot) override
    {
        const bool bWritable = spToken->semantics().capabilities() & Semantics::eReadWrite;
        return withFile(spToken->locator(), [&](const std::string& zPath) {
            ZipRoot::of(spRoot).openFile(zPath, bWritable ? ZipRoot::eReadWrite : ZipRoot::eReadOnly);
            if (SharedPtr<ICachingService> spCaching; _bCaching && _broker.requestCachingService(spCaching))
                spRoot->cacheContainer(own(spCaching->createCacheContainer(spToken->locator())));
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
            ZipRoot::of(dynamic_cast<platform::infrastructure::v1::Package&>(*spPackage).logicalroot()).save(zPath);
        });
    }

private:
    bool _bCaching;
};

} // namespace

SharedPtr<platform::services::ServiceBase> ZipServiceFactory::create(const IServiceBroker& broker)
{
    return makeShared<ZipPackageService>(broker, *this, _bCaching);
}

} // namespace zel::client
