#pragma once

#include <veltrix/core/thread/Mutex.h>
#include <veltrix/package/infrastructure/v1/AssetBase.h>

namespace veltrix::platform::package::services {
class IStorageService;
}

namespace veltrix::platform::package::infrastructure::v1 {

/// The package that a service broker hands out. It keeps its broker, its asset database and its logical root alive.
/// A client's logical package service casts to this class to reach the root that it is to write.
class ZEL_API Package final : public AssetBase<IPackage>, public PooledObject {
public:
    Package(IDriver& driver, SharedPtr<IContainer> spContainer, std::uint32_t nVersion, bool bCreated);
    ~Package() override;

    /// Binds the package; until then it is not loaded.
    bool init(SharedPtr<ServiceBroker> spBroker, SharedPtr<Database> spDatabase, SharedPtr<BindingToken> spToken,
              SharedPtr<Root> spRoot);
    using AssetBase::init;

    using AssetBase::identifier;
    bool identifier(const WideString& zIdentifier) override;

    /// True even when the package keeps the identifier it has.
    bool newIdentifier() override;

    bool save(SharedPtr<ILocator> spLocator) override;
    bool update() override;
    bool findAsset(SharedPtr<package::IAsset>& spAsset, const core::ZELUUID& identifier) override;
    bool findAsset(SharedPtr<package::IAsset>& spAsset, const WideString& zIdentifier) override;
    bool reOpenForWriting() override;
    bool reOpenForReading() override;
    SharedPtr<BindingToken> bindingToken() const override;
    Semantics semantics() const override;

    /// False, changing nothing, for an empty pointer.
    bool bindingToken(SharedPtr<BindingToken> spToken);
    /// False when the package held none.
    bool dropBindingToken();

    SharedPtr<ServiceBroker> broker() const { return _spBroker; }
    SharedPtr<Database> database() const { return _spDatabase; }
    SharedPtr<Root> logicalroot() const { return _spRoot; }

    SharedPtr<CacheContainer> cacheContainer() const;
    void cacheContainer(SharedPtr<CacheContainer> spContainer);

    /// What a save or an update holds from start to end.
    Mutex::HandedLock _lockIO() { return Mutex::HandedLock(_ioMutex); }

private:
    bool _isLoaded(const char* zPurpose) const;
    bool _mayReopen(const char* zPurpose, const char* zOperation) const;
    SharedPtr<services::IStorageService> _storageService() const;

    SharedPtr<ServiceBroker> _spBroker;
    SharedPtr<Database> _spDatabase;
    SharedPtr<Root> _spRoot;
    /// Guards no member: it makes a save or an update one step, held through `_lockIO`.
    Mutex _ioMutex;

    mutable Mutex _bindingMutex;
    SharedPtr<BindingToken> _spToken ZEL_GUARDED_BY(_bindingMutex);
    SharedPtr<CacheContainer> _spCacheContainer ZEL_GUARDED_BY(_bindingMutex);
};

} // namespace veltrix::platform::package::infrastructure::v1
