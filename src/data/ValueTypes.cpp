#include "data/ValueTypes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace veltrix::platform::data {
namespace {

using namespace metadata;

template <class Number>
bool formatNumbers(std::span<const std::byte> value, std::string& zText)
{
    for (std::size_t nAt = 0; nAt < value.size(); nAt += sizeof(Number)) {
        Number nNumber;
        std::memcpy(&nNumber, &value[nAt], sizeof nNumber);
        // Text has one NaN; memory has many.
        if (std::isnan(nNumber))
            return false;
        if (nAt != 0)
            zText += ' ';
        char digits[32];
        zText.append(digits, std::to_chars(digits, std::end(digits), nNumber).ptr);
    }
    return true;
}

template <class Number>
bool parseNumbers(std::string_view zText, std::string& zBytes)
{
    const char* pEnd = zText.data() + zText.size();
    for (const char* pAt = zText.data(); (pAt = std::find_if_not(pAt, pEnd, isXMLSpace)) != pEnd;) {
        Number nNumber;
        const auto [pNext, eError] = std::from_chars(pAt, pEnd, nNumber);
        if (eError != std::errc() || (pNext != pEnd && !isXMLSpace(*pNext)))
            return false;
        zBytes.append(reinterpret_cast<const char*>(&nNumber), sizeof nNumber);
        pAt = pNext;
    }
    return true;
}

template <class Number>
constexpr ValueTypeInfo numbers(teValueType eType, std::string_view zName, std::uint32_t nPerElement = 1)
{
    return {eType, zName, static_cast<std::uint32_t>(nPerElement * sizeof(Number)), formatNumbers<Number>,
            parseNumbers<Number>};
}

/// In the order of the codes.
constexpr ValueTypeInfo kValueTypes[] = {
    {eBinary, "binary", 1},
    {eUUID, "uuid", sizeof(char16_t)},
    {eString, "string", sizeof(char16_t)},
    {eTime, "time", sizeof(char16_t)},
    {eURI, "uri", sizeof(char16_t)},
    {eVersion, "version", sizeof(char16_t)},
    numbers<std::uint8_t>(eBool, "bool"),
    numbers<std::int8_t>(eInt8, "int8"),
    numbers<std::uint8_t>(eUInt8, "uint8"),
    numbers<std::int16_t>(eInt16, "int16"),
    numbers<std::uint16_t>(eUInt16, "uint16"),
    numbers<std::int32_t>(eInt32, "int32"),
    numbers<std::uint32_t>(eUInt32, "uint32"),
    numbers<std::int64_t>(eInt64, "int64"),
    numbers<std::uint64_t>(eUInt64, "uint64"),
    numbers<float>(eScalar, "scalar"),
    numbers<double>(eDouble, "double"),
    numbers<double>(eVec2, "vec2", 2),
    numbers<double>(eVec3, "vec3", 3),
    numbers<double>(eVec4, "vec4", 4),
    numbers<double>(eMtx2x2, "mtx2x2", 4),
    numbers<double>(eMtx3x3, "mtx3x3", 9),
    numbers<double>(eMtx4x4, "mtx4x4", 16),
    {eProperty, "records", 1},
};

} // namespace

const ValueTypeInfo* findValueType(teValueType eType)
{
    return eType >= eBinary && eType <= eProperty ? &kValueTypes[eType - eBinary] : nullptr;
}

const ValueTypeInfo* findValueType(std::string_view zName)
{
    const auto* pFound = std::ranges::find(kValueTypes, zName, &ValueTypeInfo::zName);
    return pFound != std::end(kValueTypes) ? pFound : nullptr;
}

} // namespace veltrix::platform::data
