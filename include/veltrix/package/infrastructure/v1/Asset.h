#pragma once

#include <veltrix/package/infrastructure/v1/AssetBase.h>

namespace veltrix::platform::package::infrastructure::v1 {

/// An asset inside a package.
class ZEL_API Asset final : public AssetBase<package::IAsset>, public PooledObject {
public:
    using AssetBase::AssetBase;

    WideString path() override { return _zPath; }
    WideString name() override;
    SharedPtr<IPackage> package() override { return _wpPackage.lock(); }
};

} // namespace veltrix::platform::package::infrastructure::v1
