#pragma once

#include <veltrix/core/Export.h>
#include <veltrix/core/string/WideString.h>

#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace veltrix::platform::core {

/// A 128-bit identifier. Its text is 36 lower-case characters without braces.
class ZEL_CORE_API ZELUUID {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    /// A new random identifier.
    ZELUUID();
    explicit constexpr ZELUUID(const Bytes& bytes) : _bytes(bytes) {}

    /// All zero: costs no random bytes, for a variable that is about to be parsed into.
    static constexpr ZELUUID nil() { return ZELUUID(Bytes{}); }

    /// Becomes a new random identifier.
    ZELUUID& next();

    std::string uuid() const;
    WideString text() const;

    /// Parses text in either case. False, and unchanged, when it is not a UUID.
    bool uuid(std::string_view zText);

    /// In the order of the text.
    const Bytes& uuidBytes() const { return _bytes; }

    auto operator<=>(const ZELUUID&) const = default;

private:
    Bytes _bytes;
};

} // namespace veltrix::platform::core
