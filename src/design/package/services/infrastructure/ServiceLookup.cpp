#include <zel/design/services/DesignAssetService.h>
#include <zel/design/services/DesignComponentService.h>
#include <zel/design/services/DesignPackageServiceBroker.h>
#include <zel/design/services/DesignResourceService.h>
#include <zel/design/services/DesignSecurityService.h>
#include <zel/design/services/DesignSegmentService.h>
#include <zel/design/services/ServiceLookup.h>

namespace zel::ServiceHelper {
namespace {

constexpr const char* kzSource = "src/design/package/services/infrastructure/ServiceHelper";
constexpr Message kNotRegistered{"No ", "zel::ServiceHelper::required", kzSource, 2};

} // namespace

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
