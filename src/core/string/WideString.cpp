#include <veltrix/core/string/StringAlgorithm.h>
#include <veltrix/core/string/WideString.h>

#include <ostream>

namespace veltrix::platform::core::string {

WideString::WideString(std::string_view zUTF8) : WideString(StringAlgorithm::UTF8DecodeLeniently(zUTF8)) {}

UTF8String WideString::utf8() const
{
    return StringAlgorithm::UTF8Encode(_zText);
}

WideString WideString::substr(std::size_t nStart, std::size_t nCount) const
{
    return view().substr(std::min(nStart, length()), nCount);
}

WideString& WideString::operator+=(const WideString& zText)
{
    _zText += zText._zText;
    _bNull = _bNull && zText._bNull;
    return *this;
}

WideString& WideString::operator+=(char16_t nUnit)
{
    _zText += nUnit;
    _bNull = false;
    return *this;
}

std::ostream& operator<<(std::ostream& stream, const WideString& zText)
{
    return stream << zText.utf8();
}

} // namespace veltrix::platform::core::string
