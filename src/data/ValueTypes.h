#pragma once

#include <veltrix/data/metadata/ValueType.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace veltrix::platform::data {

/// The size of a value type's elements, and how XML spells the type and its numbers.
struct ValueTypeInfo {
    metadata::teValueType eType;
    std::string_view zName;
    std::uint32_t nElementSize;

    /// Appends the numbers as text. False when text would not bring the same bytes back. Null for bytes and text.
    bool (*pFormat)(std::span<const std::byte> value, std::string& zText) = nullptr;

    /// Appends the bytes of numbers parted by white space. False at the first word that is no such number.
    bool (*pParse)(std::string_view zText, std::string& zBytes) = nullptr;
};

/// Null when there is no such type.
/// @{
const ValueTypeInfo* findValueType(metadata::teValueType eType);
const ValueTypeInfo* findValueType(std::string_view zName);
/// @}

constexpr bool isXMLSpace(char character)
{
    return character == ' ' || character == '\n' || character == '\t' || character == '\r';
}

} // namespace veltrix::platform::data
