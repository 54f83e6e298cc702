#pragma once

#include <zel/Types.h>

#include <cstdint>
#include <string_view>

namespace zel::data {

/// A unit code is its quantity's number shifted left by this, plus the unit's index within the quantity.
inline constexpr unsigned kUnitIndexBits = 12;
inline constexpr std::uint32_t kNoUnit = 0;

constexpr std::uint32_t quantityOf(std::uint32_t nUnit)
{
    return nUnit >> kUnitIndexBits << kUnitIndexBits;
}

/// kNoUnit for a name that no unit has. Safe on any thread.
ZEL_API std::uint32_t unitCode(std::string_view zName);

/// Empty for a code that no unit has. Safe on any thread.
ZEL_API std::string_view unitName(std::uint32_t nUnit);

} // namespace zel::data
