/*
 * Writes a package to physical storage, either at a locator that the caller gives or as an update
 * in place. Both ways lock the package, let optional hooks refuse, commit the package and its
 * database, and then hand over to the logical package service. Saving ends by binding the package
 * to the new locator; updating needs a root that is open for writing and calls a second hook after
 * the write. The database is flushed only once all of this has succeeded.
 */
#include "package/Failure.h"
#include "package/services/infrastructure/Database.h"

#include <veltrix/package/infrastructure/v1/Package.h>
#include <veltrix/package/services/infrastructure/ServiceBroker.h>
#include <veltrix/package/services/infrastructure/StorageService.h>
#include <zel/logical/package/Root.h>

namespace veltrix::platform::package::services::infrastructure {
namespace {

using package::infrastructure::v1::Package;

constexpr const char* kzUnsupportedPackage = "Unsupported package version -- cannot continue";
constexpr const char* kzRefusedByHook = "Pre-updating failed - cannot continue";

// The package is committed before its database, and the database is not touched when the package
// refuses.
bool commit(Package& package)
{
    return (package.commit() && package.database()->commit()) ||
           fail("Failed to commit the package - cannot continue", ePhysicalFailure);
}

// The steps run from left to right and stop at the first failure, so the package is given a token
// only after the bind has succeeded.
bool rebind(Package& package, const IServiceBroker& broker, const SharedPtr<ILocator>& spLocator)
{
    SharedPtr<ILoadingService> spLoading;
    SharedPtr<BindingToken> spToken;
    return broker.requestLoadingService(spLoading) && spLoading->bind(spToken, spLocator, package.semantics()) &&
           package.bindingToken(spToken);
}

} // namespace

bool StorageService::save(SharedPtr<IPackage> spPackage, SharedPtr<ILocator> spLocator)
{
    // A null package and one of another class both give null here and end in the same message.
    auto* const pPackage = dynamic_cast<Package*>(spPackage.get());
    if (!pPackage)
        return fail(kzUnsupportedPackage);

    // Held until the method returns, so it covers the hook, the commit, the write and the flush.
    const auto lock = pPackage->_lockIO();
    if (_spHooks && !_spHooks->preSave(spLocator, pPackage->semantics()))
        return fail(kzRefusedByHook);
    if (!commit(*pPackage))
        return false;

    const auto spPhysical = pPackage->broker()->requestLogicalPackageService();
    if (!spPhysical || !spPhysical->save(spPackage, spLocator))
        return fail("Save to physical storage failed - cannot continue", ePhysicalFailure);
    // The physical save is already done here, so a failure to bind returns false although the data
    // has been written.
    if (!rebind(*pPackage, _broker, spLocator))
        return fail("Cannot bind to new package", eCannotBind);

    pPackage->database()->flush();
    return true;
}

bool StorageService::update(SharedPtr<IPackage> spPackage)
{
    auto* const pPackage = dynamic_cast<Package*>(spPackage.get());
    if (!pPackage)
        return fail(kzUnsupportedPackage);

    const auto lock = pPackage->_lockIO();
    // Checked before the hook and the commit, so a package that cannot be written is turned away
    // before either runs.
    if (const SharedPtr<Root> spRoot = pPackage->logicalroot(); !spRoot || !spRoot->isOpenForWriting())
        return fail("Package is not open for writing -- cannot update", eNotOpenForWriting);
    if (_spHooks && !_spHooks->preUpdate(spPackage))
        return fail(kzRefusedByHook);
    if (!commit(*pPackage))
        return false;

    const auto spPhysical = pPackage->broker()->requestLogicalPackageService();
    if (!spPhysical || !spPhysical->update(spPackage))
        return fail("Write to physical storage failed -- cannot continue update", ePhysicalFailure);
    // This hook runs after the write. When it refuses, the written data stays and the flush is
    // skipped.
    if (_spHooks && !_spHooks->postUpdate(spPackage))
        return fail("Post-save failed - check package integrity!");

    pPackage->database()->flush();
    return true;
}

} // namespace veltrix::platform::package::services::infrastructure
