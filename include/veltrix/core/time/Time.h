#pragma once

#include <veltrix/core/Export.h>

#include <compare>
#include <cstdint>

namespace veltrix::platform::core {

/// A moment, in whole seconds since the start of 1970 in UTC.
class ZEL_CORE_API Time {
public:
    explicit constexpr Time(std::int64_t nSeconds = 0) : _nSeconds(nSeconds) {}

    static Time CurrentTime();

    constexpr std::int64_t seconds() const { return _nSeconds; }

    auto operator<=>(const Time&) const = default;

private:
    std::int64_t _nSeconds;
};

} // namespace veltrix::platform::core
