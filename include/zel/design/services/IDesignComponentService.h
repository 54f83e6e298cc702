#pragma once

#include <zel/design/services/ServiceTypes.h>

namespace zel {

/// Creates, finds, moves and destroys components. Every object it answers is new and the caller's to delete; a finder
/// answers null, or an empty enumeration, when nothing matches.
class ZEL_API IDesignComponentService {
public:
    virtual ~IDesignComponentService() = default;

    /// Throws `IllegalStateException` when the name is taken in the class, ignoring ASCII case, and
    /// `InvalidParameterException` for a name or class that no part can have.
    ZEL_NODISCARD virtual IDesignComponent* createComponent(IDesignPackage* pIPackage, const WideString& zName,
                                                            const WideString& zClass) = 0;

    /// Removes the component, all it holds and every relationship to any of it. The object stays the caller's.
    virtual void destroyComponent(IDesignComponent* pIComponent) = 0;

    /// Moves the component and all it holds into another package, where it is found again under its name and class,
    /// with a new GUID. Relationships to assets left behind are dropped. A move that fails leaves both as they were.
    virtual void moveComponent(IDesignPackage* pIPackage, IDesignComponent* pIComponent) = 0;

    ZEL_NODISCARD virtual IDesignComponentEnumeration* enumerateComponents(IDesignPackage* pIPackage) = 0;
    ZEL_NODISCARD virtual IDesignComponent* findComponentByName(IDesignPackage* pIPackage, const WideString& zName,
                                                                const WideString& zClass) = 0;
    ZEL_NODISCARD virtual IDesignComponentEnumeration* findComponentsByClass(IDesignPackage* pIPackage,
                                                                             const WideString& zClass) = 0;
    ZEL_NODISCARD virtual IDesignComponentEnumeration* findComponentsByName(IDesignPackage* pIPackage,
                                                                            const WideString& zName) = 0;
    ZEL_NODISCARD virtual IDesignComponent* findComponentByGUID(IDesignPackage* pIPackage,
                                                                const core::ZELUUID& guid) = 0;

    /// The first component to which the package has a relationship of the type.
    ZEL_NODISCARD virtual IDesignComponent* findRelatedComponentByType(IDesignPackage* pIPackage,
                                                                       const WideString& zRelType) = 0;

    /// Brings the component's resources and segments into the network, as their first use does. Returns when they are
    /// all there, whichever thread loads them.
    virtual void loadComponent(IDesignComponent* pIComponent) = 0;
};

} // namespace zel
