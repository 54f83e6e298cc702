#pragma once

#include <veltrix/core/storage/network/Node.h>
#include <zel/design/services/ServiceTypes.h>

namespace zel {

/// Steps that the services and the boundary objects share.
namespace ServiceHelper {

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

} // namespace ServiceHelper
} // namespace zel
