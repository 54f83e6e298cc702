#pragma once

#include "design/package/infrastructure/Boundary.h"
#include "design/package/infrastructure/Reference.h"
#include "design/package/reference/infrastructure/ReferenceTable.h"

#include <zel/design/reference/IDesignReference.h>

namespace zel::infrastructure {

/// The object that a client holds for a reference: its node, and the table that is named by its identifier.
class BoundaryReference final : public Boundary<IDesignReference, Reference> {
public:
    BoundaryReference(DesignPackage& package, const SharedPtr<Node::Handle>& spHandle,
                      DesignPackageServiceBroker& broker, ReferenceTable::Pointer pTable);

    WideString identifier() const override { return element().identifier(); }
    void dependency(bool bDependency) override;
    bool dependency() const override { return _table.flag(kzDependency); }
    IDesignReferenceTarget* createTarget(IDesignReferenceTarget::teType eType) override;
    IDesignReferenceTarget* target() override;

    BoundaryReference* replicate() const override;

    /// Takes the table out of the owner's reference metadata.
    void destroyTable();

private:
    ReferenceTable _table;
};

} // namespace zel::infrastructure
