#pragma once

#include <veltrix/package/IPackage.h>
#include <veltrix/package/services/BindingToken.h>
#include <veltrix/package/services/ServiceBase.h>

namespace veltrix::platform::package::services::infrastructure {

/// The client's physical side of platform packages. A new object serves each step, so it keeps no state between them.
class ZEL_API LogicalPackageService : public ServiceBase {
public:
    ~LogicalPackageService() override = default;

    /// Supplies a root that is not opened yet.
    virtual bool root(SharedPtr<Root>& spRoot) = 0;

    /// Opens the stored package that the token's locator names into that root.
    virtual bool open(SharedPtr<BindingToken> spToken, SharedPtr<Root> spRoot) = 0;

    /// Write the package's logical root, which is up to date by then: back to where it is stored, or to a new place.
    /// @{
    virtual bool update(SharedPtr<IPackage> spPackage) = 0;
    virtual bool save(SharedPtr<IPackage> spPackage, SharedPtr<ILocator> spLocator) = 0;
    /// @}

protected:
    LogicalPackageService(const IServiceBroker& broker, IServiceFactory& factory) : ServiceBase(broker, factory) {}
};

} // namespace veltrix::platform::package::services::infrastructure
