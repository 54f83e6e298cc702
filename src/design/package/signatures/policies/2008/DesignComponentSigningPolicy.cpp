/*
 * Implements the policy for a single component around a private replica of the component it was
 * given. The package, the parts and the target are all reached through `_subject`, which throws
 * once the replica is missing or no longer alive, so `hasSubject` is the question to ask
 * beforehand.
 */
#include "design/package/signatures/policies/2008/DesignComponentSigningPolicy.h"

#include "design/package/infrastructure/Arguments.h"
#include "design/package/infrastructure/BoundaryComponent.h"
#include "design/package/signatures/infrastructure/ComponentParts.h"

#include <veltrix/core/TContainerEnumeration.h>
#include <zel/design/DesignPackage.h>

namespace zel::infrastructure {

using veltrix::platform::enumerate;

namespace {

constexpr Message kNoComponent{"spComponent != 0", "zel::infrastructure::DesignComponentSigningPolicy::designpackage",
                               "src/design/package/signatures/policies/2008/DesignComponentSigningPolicy", 87};

// Gives null for null, otherwise a new object that the caller must delete.
BoundaryComponent* replicaOf(const BoundaryComponent* pComponent)
{
    return pComponent ? static_cast<BoundaryComponent*>(pComponent->replicate()) : nullptr;
}

} // namespace

// The URI is read while the component is known to the policy and then kept, so `subjectName` does
// not need a living component.
DesignComponentSigningPolicy::DesignComponentSigningPolicy(IDesignComponent* pIComponent, std::uint32_t nYear,
                                                           WideString zVersion)
    : PolicyOf(nYear, std::move(zVersion)),
      _pComponent(replicaOf(boundaryOf<BoundaryComponent>(pIComponent))),
      _zURI(_pComponent ? _pComponent->URI() : WideString())
{}

// Defined here because deleting the replica needs the complete `BoundaryComponent`, which the
// header only declares.
DesignComponentSigningPolicy::~DesignComponentSigningPolicy() = default;

IDesignComponent* DesignComponentSigningPolicy::component() const
{
    // Each call makes another replica, so the caller cannot delete or alter the policy's own
    // object. This does not check that the component is alive.
    return replicaOf(_pComponent.get());
}

IDesignPackage* DesignComponentSigningPolicy::designpackage() const
{
    return &_subject().package();
}

logical::package::PartEnumeration* DesignComponentSigningPolicy::parts() const
{
    return enumerate(componentParts(_subject()));
}

logical::package::PartEnumeration* DesignComponentSigningPolicy::targets() const
{
    return enumerate(PartList{_subject().element().part()});
}

bool DesignComponentSigningPolicy::hasSubject() const
{
    return _pComponent && _pComponent->isAlive();
}

BoundaryComponent& DesignComponentSigningPolicy::_subject() const
{
    if (!hasSubject())
        raise<IllegalStateException>(kNoComponent);
    return *_pComponent;
}

} // namespace zel::infrastructure
