#pragma once

#include <veltrix/data/type/xref/v1/IXRef.h>
#include <veltrix/package/infrastructure/v1/DataObject.h>

namespace veltrix::platform::package::infrastructure::v1 {

namespace xref = data::type::xref::v1;

/// A cross-reference. Its targets are those children of its container that are of the target type.
class ZEL_API Reference : public DataObject<xref::IXRef> {
public:
    using DataObject::DataObject;

    bool targets(SharedPtr<data::ITypeEnum>& spTargets) override;
    bool target(SharedPtr<xref::IXRefTarget>& spTarget, const WideString& zTag, bool bCreate) override;
    bool removeTarget(const WideString& zTag) override;
    bool removeTarget(SharedPtr<xref::IXRefTarget>& spTarget) override;
};

/// A target whose resolutions are children of its container.
class ZEL_API Target : public DataObject<xref::IXRefTarget> {
public:
    using DataObject::DataObject;

    bool createResolution(SharedPtr<xref::IXRefTargetResolution>& spResolution, const WideString& zTag,
                          const WideString& zPath) override;
    bool resolution(SharedPtr<xref::IXRefTargetResolution>& spResolution, const WideString& zTag) override;
};

using Resolution = DataObject<xref::IXRefTargetResolution>;

} // namespace veltrix::platform::package::infrastructure::v1
