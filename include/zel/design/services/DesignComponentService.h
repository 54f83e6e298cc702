#pragma once

#include <zel/design/services/IDesignComponentService.h>
#include <zel/design/services/ServiceBase.h>

namespace zel {

/// The library's component service. It keeps no state and is safe on any thread; two creates or destroys of one
/// component at the same moment make the later one throw `ThreadException`.
class ZEL_API DesignComponentService : public IDesignComponentService, public ServiceBase {
public:
    explicit DesignComponentService(DesignPackageServiceBroker* pBroker) : ServiceBase(pBroker) {}

    ZEL_NODISCARD IDesignComponent* createComponent(IDesignPackage* pIPackage, const WideString& zName,
                                                    const WideString& zClass) override;
    void destroyComponent(IDesignComponent* pIComponent) override;
    void moveComponent(IDesignPackage* pIPackage, IDesignComponent* pIComponent) override;
    ZEL_NODISCARD IDesignComponentEnumeration* enumerateComponents(IDesignPackage* pIPackage) override;
    ZEL_NODISCARD IDesignComponent* findComponentByName(IDesignPackage* pIPackage, const WideString& zName,
                                                        const WideString& zClass) override;
    ZEL_NODISCARD IDesignComponentEnumeration* findComponentsByClass(IDesignPackage* pIPackage,
                                                                     const WideString& zClass) override;
    ZEL_NODISCARD IDesignComponentEnumeration* findComponentsByName(IDesignPackage* pIPackage,
                                                                    const WideString& zName) override;
    ZEL_NODISCARD IDesignComponent* findComponentByGUID(IDesignPackage* pIPackage, const core::ZELUUID& guid) override;
    ZEL_NODISCARD IDesignComponent* findRelatedComponentByType(IDesignPackage* pIPackage,
                                                               const WideString& zRelType) override;
    void loadComponent(IDesignComponent* pIComponent) override;

    /// @name The operations without their argument checks, for the library's own use
    /// @{
    infrastructure::BoundaryComponent* innerCreateComponent(DesignPackage* pPackage, const WideString& zName,
                                                            const WideString& zClass);
    void innerDestroyComponent(infrastructure::BoundaryComponent* pComponent);
    /// @}
};

} // namespace zel
