#pragma once

#include <zel/design/Interfaces.h>

#include <cstdint>

namespace zel {

/// Says what a signature covers. Its year, version and type are signed along. The security service makes policies.
class ZEL_API IDesignSigningPolicy {
public:
    virtual ~IDesignSigningPolicy() = default;

    virtual std::uint32_t year() const = 0;
    virtual WideString version() const = 0;
    virtual WideString type() const = 0;
};

/// Covers the core properties, all thumbnails, and every component, segment and resource with its metadata.
class ZEL_API IDesignPackageSigningPolicy : public IDesignSigningPolicy {
public:
    static constexpr std::uint32_t knCurrentYear = 2008;
    static constexpr const char16_t* kzCurrentVersion = u"1.0";
    static constexpr const char16_t* kzPolicyType = u"Veltrix Design Package";

    /// Not the caller's to delete.
    ZEL_NODISCARD virtual IDesignPackage* designPackage() const = 0;
};

/// Covers one component and every segment and resource below it, each with its metadata.
class ZEL_API IDesignComponentSigningPolicy : public IDesignSigningPolicy {
public:
    static constexpr std::uint32_t knCurrentYear = 2008;
    static constexpr const char16_t* kzCurrentVersion = u"1.0";
    static constexpr const char16_t* kzPolicyType = u"Veltrix Design Component";

    /// A new object, the caller's to delete.
    ZEL_NODISCARD virtual IDesignComponent* component() const = 0;
};

} // namespace zel
