#pragma once

#include <veltrix/core/thread/Gate.h>
#include <veltrix/core/thread/Task.h>
#include <zel/design/BindToken.h>
#include <zel/design/IDesignPackage.h>
#include <zel/design/Semantics.h>

#include <atomic>
#include <memory>

namespace veltrix::platform::core::storage::network {
class Network;
} // namespace veltrix::platform::core::storage::network

namespace zel {

class DesignPackageServiceBroker;

namespace infrastructure {
class PackageDriver;
} // namespace infrastructure

/// The package behind `IDesignPackage`, as services see it. It owns the driver, which holds the contents, and forwards
/// every operation to that or to a service. The gate is for the client's use; the library never enters it.
/// Like `load`, the setters of the driver, the binding and the semantics must have the package to themselves.
class ZEL_API DesignPackage : public IDesignPackage, public core::thread::Gate, public PooledObject {
public:
    /// Starts with a driver that has no logical root yet.
    explicit DesignPackage(DesignPackageServiceBroker& broker);
    /// Waits for a replaced driver that is still being destroyed, then deletes the binding and the semantics, and the
    /// driver last.
    ~DesignPackage() override;

    infrastructure::PackageDriver* driver() const { return _pDriver.get(); }
    /// Throws `PreconditionException` when there is none.
    infrastructure::PackageDriver& requireDriver() const
    {
        return _requireDriver("zel::DesignPackage::requireDriver", 1);
    }
    /// Takes a driver over, or null. The one before is closed at once and destroyed in the background.
    void driver(infrastructure::PackageDriver* pDriver);

    /// Null until the package is bound.
    const package::BindToken* binding() const { return _pBinding.get(); }
    /// Takes the token over.
    void binding(package::BindToken* pBinding);

    const package::Semantics* semantics() const { return _pSemantics.get(); }
    /// Takes the semantics over.
    void semantics(package::Semantics* pSemantics);

    DesignPackageServiceBroker& broker() const { return _broker; }
    std::int64_t resourceMemoryThreshold() const { return _nResourceMemoryThreshold; }
    core::storage::network::Network& network() const;

    void load() override;
    void unload() override;
    void save(const package::Locator* pLocator) override;
    void update() override;
    ZEL_NODISCARD IDesignComponent* createComponent(const WideString& zName, const WideString& zClass) override;
    ZEL_NODISCARD IDesignComponentEnumeration* enumerateComponents() override;
    ZEL_NODISCARD IDesignComponent* findComponentByName(const WideString& zName, const WideString& zClass) override;
    ZEL_NODISCARD IDesignComponentEnumeration* findComponentsByClass(const WideString& zClass) override;
    ZEL_NODISCARD IDesignComponentEnumeration* findComponentsByName(const WideString& zName) override;
    ZEL_NODISCARD IDesignComponent* findComponentByGUID(const ZELUUID& guid) override;
    ZEL_NODISCARD IDesignSegment* findSegmentByGUID(const ZELUUID& guid) override;
    ZEL_NODISCARD IDesignResource* findResourceByGUID(const ZELUUID& guid) override;
    ZEL_NODISCARD IDesignPackageProperties* getPackageProperties() override;
    ZEL_NODISCARD IDesignResource* createThumbnail(const WideString& zType) override;
    ZEL_NODISCARD IDesignResource* packageThumbnail() override;
    void packageThumbnail(IDesignResource* pIThumbnail) override;
    bool addRelationship(IDesignAsset* pIAsset, const WideString& zRelType) override;
    bool removeRelationship(IDesignAsset* pIAsset, const WideString& zRelType) override;
    ZEL_NODISCARD IDesignResourceEnumeration* enumerateRelatedResources() override;
    ZEL_NODISCARD IDesignResourceEnumeration* findRelatedResourceByType(const WideString& zRelType) override;
    ZEL_NODISCARD IDesignSegmentEnumeration* enumerateRelatedSegments() override;
    ZEL_NODISCARD IDesignSegmentEnumeration* findRelatedSegmentByType(const WideString& zRelType) override;
    ZEL_NODISCARD IDesignComponentEnumeration* findRelatedComponentByType(const WideString& zRelType) override;
    ZEL_NODISCARD IDesignAsset* URIToAsset(const WideString& zURI) override;
    ZEL_NODISCARD IDesignSignatureEnumeration* enumerateSignatures() override;
    std::int64_t resourceMemoryThreshold(std::int64_t nBytes) override;

private:
    infrastructure::PackageDriver& _requireDriver(const char* zFunction, unsigned nLine) const;

    core::thread::JoinableTask _closeTask;
    DesignPackageServiceBroker& _broker;
    std::unique_ptr<infrastructure::PackageDriver> _pDriver;
    std::unique_ptr<package::BindToken> _pBinding;
    std::unique_ptr<package::Semantics> _pSemantics;
    std::atomic<std::int64_t> _nResourceMemoryThreshold = knDefaultResourceMemoryThreshold;
};

} // namespace zel
