#pragma once

#include <zel/design/services/ServiceTypes.h>

#include <string_view>

namespace zel {

class DesignAssetService;
class DesignComponentService;
class DesignResourceService;
class DesignSecurityService;
class DesignSegmentService;

namespace ServiceHelper {

/// Throws `IllegalStateException`, saying that the broker lacks a service of this kind, such as "loading".
[[noreturn]] ZEL_API void raiseNotRegistered(std::string_view zKind);

/// A broker's answer as the class that the caller needs. Throws when there is none, or it is of another class.
template <class Service, class Interface>
Service& required(Interface* pRegistered, std::string_view zKind)
{
    auto* pService = dynamic_cast<Service*>(pRegistered);
    if (pService == nullptr)
        raiseNotRegistered(zKind);
    return *pService;
}

/// @name The broker's services as the library's own classes, by `required`
/// @{
ZEL_API DesignAssetService& assetService(DesignPackageServiceBroker& broker);
ZEL_API DesignComponentService& componentService(DesignPackageServiceBroker& broker);
ZEL_API DesignResourceService& resourceService(DesignPackageServiceBroker& broker);
ZEL_API DesignSecurityService& securityService(DesignPackageServiceBroker& broker);
ZEL_API DesignSegmentService& segmentService(DesignPackageServiceBroker& broker);
/// @}

} // namespace ServiceHelper
} // namespace zel
