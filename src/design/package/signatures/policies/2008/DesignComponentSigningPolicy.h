/*
 * Declares the policy that covers one component and leaves out the package-wide entities. It owns
 * its replica of the component, and keeps the URI as text beside it for reports.
 */
#pragma once

#include "design/package/signatures/infrastructure/Policy.h"

#include <memory>

namespace zel::infrastructure {

class BoundaryComponent;

/// Signs one component, for which it keeps an object of its own.
class DesignComponentSigningPolicy final : public PolicyOf<IDesignComponentSigningPolicy> {
public:
    DesignComponentSigningPolicy(IDesignComponent* pIComponent, std::uint32_t nYear, WideString zVersion);
    ~DesignComponentSigningPolicy() override;

    IDesignComponent* component() const override;

    IDesignPackage* designpackage() const override;
    logical::package::PartEnumeration* parts() const override;
    logical::package::PartEnumeration* targets() const override;
    bool includePackageEntities() const override { return false; }
    bool hasSubject() const override;
    WideString subjectName() const override { return u"the component " + _zURI; }

private:
    BoundaryComponent& _subject() const;

    // Must stay declared before `_zURI`: members are initialised in this order, and the URI is
    // read from the replica. Null when the constructor found no component.
    std::unique_ptr<BoundaryComponent> _pComponent;
    WideString _zURI;
};

} // namespace zel::infrastructure
