/*
 * Declares the policy for a whole package, which names no targets and includes the core properties
 * and thumbnail. It holds a bare pointer, so the package has to outlive it.
 */
#pragma once

#include "design/package/signatures/infrastructure/Policy.h"

namespace zel::infrastructure {

/// Signs a whole package, which it does not own.
class DesignPackageSigningPolicy final : public PolicyOf<IDesignPackageSigningPolicy> {
public:
    DesignPackageSigningPolicy(IDesignPackage* pPackage, std::uint32_t nYear, WideString zVersion)
        : PolicyOf(nYear, std::move(zVersion)), _pPackage(pPackage)
    {}

    // Differs from `designpackage` below, beyond the capital letter, in that it returns null where
    // the other throws.
    IDesignPackage* designPackage() const override { return _pPackage; }

    IDesignPackage* designpackage() const override;
    logical::package::PartEnumeration* parts() const override;
    // Null, not an empty enumeration, so a caller must allow for it.
    logical::package::PartEnumeration* targets() const override { return nullptr; }
    bool includePackageEntities() const override { return true; }
    bool hasSubject() const override { return _pPackage != nullptr; }
    WideString subjectName() const override { return u"the package"; }

private:
    IDesignPackage* _pPackage;
};

} // namespace zel::infrastructure
