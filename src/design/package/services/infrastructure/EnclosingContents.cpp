// Loading what a folder's owner holds, through the component service that the client registered.

#include "design/package/services/infrastructure/EnclosingContents.h"

#include "design/package/infrastructure/BoundaryComponent.h"
#include "design/package/infrastructure/StoredContents.h"

#include <zel/design/infrastructure/Component.h>
#include <zel/design/services/DesignComponentService.h>
#include <zel/design/services/ServiceLookup.h>

namespace zel::infrastructure {

void loadEnclosingContents(PackageDriver& driver, const SharedPtr<Node::Handle>& spNode)
{
    if (!spNode->isAlive() || !spNode->as<Folder>())
        return;
    const SharedPtr<Node::Handle> spOwnerNode = owningAsset(spNode);
    const SharedPtr<FolderAsset> spOwner = spOwnerNode->as<FolderAsset>();
    if (spOwner->isLoaded())
        return;

    DesignPackageServiceBroker& broker = driver.broker();
    if (!spOwnerNode->as<Component>()) {
        ServiceHelper::segmentService(broker);
        loadContents(driver, *spOwner);
        return;
    }
    // A component service of the client's own may load in its own way, and is asked through its slot.
    DesignComponentService& service = ServiceHelper::componentService(broker);
    if (typeid(service) == typeid(DesignComponentService)) {
        loadContents(driver, *spOwner);
    } else {
        BoundaryComponent component(driver.package(), spOwnerNode, broker);
        service.loadComponent(&component);
    }
}

} // namespace zel::infrastructure
