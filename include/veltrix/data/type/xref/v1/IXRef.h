#pragma once

#include <veltrix/data/type/IType.h>

namespace veltrix::platform::data::type::xref::v1 {

/// One place where a target may be found. Field: "path".
class ZEL_DATA_API IXRefTargetResolution : public IType {
public:
    static constexpr std::uint32_t _kID = 0x204;
};

/// The product that wrote a cross-reference. Fields: "product", "version", "signature".
class ZEL_DATA_API IXRefProduct : public IType {
public:
    static constexpr std::uint32_t _kID = 0x203;
};

/// Something in another design. Fields: "library", "type".
/// Only a target in a platform package has resolutions; in a design asset both operations answer false.
class ZEL_DATA_API IXRefTarget : public IType {
public:
    static constexpr std::uint32_t _kID = 0x202;

    /// False when the tag is taken.
    virtual bool createResolution(SharedPtr<IXRefTargetResolution>& spResolution, const WideString& zTag,
                                  const WideString& zPath) = 0;
    virtual bool resolution(SharedPtr<IXRefTargetResolution>& spResolution, const WideString& zTag) = 0;
};

/// A reference to other designs, made of tagged targets. Field: "dependency".
class ZEL_DATA_API IXRef : public IType {
public:
    static constexpr std::uint32_t _kID = 0x201;

    virtual bool targets(SharedPtr<ITypeEnum>& spTargets) = 0;

    /// Asked to create a target that exists, a platform package opens it and a design asset answers false.
    virtual bool target(SharedPtr<IXRefTarget>& spTarget, const WideString& zTag, bool bCreate) = 0;
    virtual bool removeTarget(const WideString& zTag) = 0;

    /// Empties the caller's pointer, then removes the target of that tag.
    virtual bool removeTarget(SharedPtr<IXRefTarget>& spTarget) = 0;
};

} // namespace veltrix::platform::data::type::xref::v1
