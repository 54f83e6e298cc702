#include "design/package/infrastructure/BoundaryComponent.h"
#include "design/package/infrastructure/BoundaryFolder.h"
#include "design/package/infrastructure/BoundarySegment.h"

#include <zel/design/RelationshipType.h>
#include <zel/design/services/DesignAssetService.h>
#include <zel/design/services/DesignComponentService.h>
#include <zel/design/services/DesignPackageServiceBroker.h>
#include <zel/design/services/DesignResourceService.h>
#include <zel/design/services/DesignSecurityService.h>
#include <zel/design/services/DesignSegmentService.h>
#include <zel/design/services/ServiceHelper.h>

namespace zel::ServiceHelper {
namespace {

using namespace infrastructure;

constexpr const char* kzSource = "src/design/package/services/infrastructure/ServiceHelper";
constexpr Message kNoOwner{"pAbstractBoundary != 0", "zel::ServiceHelper::FindOwningAssetHandle", kzSource, 1};
constexpr Message kNotRegistered{"No ", "zel::ServiceHelper::required", kzSource, 2};

} // namespace

bool IsUserDefinedRelationship(const WideString& zRelType)
{
    return zRelType != uri::kzCoreProperties && zRelType != uri::kzThumbnail &&
           !RelationshipType::isSystemType(zRelType);
}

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

void raiseNotRegistered(std::string_view zKind)
{
    raise<IllegalStateException>(kNotRegistered, WideString(zKind) + u" service has been registered to this broker");
}

DesignAssetService& assetService(DesignPackageServiceBroker& broker)
{
    return required<DesignAssetService>(broker.requestAssetService(), "asset");
}

DesignComponentService& componentService(DesignPackageServiceBroker& broker)
{
    return required<DesignComponentService>(broker.requestComponentService(), "component");
}

DesignResourceService& resourceService(DesignPackageServiceBroker& broker)
{
    return required<DesignResourceService>(broker.requestResourceService(), "resource");
}

DesignSecurityService& securityService(DesignPackageServiceBroker& broker)
{
    return required<DesignSecurityService>(broker.requestSecurityService(), "security");
}

DesignSegmentService& segmentService(DesignPackageServiceBroker& broker)
{
    return required<DesignSegmentService>(broker.requestSegmentService(), "segment");
}

} // namespace zel::ServiceHelper
