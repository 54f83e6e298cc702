#include "design/package/infrastructure/BoundaryComponent.h"
#include "design/package/infrastructure/BoundaryFolder.h"
#include "design/package/infrastructure/BoundarySegment.h"
#include "design/package/infrastructure/StoredContents.h"
#include "design/package/services/infrastructure/EnclosingContents.h"

#include <zel/design/services/ServiceHelper.h>

namespace zel::ServiceHelper {

using namespace infrastructure;

void EnsureLoaded(DesignPackageServiceBroker&, AbstractBoundary* pBoundary)
{
    if (pBoundary && pBoundary->isAlive())
        loadEnclosingContents(pBoundary->driver(), pBoundary->handle());
}

IDesignFolder* CreateBoundary(const SharedPtr<Node::Handle>& spHandle, DesignPackage& package,
                              DesignPackageServiceBroker& broker)
{
    if (!spHandle->isAlive())
        return nullptr;

    const SharedPtr<Node::Handle> spNode = spHandle->as<FolderAsset>() ? spHandle : parentNode(*spHandle);
    if (!spNode || !spNode->as<Folder>())
        return nullptr;
    if (spNode->as<Component>())
        return new BoundaryComponent(package, spNode, broker);
    if (spNode->as<Segment>())
        return new BoundarySegment(package, spNode, broker);
    return new BoundaryFolder(package, spNode, broker);
}

SharedPtr<Node::Handle> FindOwningAssetHandle(const SharedPtr<Node::Handle>& spHandle, DesignPackage&,
                                              DesignPackageServiceBroker&)
{
    return owningAsset(spHandle);
}

} // namespace zel::ServiceHelper
