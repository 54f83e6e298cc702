#pragma once

#include <veltrix/core/storage/network/Node.h>
#include <zel/design/services/ServiceTypes.h>

#include <string_view>

namespace zel {

class DesignAssetService;
class DesignComponentService;
class DesignResourceService;
class DesignSecurityService;
class DesignSegmentService;

/// Steps that the services and the boundary objects share.
namespace ServiceHelper {

/// Whether clients may add and remove relationships of the type: all but those of core properties, of thumbnails and of
/// the design schema.
ZEL_API bool IsUserDefinedRelationship(const WideString& zRelType);

/// Returns once the contents of a component or segment are in the network; for a plain folder, those of the asset that
/// owns it. Any other boundary is left alone.
ZEL_API void EnsureLoaded(DesignPackageServiceBroker& broker, infrastructure::AbstractBoundary* pBoundary);

/// A new boundary, the caller's to delete, of the node itself when that is a component or segment and otherwise of the
/// folder that holds it. Null when nothing holds it.
ZEL_API IDesignFolder* CreateBoundary(const SharedPtr<core::storage::network::Node::Handle>& spHandle,
                                      DesignPackage& package, DesignPackageServiceBroker& broker);

/// The node itself when it is a component or segment, otherwise the nearest that encloses it. Throws
/// `InvariantException` when none does.
ZEL_API SharedPtr<core::storage::network::Node::Handle>
FindOwningAssetHandle(const SharedPtr<core::storage::network::Node::Handle>& spHandle, DesignPackage& package,
                      DesignPackageServiceBroker& broker);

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
