#include "design/package/metadata/xml/ValueText.h"

#include <veltrix/core/string/StringAlgorithm.h>
#include <zel/design/metadata/Units.h>

#include <charconv>

namespace zel::data {
namespace {

using core::string::StringAlgorithm;
using enum IDesignProperty::teValueType;

/// Holds the largest double with a sign and six decimals.
constexpr std::size_t kMaxRealLength = 320;
constexpr int kDecimals = 6;

std::string formatInteger(ValueType eType, Bytes value)
{
    std::uint64_t nBits = 0;
    std::memcpy(&nBits, value.data(), value.size());
    const std::size_t nSpare = 8 * (sizeof nBits - value.size());
    return isSigned(eType) ? std::to_string(static_cast<std::int64_t>(nBits << nSpare) >> nSpare)
                           : std::to_string(nBits);
}

template <class Real>
std::string formatReals(Bytes value)
{
    std::string zText;
    for (; !value.empty(); value = value.subspan(sizeof(Real))) {
        const auto nValue = valueOf<Real>(value);
        std::array<char, kMaxRealLength> digits;
        char* pEnd = std::to_chars(digits.begin(), digits.end(), nValue, std::chars_format::fixed, kDecimals).ptr;

        Real nReadBack = 0;
        std::from_chars(digits.begin(), pEnd, nReadBack);
        if (nReadBack != nValue)
            pEnd = std::to_chars(digits.begin(), digits.end(), nValue).ptr;

        if (!zText.empty())
            zText += ',';
        zText.append(digits.begin(), pEnd);
    }
    return zText;
}

bool skip(std::string_view& zText, char nCharacter)
{
    const bool bFound = zText.starts_with(nCharacter);
    zText.remove_prefix(bFound ? 1 : 0);
    return bFound;
}

/// Takes blanks and a sign off the front, and answers whether that was a minus.
bool skipSign(std::string_view& zText)
{
    zText.remove_prefix(std::min(zText.find_first_not_of(" \t\n\r"), zText.size()));
    return !skip(zText, '+') && skip(zText, '-');
}

template <class Number>
bool scanMagnitude(std::string_view& zText, Number& nValue)
{
    const auto [pEnd, eError] = std::from_chars(zText.data(), zText.data() + zText.size(), nValue);
    const bool bRead = eError == std::errc() && !zText.starts_with('-');
    zText.remove_prefix(static_cast<std::size_t>(pEnd - zText.data()));
    return bRead;
}

void append(std::vector<std::byte>& value, Bytes more)
{
    value.insert(value.end(), more.begin(), more.end());
}

/// Numbers separated by commas, until there are nBytes of them.
template <class Number>
bool scanNumbers(std::string_view zText, std::size_t nBytes, std::vector<std::byte>& value)
{
    do {
        Number nValue = 0;
        const bool bNegative = skipSign(zText);
        if (!scanMagnitude(zText, nValue))
            return false;
        nValue = bNegative ? -nValue : nValue;
        append(value, bytesOf(nValue).first(std::min(sizeof nValue, nBytes)));
    } while (value.size() < nBytes && skip(zText, ','));
    return value.size() == nBytes;
}

} // namespace

std::string formatValue(ValueType eType, Bytes value)
{
    if (eType == eBinary)
        return StringAlgorithm::Base64Encode({reinterpret_cast<const std::uint8_t*>(value.data()), value.size()});
    if (isText(eType))
        return StringAlgorithm::UTF8Encode(textOf(value));
    if (eType == eBool)
        return value[0] != std::byte{0} ? "true" : "false";
    if (eType <= eUInt64)
        return formatInteger(eType, value);
    if (eType == eScalar)
        return formatReals<float>(value);
    return eType <= eMtx4x4 ? formatReals<double>(value) : std::string();
}

bool scanValue(ValueType eType, std::string_view zText, std::vector<std::byte>& value)
{
    value.clear();
    if (eType == eBinary) {
        const auto decoded = StringAlgorithm::Base64Decode(zText);
        if (decoded)
            append(value, std::as_bytes(std::span(*decoded)));
        return decoded.has_value();
    }
    if (isText(eType)) {
        append(value, unitsOf(WideString(zText)));
        append(value, bytesOf(u'\0'));
        return true;
    }
    if (eType == eBool) {
        append(value, bytesOf(zText == "true"));
        return true;
    }
    if (eType <= eUInt64)
        return scanNumbers<std::uint64_t>(zText, elementSize(eType), value);
    if (eType == eScalar)
        return scanNumbers<float>(zText, elementSize(eType), value);
    return eType <= eMtx4x4 && scanNumbers<double>(zText, elementSize(eType), value);
}

std::string formatUnit(std::uint32_t nUnit)
{
    const std::string_view zName = unitName(nUnit);
    return zName.empty() && nUnit != kNoUnit ? std::to_string(nUnit) : std::string(zName);
}

std::uint32_t scanUnit(std::string_view zText)
{
    std::uint32_t nUnit = unitCode(zText);
    return nUnit != kNoUnit || (scanMagnitude(zText, nUnit) && zText.empty()) ? nUnit : kNoUnit;
}

} // namespace zel::data
