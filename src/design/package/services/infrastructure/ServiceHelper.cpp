#include "design/package/infrastructure/BoundaryComponent.h"
#include "design/package/infrastructure/BoundaryFolder.h"
#include "design/package/infrastructure/BoundarySegment.h"

#include <zel/design/services/DesignComponentService.h>
#include <zel/design/services/DesignPackageServiceBroker.h>
#include <zel/design/services/DesignSegmentService.h>
#include <zel/design/services/ServiceHelper.h>
#include <zel/design/services/ServiceLookup.h>

namespace zel::ServiceHelper {
namespace {

using namespace infrastructure;

constexpr const char* kzSource = "src/design/package/services/infrastructure/ServiceHelper";
constexpr Message kNoOwner{"pAbstractBoundary != 0", "zel::ServiceHelper::FindOwningAssetHandle", kzSource, 1};

} // namespace

void EnsureLoaded(DesignPackageServiceBroker& broker, AbstractBoundary* pBoundary)
{
    if (!pBoundary || !pBoundary->folder() || !pBoundary->isAlive())
        return;

    DesignPackage& package = pBoundary->package();
    const SharedPtr<Node::Handle> spOwner = FindOwningAssetHandle(pBoundary->handle(), package, broker);
    if (spOwner->as<Asset>()->isLoaded())
        return;

    if (spOwner->as<Component>()) {
        BoundaryComponent component(package, spOwner, broker);
        componentService(broker).loadComponent(&component);
    } else {
        BoundarySegment segment(package, spOwner, broker);
        segmentService(broker).loadSegment(&segment);
    }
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
    for (SharedPtr<Node::Handle> spNode = spHandle; spNode; spNode = parentNode(*spNode)) {
        if (spNode->as<FolderAsset>())
            return spNode;
    }
    raise<InvariantException>(kNoOwner);
}

} // namespace zel::ServiceHelper
