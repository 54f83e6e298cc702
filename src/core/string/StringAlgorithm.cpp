/*
 * Converts text between UTF-16, UTF-8, Base64 and percent-encoding, and raises ASCII letters to
 * upper case. The UTF-8 functions try a short way for pure ASCII first and check other input
 * before using the unchecked converters. Strict decoders answer null for malformed input, whereas
 * the lenient one mends the text and decodes again.
 */
#include <veltrix/core/Comparators.h>
#include <veltrix/core/string/StringAlgorithm.h>

#include <algorithm>
#include <array>
#include <charconv>

#include <utf8.h>

namespace veltrix::platform::core::string {
namespace {

constexpr std::string_view kzBase64Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kzHexDigits = "0123456789ABCDEF";
constexpr std::string_view kzWhiteSpace = " \t\r\n";

template <class Text>
bool isASCII(const Text& zText)
{
    // One test at the end replaces a branch per unit. A negative `char` widens to a huge number
    // and so counts as not ASCII; an empty text counts as ASCII.
    unsigned nAllBits = 0;
    for (const auto nUnit : zText)
        nAllBits |= static_cast<unsigned>(nUnit);
    return nAllBits < 0x80;
}

bool isUnreserved(char nByte)
{
    return (nByte >= 'a' && nByte <= 'z') || (nByte >= 'A' && nByte <= 'Z') || (nByte >= '0' && nByte <= '9') ||
           nByte == '-' || nByte == '.' || nByte == '_' || nByte == '~';
}

template <class Unit>
std::basic_string<Unit> toUpper(std::basic_string_view<Unit> zText)
{
    std::basic_string<Unit> zUpper(zText);
    std::ranges::transform(zUpper, zUpper.begin(), upperASCII<Unit>);
    return zUpper;
}

} // namespace

UTF8String StringAlgorithm::UTF8Encode(std::u16string_view zText)
{
    if (isASCII(zText))
        return UTF8String(zText.begin(), zText.end());

    UTF8String zUTF8;
    // A first guess only: a unit from 0x800 upwards takes three bytes, and the string then grows.
    zUTF8.reserve(2 * zText.size());
    for (std::size_t i = 0; i < zText.size(); ++i) {
        std::uint32_t nCode = zText[i];
        const bool bPair = (nCode & 0xFC00) == 0xD800 && i + 1 < zText.size() && (zText[i + 1] & 0xFC00) == 0xDC00;
        // The increment also skips the low half. For 0xD83D 0xDE00 this gives 0x10000 + 0xF400 +
        // 0x200 = 0x1F600.
        if (bPair)
            nCode = 0x10000 + ((nCode & 0x3FF) << 10) + (zText[++i] & 0x3FF);
        utf8::unchecked::append(nCode, std::back_inserter(zUTF8));
    }
    return zUTF8;
}

std::optional<WideString> StringAlgorithm::UTF8Decode(std::string_view zUTF8)
{
    if (isASCII(zUTF8)) {
        // Most texts are short names: widened on the stack, they need no buffer but the string's own.
        constexpr std::size_t knShortText = 256;
        if (zUTF8.size() > knShortText)
            return WideString(std::u16string(zUTF8.begin(), zUTF8.end()));
        std::array<char16_t, knShortText> units;
        std::copy(zUTF8.begin(), zUTF8.end(), units.begin());
        return WideString(units.data(), zUTF8.size());
    }
    // The converter below does not check its input, so malformed bytes must be turned away first.
    if (!IsUTF8(zUTF8))
        return std::nullopt;

    std::u16string zText;
    // UTF-16 never needs more units than UTF-8 needs bytes, so this is enough.
    zText.reserve(zUTF8.size());
    utf8::unchecked::utf8to16(zUTF8.begin(), zUTF8.end(), std::back_inserter(zText));
    return WideString(std::move(zText));
}

bool StringAlgorithm::IsUTF8(std::string_view zUTF8)
{
    return isASCII(zUTF8) || utf8::is_valid(zUTF8.begin(), zUTF8.end());
}

WideString StringAlgorithm::UTF8DecodeLeniently(std::string_view zUTF8)
{
    if (std::optional<WideString> zText = UTF8Decode(zUTF8))
        return std::move(*zText);

    // Invalid sequences become U+FFFD, after which the second decoding succeeds and `value()` has
    // something to return.
    std::string zMended;
    utf8::unchecked::replace_invalid(zUTF8.begin(), zUTF8.end(), std::back_inserter(zMended));
    return UTF8Decode(zMended).value();
}

std::string StringAlgorithm::Base64Encode(std::span<const std::uint8_t> bytes)
{
    std::string zText;
    zText.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t nStart = 0; nStart < bytes.size(); nStart += 3) {
        const std::size_t nBytes = std::min<std::size_t>(3, bytes.size() - nStart);
        std::uint32_t nGroup = 0;
        for (std::size_t i = 0; i < nBytes; ++i)
            nGroup |= std::uint32_t{bytes[nStart + i]} << (16 - 8 * i);
        // A group of n bytes fills n + 1 digits, and padding makes up the four. The single byte
        // 0x4D gives the group 0x4D0000, whose digits 19 and 16 write "TQ==".
        for (std::size_t i = 0; i < 4; ++i)
            zText += i <= nBytes ? kzBase64Digits[(nGroup >> (18 - 6 * i)) & 63] : '=';
    }
    return zText;
}

// White space is skipped anywhere, but no digit may follow padding. An empty text gives an empty
// vector.
std::optional<std::vector<std::uint8_t>> StringAlgorithm::Base64Decode(std::string_view zText)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(zText.size() / 4 * 3);
    std::uint32_t nGroup = 0;
    std::size_t nDigits = 0;
    std::size_t nPadding = 0;
    for (const char nCharacter : zText) {
        if (const std::size_t nValue = kzBase64Digits.find(nCharacter); nValue != std::string_view::npos) {
            if (nPadding > 0)
                return std::nullopt;
            nGroup = nGroup << 6 | static_cast<std::uint32_t>(nValue);
            // The first digit of four completes no byte; the next three complete one each, with 4,
            // 2 and 0 bits left over. For "TQ==", 19 and 16 make 1232, and 1232 >> 4 is 0x4D.
            // Older digits shift out at the top unharmed, since only the low byte is kept.
            if (const std::size_t nPlace = nDigits++ % 4; nPlace > 0)
                bytes.push_back(static_cast<std::uint8_t>(nGroup >> (6 - 2 * nPlace)));
        } else if (nCharacter == '=') {
            ++nPadding;
        } else if (kzWhiteSpace.find(nCharacter) == std::string_view::npos) {
            return std::nullopt;
        }
    }
    // Missing padding is refused, and so is a single digit in the last group, which would need
    // three signs of padding.
    if (nPadding > 2 || (nDigits + nPadding) % 4 != 0)
        return std::nullopt;
    return bytes;
}

std::string StringAlgorithm::PercentEncode(std::string_view zBytes, std::string_view zKeep)
{
    std::string zText;
    zText.reserve(zBytes.size());
    for (const char nByte : zBytes) {
        // Bytes are judged one by one, so a character beyond ASCII becomes several escapes. The
        // masks below drop the sign bits of a negative `char`: 0xE9 becomes "%E9".
        if (isUnreserved(nByte) || zKeep.find(nByte) != std::string_view::npos)
            zText += nByte;
        else
            zText += {'%', kzHexDigits[(nByte >> 4) & 15], kzHexDigits[nByte & 15]};
    }
    return zText;
}

std::optional<std::string> StringAlgorithm::PercentDecode(std::string_view zText)
{
    std::string zBytes;
    zBytes.reserve(zText.size());
    for (std::size_t i = 0; i < zText.size(); ++i) {
        if (zText[i] != '%') {
            zBytes += zText[i];
            continue;
        }
        // Near the end this is shorter than two characters, and the check below then refuses it,
        // as it does "%4G". A plus sign outside an escape stays a plus sign.
        const std::string_view zDigits = zText.substr(i + 1, 2);
        std::uint8_t nByte = 0;
        if (std::from_chars(zDigits.begin(), zDigits.end(), nByte, 16).ptr - zDigits.begin() != 2)
            return std::nullopt;
        zBytes += static_cast<char>(nByte);
        i += 2;
    }
    return zBytes;
}

WideString StringAlgorithm::ToUpperASCII(std::u16string_view zText)
{
    return toUpper(zText);
}

std::string StringAlgorithm::ToUpperASCII(std::string_view zText)
{
    return toUpper(zText);
}

} // namespace veltrix::platform::core::string
