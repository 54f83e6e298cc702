#pragma once

#include <veltrix/package/Types.h>

namespace veltrix::platform::package::infrastructure::v1 {

/// Binds an asset that its factory has just built to its folder. Not for clients.
class ZEL_API IAssetInit {
public:
    /// False unless the database holds the asset's store.
    virtual bool init(SharedPtr<Database> spDatabase, const WideString& zPath, const WideString& zStorePartName) = 0;
    virtual ~IAssetInit() = default;
};

} // namespace veltrix::platform::package::infrastructure::v1
