// The preparation of a package's logical parts for a save.

#include "design/package/infrastructure/SavePreparation.h"

#include "design/package/infrastructure/BoundaryComponent.h"
#include "design/package/infrastructure/PackageGuid.h"
#include "design/package/signatures/infrastructure/PackageSignatures.h"

#include <zel/design/infrastructure/PackageDriver.h>
#include <zel/design/services/DesignAssetService.h>
#include <zel/design/services/DesignResourceService.h>
#include <zel/design/services/DesignSecurityService.h>
#include <zel/design/services/ServiceLookup.h>
#include <zel/logical/package/Root.h>

namespace zel::infrastructure {

void SavePreparation::run()
{
    _guid.prepare(_driver.logicalRoot().get());
    for (const SharedPtr<Node::Handle>& spNode : outNodes(*_driver.networkRoot(), descriptor::kPackageToComponent)) {
        BoundaryComponent component(_driver.package(), spNode, _driver.broker());
        _prepareComponent(component);
    }
    _driver.signatures().prepare();
}

void SavePreparation::_prepareComponent(BoundaryComponent& component)
{
    // Its contents cannot have loaded, and stored relationships that cannot be read cannot have changed.
    try {
        component.element().part()->relationshipList();
    } catch (const IOException& failure) {
        report::error(u"The component [" + component.URI() +
                      u"] is saved as it is stored, since its relationships cannot be read: " + failure.message());
        return;
    }

    ServiceHelper::resourceService(_driver.broker()).innerPrepareFolder(&component);
    bool bProtected = false;
    try {
        bProtected = component.isProtected();
    } catch (const IOException& failure) {
        // Nothing of the component itself can have changed without them, so it goes out as it is stored.
        report::error(u"The component [" + component.URI() +
                      u"] is saved as it is stored, since its relationships cannot be read: " +
                      WideString(failure.what()));
        return;
    }
    if (bProtected && !component.element().passwordProxy()) {
        DesignSecurityService::prepareLockedComponent(component);
        report::information(component.name() + u" was skipped since it is protected but unaltered");
        return;
    }

    ServiceHelper::assetService(_driver.broker()).prepare(&component);
    if (bProtected)
        ServiceHelper::securityService(_driver.broker())._prepareProtectedComponent(component);
}

} // namespace zel::infrastructure
