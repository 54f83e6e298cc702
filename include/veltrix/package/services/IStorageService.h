#pragma once

#include <veltrix/package/IPackage.h>

namespace veltrix::platform::package::services {

/// The client's say in a save or an update. False stops it at that step; what was written stays written.
class ZEL_API IStorageServiceHooks {
public:
    virtual ~IStorageServiceHooks() = default;

    virtual bool preUpdate(SharedPtr<IPackage> spPackage) = 0;
    virtual bool postUpdate(SharedPtr<IPackage> spPackage) = 0;
    virtual bool preSave(SharedPtr<ILocator> spLocator, const Semantics& semantics) = 0;

protected:
    IStorageServiceHooks() = default;
};

/// Carries out `IPackage::save` and `IPackage::update`. Nothing is stored unless every change has reached its part.
class ZEL_API IStorageService {
public:
    virtual ~IStorageService() = default;

    /// Needs the loading service too, which binds the package to the new place.
    virtual bool save(SharedPtr<IPackage> spPackage, SharedPtr<ILocator> spLocator) = 0;
    virtual bool update(SharedPtr<IPackage> spPackage) = 0;
};

} // namespace veltrix::platform::package::services
