#include "design/package/signatures/policies/2008/DesignPackageSigningPolicy.h"

#include "design/package/infrastructure/AbstractBoundary.h"
#include "design/package/signatures/infrastructure/ComponentParts.h"

#include <veltrix/core/TContainerEnumeration.h>
#include <zel/design/IDesignComponent.h>
#include <zel/design/IDesignPackage.h>

#include <algorithm>
#include <iterator>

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
    PartList parts;
    for (const auto& pComponent : eachOwned(designpackage()->enumerateComponents()))
        std::ranges::move(componentParts(dynamic_cast<AbstractBoundary&>(*pComponent)), std::back_inserter(parts));
    return veltrix::platform::enumerate(std::move(parts));
}

} // namespace zel::infrastructure
