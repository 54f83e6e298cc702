#pragma once

#include <veltrix/core/string/WideString.h>

namespace veltrix::platform::core::io {

/// The client's word on where a package lives. Both operations may be called on any thread.
class ZEL_CORE_API ILocator {
public:
    virtual ~ILocator() = default;

    /// A path or a URL, the same for the locator's life.
    virtual WideString location() const = 0;

    /// Any text that changes whenever the stored package does.
    virtual WideString fingerprint() const = 0;
};

} // namespace veltrix::platform::core::io
