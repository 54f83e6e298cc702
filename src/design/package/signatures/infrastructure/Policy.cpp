/*
 * Rebuilds the policy object that a stored signature describes, and finds the package driver for
 * either kind of policy. Whether the signature names a policy target decides the kind: with a
 * target the type must be that of a component policy, without one that of a package policy. A
 * description that does not fit is reported and gives null, whereas asking a policy for a driver
 * it cannot reach throws.
 */
#include "design/package/signatures/infrastructure/Policy.h"

#include "design/package/signatures/policies/2008/DesignComponentSigningPolicy.h"
#include "design/package/signatures/policies/2008/DesignPackageSigningPolicy.h"

#include <veltrix/core/memory/Ownership.h>
#include <zel/design/DesignPackage.h>
#include <zel/design/IDesignComponent.h>
#include <zel/design/infrastructure/PackageDriver.h>
#include <zel/logical/package/signature/ISignature.h>

namespace zel::infrastructure {

using logical::package::Part;
using logical::package::signature::ISignature;

namespace {

constexpr Message kNoDriver{"pDriver != 0", "zel::infrastructure::Policy::driver",
                            "src/design/package/signatures/infrastructure/Policy", 44};

// Returns `nullptr_t` so that a caller can report and return an empty pointer in one statement.
std::nullptr_t refuse(const WideString& zReason)
{
    report::error(zReason);
    return nullptr;
}

std::unique_ptr<IDesignSigningPolicy> componentPolicy(const ISignature& signature, const SharedPtr<Part>& spTarget,
                                                      PackageDriver& driver)
{
    if (signature.policyType() != IDesignComponentSigningPolicy::kzPolicyType)
        return refuse(u"Unexpected policy detail - expecting component policy.");
    if (!spTarget)
        return refuse(u"Unexpected policy detail - no root element found!");

    // This object lives only until the function returns, which is enough because the policy's
    // constructor makes a replica for itself.
    const auto pAsset = own(driver.URIToAsset(spTarget->name()));
    auto* pComponent = dynamic_cast<IDesignComponent*>(pAsset.get());
    if (!pComponent)
        return refuse(u"Inconsistent policy detail - root element is not a component!");
    return std::make_unique<DesignComponentSigningPolicy>(pComponent, signature.policyYear(),
                                                          signature.policyVersion());
}

} // namespace

PackageDriver& Policy::driver() const
{
    const auto* pPackage = dynamic_cast<const DesignPackage*>(designpackage());
    // A driver without a logical root counts as none, so callers may use the root unchecked.
    if (!pPackage || !pPackage->driver() || !pPackage->driver()->logicalRoot())
        raise<IllegalStateException>(kNoDriver);
    return *pPackage->driver();
}

std::unique_ptr<IDesignSigningPolicy> CreateSigningPolicy(const ISignature& signature, PackageDriver& driver)
{
    // Only the first target is looked at. If that one is null, `componentPolicy` refuses it
    // instead of falling back to a package policy.
    if (const auto pTargets = own(signature.policyTargets()); pTargets->valid())
        return componentPolicy(signature, pTargets->first(), driver);

    if (signature.policyType() != IDesignPackageSigningPolicy::kzPolicyType)
        return refuse(u"Unexpected policy detail - expecting package policy.");
    return std::make_unique<DesignPackageSigningPolicy>(&driver.package(), signature.policyYear(),
                                                        signature.policyVersion());
}

} // namespace zel::infrastructure
