#pragma once

#include <veltrix/core/Export.h>

#include <compare>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

namespace veltrix::platform::core::string {

using UTF8String = std::string;

/// UTF-16 text. Lengths and positions count code units, and comparisons are exact.
/// A string can be null, which only `isNull` tells from empty. Narrow text is always taken as UTF-8.
class ZEL_CORE_API WideString {
public:
    static constexpr std::size_t npos = std::u16string::npos;

    /// The null string.
    WideString() = default;
    WideString(std::nullptr_t) {}
    WideString(const char16_t* zText) : _zText(zText ? zText : u""), _bNull(!zText) {}
    WideString(const char16_t* pUnits, std::size_t nLength) : _zText(pUnits, nLength), _bNull(false) {}
    WideString(std::u16string_view zText) : _zText(zText), _bNull(false) {}
    WideString(std::u16string zText) : _zText(std::move(zText)), _bNull(false) {}

    /// Bytes that are no UTF-8 become U+FFFD; `StringAlgorithm::UTF8Decode` refuses them instead.
    WideString(std::string_view zUTF8);
    WideString(const std::string& zUTF8) : WideString(std::string_view(zUTF8)) {}
    WideString(const char* zUTF8) : WideString(zUTF8 ? WideString(std::string_view(zUTF8)) : WideString()) {}

    bool isNull() const { return _bNull; }
    bool isEmpty() const { return _zText.empty(); }
    std::size_t length() const { return _zText.size(); }

    /// Zero-terminated and never null.
    const char16_t* c_str() const { return _zText.c_str(); }
    std::u16string_view view() const { return _zText; }
    operator std::u16string_view() const { return _zText; }

    /// A lone surrogate keeps its value as three bytes, which every strict UTF-8 consumer refuses.
    UTF8String utf8() const;

    char16_t operator[](std::size_t nIndex) const { return _zText[nIndex]; }
    auto begin() const { return _zText.begin(); }
    auto end() const { return _zText.end(); }

    std::size_t find(char16_t nUnit, std::size_t nFrom = 0) const { return _zText.find(nUnit, nFrom); }
    std::size_t find(std::u16string_view zText, std::size_t nFrom = 0) const { return _zText.find(zText, nFrom); }
    std::size_t rfind(char16_t nUnit, std::size_t nFrom = npos) const { return _zText.rfind(nUnit, nFrom); }
    std::size_t rfind(std::u16string_view zText, std::size_t nFrom = npos) const { return _zText.rfind(zText, nFrom); }
    bool contains(char16_t nUnit) const { return find(nUnit) != npos; }
    bool contains(std::u16string_view zText) const { return find(zText) != npos; }
    bool startsWith(std::u16string_view zText) const { return _zText.starts_with(zText); }
    bool endsWith(std::u16string_view zText) const { return _zText.ends_with(zText); }

    /// Empty when the start lies past the end.
    WideString substr(std::size_t nStart, std::size_t nCount = npos) const;

    WideString& operator+=(const WideString& zText);
    WideString& operator+=(char16_t nUnit);
    friend WideString operator+(WideString zLeft, const WideString& zRight) { return std::move(zLeft += zRight); }
    friend WideString operator+(WideString zLeft, char16_t nUnit) { return std::move(zLeft += nUnit); }

    bool operator==(const WideString& zOther) const { return _zText == zOther._zText; }
    bool operator==(std::u16string_view zOther) const { return view() == zOther; }
    bool operator==(const char16_t* zOther) const { return zOther ? view() == zOther : isEmpty(); }
    std::strong_ordering operator<=>(const WideString& zOther) const { return view() <=> zOther.view(); }

private:
    std::u16string _zText;
    bool _bNull = true;
};

/// Writes UTF-8.
ZEL_CORE_API std::ostream& operator<<(std::ostream& stream, const WideString& zText);

} // namespace veltrix::platform::core::string

namespace veltrix::platform::core {
using string::UTF8String;
using string::WideString;
} // namespace veltrix::platform::core

template <>
struct std::hash<veltrix::platform::core::WideString> {
    std::size_t operator()(std::u16string_view zText) const { return std::hash<std::u16string_view>()(zText); }
};
