#include "data/XMLVocabulary.h"

#include <algorithm>
#include <optional>

namespace veltrix::platform::data::vocabulary {
namespace {

constexpr std::u16string_view kzDigits = u"0123456789ABCDEF";
constexpr std::u16string_view kzOpening = u"_x";
constexpr std::size_t kEscapeLength = std::u16string_view(u"_x0000_").size();

bool startsWithSurrogatePair(std::u16string_view zText)
{
    return zText.size() >= 2 && (zText[0] & 0xFC00) == 0xD800 && (zText[1] & 0xFC00) == 0xDC00;
}

bool standsAlone(char16_t unit)
{
    return unit >= u' ' && (unit & 0xF800) != 0xD800 && unit < 0xFFFE;
}

/// The code unit that an escape at the start of the text stands for.
std::optional<char16_t> leadingEscape(std::u16string_view zText)
{
    if (!zText.starts_with(kzOpening) || zText.size() < kEscapeLength || zText[kEscapeLength - 1] != u'_')
        return std::nullopt;
    std::size_t nUnit = 0;
    for (const char16_t digit : zText.substr(kzOpening.size(), 4)) {
        const std::size_t nDigit = kzDigits.find(digit);
        if (nDigit == kzDigits.npos)
            return std::nullopt;
        nUnit = nUnit * 16 + nDigit;
    }
    return static_cast<char16_t>(nUnit);
}

} // namespace

std::u16string escape(std::u16string_view zText)
{
    std::u16string zEscaped;
    for (; !zText.empty(); zText.remove_prefix(1)) {
        if (startsWithSurrogatePair(zText)) {
            zEscaped += zText.substr(0, 2);
            zText.remove_prefix(1);
        } else if (standsAlone(zText[0]) && !zText.starts_with(kzOpening)) {
            zEscaped += zText[0];
        } else {
            zEscaped += kzOpening;
            for (int nShift = 12; nShift >= 0; nShift -= 4)
                zEscaped += kzDigits[(zText[0] >> nShift) & 0xF];
            zEscaped += u'_';
        }
    }
    return zEscaped;
}

std::u16string unescape(std::u16string_view zText)
{
    std::u16string zPlain;
    while (!zText.empty()) {
        const std::optional<char16_t> unit = leadingEscape(zText);
        zPlain += unit.value_or(zText[0]);
        zText.remove_prefix(unit ? kEscapeLength : 1);
    }
    return zPlain;
}

} // namespace veltrix::platform::data::vocabulary
