/*
 * Ties a package to its root, its database and its services. The four-argument init() comes first,
 * since the later calls take a held root as the sign that the package is loaded. Saving goes to
 * the storage service that the broker supplies, asset lookup to the database, and reopening to the
 * root if the binding token's semantics allow it. The token and the cache container are guarded by
 * one mutex.
 */
#include "package/Failure.h"
#include "package/Names.h"
#include "package/services/infrastructure/Database.h"

#include <veltrix/package/infrastructure/v1/Package.h>
#include <veltrix/package/services/infrastructure/ServiceBroker.h>
#include <zel/logical/package/Root.h>

namespace veltrix::platform::package::infrastructure::v1 {

Package::Package(IDriver& driver, SharedPtr<IContainer> spContainer, std::uint32_t nVersion, bool bCreated)
    : AssetBase(driver, std::move(spContainer), nVersion, bCreated)
{}

Package::~Package()
{
    // The link, the driver share and the root are let go before the database, so this object no
    // longer uses it through them when it is given back or cleared.
    _database = {};
    _spDriverShare.reset();
    _spRoot.reset();
    // With a broker, its data service takes the database over; without one it is cleared here.
    // After a failed init() there is none, and neither happens.
    if (_spDatabase && _spBroker)
        _spBroker->dataService().releaseDatabase(std::move(_spDatabase));
    else if (_spDatabase)
        _spDatabase->clear();
}

bool Package::init(SharedPtr<ServiceBroker> spBroker, SharedPtr<Database> spDatabase, SharedPtr<BindingToken> spToken,
                   SharedPtr<Root> spRoot)
{
    // Runs before the members below are set, so a failure leaves _spRoot empty and the package
    // counts as not loaded.
    if (!init(spDatabase, names::kzRootPath, names::kzCorePart))
        return false;

    _spRoot = std::move(spRoot);
    _spBroker = std::move(spBroker);
    {
        const Mutex::ScopedLock lock(_bindingMutex);
        _spToken = std::move(spToken);
    }
    _spDatabase = std::move(spDatabase);

    const SharedPtr<IPackage> spSelf(this);
    _wpPackage = spSelf;
    _spDatabase->owningPackage(spSelf);
    return true;
}

bool Package::identifier(const WideString& zIdentifier)
{
    return _setIdentifier(zIdentifier, "Cannot modify asset identifier");
}

bool Package::newIdentifier()
{
    AssetBase::newIdentifier();
    return true;
}

bool Package::save(SharedPtr<ILocator> spLocator)
{
    const auto spStorage = _storageService();
    return spStorage && spStorage->save(SharedPtr<IPackage>(this), std::move(spLocator));
}

bool Package::update()
{
    const auto spStorage = _storageService();
    return spStorage && spStorage->update(SharedPtr<IPackage>(this));
}

bool Package::findAsset(SharedPtr<package::IAsset>& spAsset, const core::ZELUUID& identifier)
{
    return findAsset(spAsset, identifier.text());
}

bool Package::findAsset(SharedPtr<package::IAsset>& spAsset, const WideString& zIdentifier)
{
    const SharedPtr<Database> spDatabase = _database.lock();
    return spDatabase && spDatabase->findAsset(spAsset, _kID, zIdentifier);
}

bool Package::reOpenForWriting()
{
    // The check has to stand first: it also establishes that _spRoot is not null for the call
    // after it.
    return _mayReopen("open for writing", "reOpenForWriting") && _spRoot->reOpenForWriting();
}

bool Package::reOpenForReading()
{
    return _mayReopen("open for reading", "reOpenForReading") && _spRoot->reOpenForReading();
}

SharedPtr<BindingToken> Package::bindingToken() const
{
    const Mutex::ScopedLock lock(_bindingMutex);
    return _spToken;
}

Semantics Package::semantics() const
{
    // Works on its own reference, so another thread may replace or drop the token meanwhile.
    // Without a token, default semantics apply.
    const SharedPtr<BindingToken> spToken = bindingToken();
    return spToken ? spToken->semantics() : Semantics();
}

bool Package::bindingToken(SharedPtr<BindingToken> spToken)
{
    if (!spToken)
        return false;
    const Mutex::ScopedLock lock(_bindingMutex);
    // The swap moves the old token into the parameter, which outlives the lock, so its release
    // happens after the mutex is free.
    _spToken.swap(spToken);
    return true;
}

bool Package::dropBindingToken()
{
    const Mutex::ScopedLock lock(_bindingMutex);
    const bool bHeld = static_cast<bool>(_spToken);
    // A second call in a row finds no token and returns false.
    _spToken.reset();
    return bHeld;
}

SharedPtr<CacheContainer> Package::cacheContainer() const
{
    const Mutex::ScopedLock lock(_bindingMutex);
    return _spCacheContainer;
}

void Package::cacheContainer(SharedPtr<CacheContainer> spContainer)
{
    const Mutex::ScopedLock lock(_bindingMutex);
    // Swapped for the same reason as the token; an empty pointer is accepted here and clears the
    // cache container.
    _spCacheContainer.swap(spContainer);
}

bool Package::_isLoaded(const char* zPurpose) const
{
    return _spRoot || fail(WideString("Package not loaded - cannot ") + zPurpose, eNotLoaded);
}

bool Package::_mayReopen(const char* zPurpose, const char* zOperation) const
{
    if (!_isLoaded(zPurpose))
        return false;
    return (semantics().capabilities() & Semantics::eReadWithIntentToWrite) ||
           fail(WideString("Cannot ") + zOperation + " unless eReadWithIntentToWrite capability set");
}

// Empty when the package is not loaded, which is then already reported, or when the broker
// supplies nothing. save() and update() turn both into false.
SharedPtr<services::IStorageService> Package::_storageService() const
{
    SharedPtr<services::IStorageService> spStorage;
    if (_isLoaded("save"))
        _spBroker->requestStorageService(spStorage);
    return spStorage;
}

} // namespace veltrix::platform::package::infrastructure::v1
