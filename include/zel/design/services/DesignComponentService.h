#pragma once

#include <zel/design/services/IDesignComponentService.h>
#include <zel/design/services/ServiceBase.h>

namespace zel {

/// The library's component service. It keeps no state and is safe on any thread; two creates or destroys of one
/// component at the same moment make the later one throw `ThreadException`.
class ZEL_API DesignComponentService : public IDesignComponentService, public ServiceBase {
public:
    explicit DesignComponentService(DesignPackageServiceBroker* pBroker) : ServiceBase(pBroker) {}

    [[nodiscard]] IDesignComponent* createComponent(IDesignPackage* pIPackage, const WideString& zName,
                                                    const WideString& zClass) override;
    void destroyComponent(IDesignComponent* pIComponent) override;
    void moveComponent(IDesignPackage* pIPackage, IDesignComponent* pIComponent) override;
    [[nodiscard]] IDesignComponentEnumeration* enumerateComponents(IDesignPackage* pIPackage) override;
    [[nodiscard]] IDesignComponent* findComponentByName(IDesignPackage* pIPackage, const WideString& zName,
                                                        const WideString& zClass) override;
    [[nodiscard]] IDesignComponentEnumeration* findComponentsByClass(IDesignPackage* pIPackage,
                                                                     const WideString& zClass) override;
    [[nodiscard]] IDesignComponentEnumeration* findComponentsByName(IDesignPackage* pIPackage,
                                                                    const WideString& zName) override;
    [[nodiscard]] IDesignComponent* findComponentByGUID(IDesignPackage* pIPackage, const core::ZELUUID& guid) override;
    [[nodiscard]] IDesignComponent* findRelatedComponentByType(IDesignPackage* pIPackage,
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
