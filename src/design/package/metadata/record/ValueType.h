#pragma once

#include <zel/design/metadata/IDesignProperty.h>

#include <array>
#include <cstdint>

namespace zel::data {

using ValueType = IDesignProperty::teValueType;

inline constexpr ValueType kNoValueType{};

/// A type that records can hold, as opposed to the kinds that only property objects report.
constexpr bool isStorable(ValueType eType)
{
    return eType >= ValueType::eBinary && eType <= ValueType::eProperty;
}

/// Stored as UTF-16 with a terminator.
constexpr bool isText(ValueType eType)
{
    return eType >= ValueType::eUUID && eType <= ValueType::eVersion;
}

/// Of any length: the texts, and binary.
constexpr bool isTextLike(ValueType eType)
{
    return eType == ValueType::eBinary || isText(eType);
}

constexpr bool isSigned(ValueType eType)
{
    return eType == ValueType::eInt8 || eType == ValueType::eInt16 || eType == ValueType::eInt32 ||
           eType == ValueType::eInt64;
}

/// The bytes of one value; of an empty one for the text-like types.
constexpr std::uint32_t elementSize(ValueType eType)
{
    constexpr std::array<std::uint8_t, 25> kSizes{0, 0, 2, 2, 2, 2,  2,  1,  1,  1,  2,   2, 4,
                                                  4, 8, 8, 4, 8, 16, 24, 32, 32, 72, 128, 4};
    return isStorable(eType) ? kSizes[eType] : 0;
}

/// The bytes that a value takes inside an array or map record; text-like values lie in a record of their own.
constexpr std::uint32_t inlineSize(ValueType eType)
{
    return isTextLike(eType) ? 0 : elementSize(eType);
}

} // namespace zel::data
