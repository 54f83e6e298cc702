#include "design/package/reference/infrastructure/BoundaryReference.h"

#include "design/package/reference/infrastructure/DesignReferenceTarget.h"

namespace zel::infrastructure {
namespace {

constexpr ReferenceTable::Origin kOrigin{"zel::infrastructure::BoundaryReference::BoundaryReference",
                                         "BoundaryReference"};

} // namespace

BoundaryReference::BoundaryReference(DesignPackage& package, const SharedPtr<Node::Handle>& spHandle,
                                     DesignPackageServiceBroker& broker, ReferenceTable::Pointer pTable)
    : Boundary(package, spHandle, broker), _table(std::move(pTable), kOrigin)
{}

void BoundaryReference::dependency(bool bDependency)
{
    requireAlive();
    _table.setFlag(kzDependency, bDependency, "zel::infrastructure::BoundaryReference::dependency");
}

IDesignReferenceTarget* BoundaryReference::createTarget(IDesignReferenceTarget::teType eType)
{
    requireAlive();
    auto pTarget = _table.create<DesignReferenceTarget>();
    pTarget->type(eType);
    return pTarget.release();
}

IDesignReferenceTarget* BoundaryReference::target()
{
    return _table.find<DesignReferenceTarget>();
}

BoundaryReference* BoundaryReference::replicate() const
{
    return std::make_unique<BoundaryReference>(package(), handle(), broker(), _table.get().replicate()).release();
}

void BoundaryReference::destroyTable()
{
    if (const auto pReferences = own(_table.get().parent()))
        pReferences->detach(identifier());
}

} // namespace zel::infrastructure
