#include "design/package/metadata/xml/ValueText.h"

#include <veltrix/core/string/StringAlgorithm.h>
#include <zel/design/metadata/Units.h>

#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace zel::data {
namespace {

using core::string::StringAlgorithm;
using enum IDesignProperty::teValueType;

constexpr std::string_view kzBlanks = " \t\n\r";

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

/// The bits of a real number's fraction, and the one of them that makes a NaN quiet.
template <class Real>
struct Fraction {
    using Bits = std::conditional_t<sizeof(Real) == 8, std::uint64_t, std::uint32_t>;
    static constexpr Bits kMask = (Bits{1} << (std::numeric_limits<Real>::digits - 1)) - 1;
    static constexpr Bits kQuiet = Bits{1} << (std::numeric_limits<Real>::digits - 2);
};

/// A NaN's sign and, unless it is the plain quiet one, its fraction, which a reader gives it back.
template <class Real>
std::string formatNaN(Real nValue)
{
    using F = Fraction<Real>;
    const auto nBits = std::bit_cast<typename F::Bits>(nValue);
    std::string zText = std::signbit(nValue) ? "-nan" : "nan";
    if ((nBits & F::kMask) == F::kQuiet)
        return zText;

    std::array<char, 2 * sizeof nBits> digits;
    char* pEnd = std::to_chars(digits.data(), digits.data() + digits.size(), nBits & F::kMask, 16).ptr;
    return zText + "(0x" + std::string(digits.data(), pEnd) + ')';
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
        if (std::isnan(nValue))
            zText += formatNaN(nValue);
        else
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

bool skipWord(std::string_view& zText, std::string_view zWord)
{
    const bool bFound = zText.size() >= zWord.size() &&
                        std::equal(zWord.begin(), zWord.end(), zText.begin(),
                                   [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    zText.remove_prefix(bFound ? zWord.size() : 0);
    return bFound;
}

/// Takes blanks and a sign off the front, and answers whether that was a minus.
bool skipSign(std::string_view& zText)
{
    zText.remove_prefix(std::min(zText.find_first_not_of(kzBlanks), zText.size()));
    return !skip(zText, '+') && skip(zText, '-');
}

/// Digits in the base, taken off the front. Too many of them give the largest number, as the C library's scan has it.
std::optional<std::uint64_t> scanDigits(std::string_view& zText, int nBase, bool& bSaturated)
{
    std::uint64_t nValue = 0;
    const auto [pEnd, eError] = std::from_chars(zText.data(), zText.data() + zText.size(), nValue, nBase);
    if (pEnd == zText.data())
        return std::nullopt;
    zText.remove_prefix(static_cast<std::size_t>(pEnd - zText.data()));
    bSaturated = eError != std::errc();
    return bSaturated ? std::numeric_limits<std::uint64_t>::max() : nValue;
}

std::optional<std::uint64_t> scanDigits(std::string_view& zText, int nBase = 10)
{
    bool bSaturated = false;
    return scanDigits(zText, nBase, bSaturated);
}

/// An integer as the C library scans it into a 64-bit variable, which saturates, and then narrows to its low bytes.
std::optional<std::uint64_t> scanInteger(std::string_view& zText, bool bSigned)
{
    const bool bNegative = skipSign(zText);
    bool bSaturated = false;
    const std::optional<std::uint64_t> nMagnitude = scanDigits(zText, 10, bSaturated);
    if (!nMagnitude || !bSigned)
        return nMagnitude && bNegative && !bSaturated ? -*nMagnitude : nMagnitude;

    constexpr std::uint64_t kMax = std::numeric_limits<std::int64_t>::max();
    return bNegative ? -std::min(*nMagnitude, kMax + 1) : std::min(*nMagnitude, kMax);
}

/// Of a number that is out of range, whether it is too large rather than too small: where its first significant digit
/// lies against the point, with the exponent added, roughly tells.
bool isTooLarge(std::string_view zNumber, bool bHex)
{
    const std::size_t nExponentAt = zNumber.find_first_of(bHex ? "pP" : "eE");
    std::string_view zDigits = zNumber.substr(0, nExponentAt);
    const std::size_t nPoint = std::min(zDigits.find('.'), zDigits.size());
    const std::size_t nFirst = std::min(zDigits.find_first_not_of("0."), zDigits.size());
    std::int64_t nScale =
        nFirst < nPoint ? static_cast<std::int64_t>(nPoint - nFirst) : -static_cast<std::int64_t>(nFirst - nPoint);
    nScale *= bHex ? 4 : 1;

    std::string_view zExponent = nExponentAt != std::string_view::npos ? zNumber.substr(nExponentAt + 1) : "";
    const bool bNegative = skipSign(zExponent);
    const std::int64_t nExponent = static_cast<std::int64_t>(
        std::min<std::uint64_t>(scanDigits(zExponent).value_or(0), std::numeric_limits<std::int32_t>::max()));
    return nScale + (bNegative ? -nExponent : nExponent) > 0;
}

/// A NaN's fraction in parentheses, as the writer gives it; without one, or with one that is none, the plain quiet NaN.
template <class Real>
Real scanNaN(std::string_view& zText)
{
    using F = Fraction<Real>;
    typename F::Bits nFraction = F::kQuiet;
    if (std::string_view zRest = zText; skip(zRest, '(')) {
        const bool bHex = skipWord(zRest, "0x");
        const std::optional<std::uint64_t> nGiven = scanDigits(zRest, bHex ? 16 : 10);
        if (const std::size_t nEnd = zRest.find(')'); nEnd != std::string_view::npos) {
            zText = zRest.substr(nEnd + 1);
            if (nGiven &&
                zRest.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_") == nEnd &&
                (*nGiven & F::kMask) != 0)
                nFraction = static_cast<typename F::Bits>(*nGiven & F::kMask);
        }
    }
    return std::bit_cast<Real>(std::bit_cast<typename F::Bits>(std::numeric_limits<Real>::infinity()) | nFraction);
}

/// A real number as the C library scans it: decimal or hexadecimal, infinite or NaN, and infinite or zero when it is
/// out of range.
template <class Real>
std::optional<Real> scanReal(std::string_view& zText)
{
    const bool bNegative = skipSign(zText);
    Real nValue = 0;
    if (skipWord(zText, "nan")) {
        nValue = scanNaN<Real>(zText);
    } else {
        // A "0x" that no hexadecimal digit follows is a zero and then other text.
        const std::size_t nDigitAt = zText.size() > 3 && zText[2] == '.' ? 3 : 2;
        const bool bHex = zText.size() > nDigitAt && (zText[1] == 'x' || zText[1] == 'X') && zText[0] == '0' &&
                          std::isxdigit(static_cast<unsigned char>(zText[nDigitAt])) != 0;
        zText.remove_prefix(bHex ? 2 : 0);
        if (zText.starts_with('-'))
            return std::nullopt;
        const auto [pEnd, eError] = std::from_chars(zText.data(), zText.data() + zText.size(), nValue,
                                                    bHex ? std::chars_format::hex : std::chars_format::general);
        if (pEnd == zText.data())
            return std::nullopt;
        if (eError == std::errc::result_out_of_range)
            nValue = isTooLarge({zText.data(), pEnd}, bHex) ? std::numeric_limits<Real>::infinity() : Real(0);
        zText.remove_prefix(static_cast<std::size_t>(pEnd - zText.data()));
    }
    return bNegative ? -nValue : nValue;
}

void append(std::vector<std::byte>& value, Bytes more)
{
    value.insert(value.end(), more.begin(), more.end());
}

/// Numbers separated by commas, until there are nBytes of them, and nothing after them but blanks.
template <class Number>
bool scanNumbers(std::string_view zText, std::size_t nBytes, bool bSigned, std::vector<std::byte>& value)
{
    do {
        std::optional<Number> nValue;
        if constexpr (std::is_floating_point_v<Number>)
            nValue = scanReal<Number>(zText);
        else
            nValue = scanInteger(zText, bSigned);
        if (!nValue)
            return false;
        append(value, bytesOf(*nValue).first(std::min(sizeof(Number), nBytes)));
    } while (value.size() < nBytes && skip(zText, ','));
    return value.size() == nBytes && zText.find_first_not_of(kzBlanks) == std::string_view::npos;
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
        return scanNumbers<std::uint64_t>(zText, elementSize(eType), isSigned(eType), value);
    if (eType == eScalar)
        return scanNumbers<float>(zText, elementSize(eType), true, value);
    return eType <= eMtx4x4 && scanNumbers<double>(zText, elementSize(eType), true, value);
}

std::string formatUnit(std::uint32_t nUnit)
{
    const std::string_view zName = unitName(nUnit);
    return zName.empty() && nUnit != kNoUnit ? std::to_string(nUnit) : std::string(zName);
}

std::uint32_t scanUnit(std::string_view zText)
{
    std::uint32_t nUnit = unitCode(zText);
    if (nUnit != kNoUnit || zText.empty() || zText.find_first_not_of("0123456789") != std::string_view::npos)
        return nUnit;
    const std::optional<std::uint64_t> nCode = scanDigits(zText);
    return nCode && *nCode <= std::numeric_limits<std::uint32_t>::max() ? static_cast<std::uint32_t>(*nCode) : kNoUnit;
}

bool isUnitText(std::string_view zText)
{
    return scanUnit(zText) != kNoUnit || zText.empty() || zText == "0";
}

} // namespace zel::data
