#pragma once

#include <veltrix/data/type/asset/v1/IAsset.h>
#include <veltrix/package/Types.h>

namespace veltrix::platform::package {

/// The interface that assets and packages share, and that their operations hand out.
using IDataAsset = data::type::asset::v1::IAsset;

/// An asset inside a platform package: one folder, named by its tag. A sub-asset's tag and a resource's name are
/// therefore single path segments, and neither may be "core.xml" or "cnx.xml".
///
/// The object commits itself when it goes. It does not keep its package alive: once the package is gone, or the asset
/// was removed from it, only its own properties can still be read. Each object serves one thread at a time.
class ZEL_API IAsset : public IDataAsset {
public:
    /// The asset's folder, such as /engine/piston.
    virtual WideString path() = 0;
    virtual WideString name() = 0;

    /// Empty once the package is gone.
    virtual SharedPtr<IPackage> package() = 0;
};

} // namespace veltrix::platform::package
