#pragma once

#include <zel/design/reference/IDesignReferenceTarget.h>

namespace zel {

/// An asset's link to another design.
///
/// Every object that the reference interfaces return is new and the caller deletes it. Objects over the same data see
/// each other's changes at once; each is for one thread at a time. A getter creates nothing, and answers null or empty
/// text for what is not there. A `create…` operation finds or creates. A setter reports and ignores empty text. A
/// `remove…` operation takes effect at once: an object still held on what was removed is cut off from the package.
class ZEL_API IDesignReference {
public:
    static constexpr const char16_t* kzElement = u"reference";
    static constexpr const char16_t* kzElementVersion = u"1.0";
    static constexpr const char16_t* kzRefinement = u"design";
    static constexpr const char16_t* kzDependency = u"dependency";

    virtual ~IDesignReference() = default;

    /// Unique among the references of the owning asset.
    virtual WideString identifier() const = 0;

    /// Whether the owner needs the other design.
    virtual void dependency(bool bDependency) = 0;
    virtual bool dependency() const = 0;

    ZEL_NODISCARD virtual IDesignReferenceTarget* createTarget(IDesignReferenceTarget::teType eType) = 0;
    ZEL_NODISCARD virtual IDesignReferenceTarget* target() = 0;

protected:
    IDesignReference() = default;
};

using IDesignReferenceEnumeration = IEnumeration<IDesignReference*>;

} // namespace zel
