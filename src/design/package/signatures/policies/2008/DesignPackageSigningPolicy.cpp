/*
 * Supplies the package and its list of parts to the policy that covers a whole package. `parts`
 * gets there through `driver`, which calls `designpackage`, so a null package raises
 * `IllegalStateException` in both.
 */
#include "design/package/signatures/policies/2008/DesignPackageSigningPolicy.h"

#include "design/package/signatures/infrastructure/ComponentParts.h"

#include <veltrix/core/TContainerEnumeration.h>

namespace zel::infrastructure {
namespace {

constexpr Message kNoPackage{"_pPackage != 0", "zel::infrastructure::DesignPackageSigningPolicy::designpackage",
                             "src/design/package/signatures/policies/2008/DesignPackageSigningPolicy", 70};

} // namespace

IDesignPackage* DesignPackageSigningPolicy::designpackage() const
{
    if (!hasSubject())
        raise<IllegalStateException>(kNoPackage);
    return _pPackage;
}

logical::package::PartEnumeration* DesignPackageSigningPolicy::parts() const
{
    return veltrix::platform::enumerate(packageParts(driver()));
}

} // namespace zel::infrastructure
