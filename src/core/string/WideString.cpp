#include <veltrix/core/string/StringAlgorithm.h>
#include <veltrix/core/string/WideString.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <stdexcept>

namespace veltrix::platform::core::string {
namespace {

/// The units and their zero stay countable in 32 bits.
constexpr std::size_t knLongest = UINT32_MAX - 1;
constexpr const char* kzTooLong = "A text of more than 4294967294 units";

} // namespace

WideString::WideString(std::string_view zUTF8) : WideString(StringAlgorithm::UTF8DecodeLeniently(zUTF8)) {}

UTF8String WideString::utf8() const
{
    return StringAlgorithm::UTF8Encode(view());
}

WideString WideString::substr(std::size_t nStart, std::size_t nCount) const
{
    return view().substr(std::min(nStart, length()), nCount);
}

WideString& WideString::operator+=(const WideString& zText)
{
    if (isNull() && !zText.isNull())
        _pText = _empty();
    _append(zText.view());
    return *this;
}

WideString& WideString::operator+=(char16_t nUnit)
{
    _append({&nUnit, 1});
    return *this;
}

WideString::Text* WideString::_make(std::u16string_view zText, std::size_t nCapacity)
{
    if (zText.empty() && nCapacity == 0)
        return _empty();
    if (zText.size() > knLongest)
        throw std::length_error(kzTooLong);
    nCapacity = std::min(std::max(nCapacity, zText.size()), knLongest);
    auto* pText = static_cast<Text*>(::operator new(sizeof(Text) + (nCapacity + 1) * sizeof(char16_t)));
    pText->nReferences = 1;
    pText->nLength = static_cast<std::uint32_t>(zText.size());
    pText->nCapacity = static_cast<std::uint32_t>(nCapacity);
    std::copy(zText.begin(), zText.end(), pText->units());
    pText->units()[zText.size()] = u'\0';
    return pText;
}

/// Appends in place while the buffer is this string's alone and has room; otherwise copies into a new one, which grows
/// by half again when it was already this string's alone, so that a string built piece by piece is copied rarely.
void WideString::_append(std::u16string_view zText)
{
    if (zText.empty())
        return;
    const std::size_t nLength = length() + zText.size();
    if (nLength > knLongest)
        throw std::length_error(kzTooLong);
    Text* const pOwn = _buffer();
    const bool bOwned = pOwn && __atomic_load_n(&pOwn->nReferences, __ATOMIC_ACQUIRE) == 1;
    if (bOwned && nLength <= pOwn->nCapacity) {
        std::copy(zText.begin(), zText.end(), pOwn->units() + pOwn->nLength);
        pOwn->units()[nLength] = u'\0';
        pOwn->nLength = static_cast<std::uint32_t>(nLength);
        return;
    }
    Text* pText =
        _make(view(), bOwned ? std::max(nLength, std::size_t{pOwn->nCapacity} + pOwn->nCapacity / 2) : nLength);
    std::copy(zText.begin(), zText.end(), pText->units() + pText->nLength);
    pText->units()[nLength] = u'\0';
    pText->nLength = static_cast<std::uint32_t>(nLength);
    _release();
    _pText = pText;
}

std::ostream& operator<<(std::ostream& stream, const WideString& zText)
{
    return stream << zText.utf8();
}

} // namespace veltrix::platform::core::string
