#pragma once

#include "design/package/metadata/record/Base.h"
#include "design/package/metadata/record/ValueType.h"

#include <vector>

namespace zel::data {

/// A stored value as UTF-8 text that reads back to the same value. Real numbers have six decimals where that is exact
/// enough, and otherwise the fewest digits that are. The process locale plays no part.
std::string formatValue(ValueType eType, Bytes value);

/// Puts the stored form of a text into `value`; false when the text is none of that type. A number may have blanks
/// before and after it, and nothing else. An integer too wide for 64 bits is the widest of its sign, and one too wide
/// for its type keeps its low bytes. A real number may be hexadecimal, is infinite or zero beyond its type's range, and
/// a NaN may give its fraction in parentheses, as the writer does for all but the plain one.
bool scanValue(ValueType eType, std::string_view zText, std::vector<std::byte>& value);

/// A unit's name, or its code in decimal when it has none; empty for no unit.
std::string formatUnit(std::uint32_t nUnit);

/// No unit for a text that is neither.
std::uint32_t scanUnit(std::string_view zText);

/// Whether a text names a unit, or no unit by "" or "0".
bool isUnitText(std::string_view zText);

} // namespace zel::data
