#pragma once

#include <veltrix/core/Export.h>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

namespace veltrix::platform::core::string {

using UTF8String = std::string;

/// UTF-16 text. Lengths and positions count code units, and comparisons are exact.
/// A string can be null, which only `isNull` tells from empty. Narrow text is always taken as UTF-8.
/// Copies share one immutable buffer, counted on any thread, so a name that many objects hold is stored once; a string
/// that is changed gets a buffer of its own first.
class ZEL_CORE_API WideString {
public:
    static constexpr std::size_t npos = std::u16string::npos;

    /// The null string.
    WideString() = default;
    WideString(std::nullptr_t) {}
    WideString(const char16_t* zText) : _pText(zText ? _make(zText, 0) : nullptr) {}
    WideString(const char16_t* pUnits, std::size_t nLength) : WideString(std::u16string_view(pUnits, nLength)) {}
    WideString(std::u16string_view zText) : _pText(_make(zText, 0)) {}
    WideString(const std::u16string& zText) : WideString(std::u16string_view(zText)) {}

    /// Bytes that are no UTF-8 become U+FFFD; `StringAlgorithm::UTF8Decode` refuses them instead.
    WideString(std::string_view zUTF8);
    WideString(const std::string& zUTF8) : WideString(std::string_view(zUTF8)) {}
    WideString(const char* zUTF8) : WideString(zUTF8 ? WideString(std::string_view(zUTF8)) : WideString()) {}

    WideString(const WideString& zOther) noexcept : _pText(zOther._pText) { _retain(); }
    /// The string moved from is left empty, and null only when it was.
    WideString(WideString&& zOther) noexcept : _pText(std::exchange(zOther._pText, zOther._pText ? _empty() : nullptr))
    {}
    WideString& operator=(const WideString& zOther) noexcept { return *this = WideString(zOther); }
    WideString& operator=(WideString&& zOther) noexcept
    {
        std::swap(_pText, zOther._pText);
        return *this;
    }
    ~WideString() { _release(); }

    bool isNull() const { return !_pText; }
    bool isEmpty() const { return length() == 0; }
    std::size_t length() const { return _buffer() ? _buffer()->nLength : 0; }

    /// Zero-terminated and never null.
    const char16_t* c_str() const { return _buffer() ? _buffer()->units() : u""; }
    std::u16string_view view() const { return {c_str(), length()}; }
    operator std::u16string_view() const { return view(); }

    /// A lone surrogate keeps its value as three bytes, which every strict UTF-8 consumer refuses.
    UTF8String utf8() const;

    char16_t operator[](std::size_t nIndex) const { return c_str()[nIndex]; }
    auto begin() const { return view().begin(); }
    auto end() const { return view().end(); }

    std::size_t find(char16_t nUnit, std::size_t nFrom = 0) const { return view().find(nUnit, nFrom); }
    std::size_t find(std::u16string_view zText, std::size_t nFrom = 0) const { return view().find(zText, nFrom); }
    std::size_t rfind(char16_t nUnit, std::size_t nFrom = npos) const { return view().rfind(nUnit, nFrom); }
    std::size_t rfind(std::u16string_view zText, std::size_t nFrom = npos) const { return view().rfind(zText, nFrom); }
    bool contains(char16_t nUnit) const { return find(nUnit) != npos; }
    bool contains(std::u16string_view zText) const { return find(zText) != npos; }
    bool startsWith(std::u16string_view zText) const { return view().starts_with(zText); }
    bool endsWith(std::u16string_view zText) const { return view().ends_with(zText); }

    /// Empty when the start lies past the end.
    WideString substr(std::size_t nStart, std::size_t nCount = npos) const;

    WideString& operator+=(const WideString& zText);
    WideString& operator+=(char16_t nUnit);
    friend WideString operator+(WideString zLeft, const WideString& zRight) { return std::move(zLeft += zRight); }
    friend WideString operator+(WideString zLeft, char16_t nUnit) { return std::move(zLeft += nUnit); }

    bool operator==(const WideString& zOther) const { return _pText == zOther._pText || view() == zOther.view(); }
    bool operator==(std::u16string_view zOther) const { return view() == zOther; }
    bool operator==(const char16_t* zOther) const { return zOther ? view() == zOther : isEmpty(); }
    std::strong_ordering operator<=>(const WideString& zOther) const { return view() <=> zOther.view(); }

private:
    /// A counted buffer; the units and their terminating zero follow it. It keeps a count of its own rather than a
    /// pointer counter: a buffer has no weak references and nothing to end but itself, so a counter's table pointer and
    /// weak count would only make each of a design's many buffers larger.
    ///
    /// Its counts are 32-bit, as a design keeps a buffer for each of its many names: a longer text is refused.
    struct Text {
        /// Changed only through the compiler's atomic built-ins, as `<atomic>` would bring the thread library's headers
        /// to every client.
        std::uint32_t nReferences;
        std::uint32_t nLength;
        std::uint32_t nCapacity;

        char16_t* units() { return reinterpret_cast<char16_t*>(this + 1); }
    };

    /// Stands for the empty text that is not null, which needs no buffer.
    static Text* _empty() { return reinterpret_cast<Text*>(std::uintptr_t{1}); }
    /// Empty text needs no buffer: `_empty()` for it.
    static Text* _make(std::u16string_view zText, std::size_t nCapacity);

    Text* _buffer() const { return _pText == _empty() ? nullptr : _pText; }

    void _append(std::u16string_view zText);

    void _retain() const
    {
        if (Text* pText = _buffer())
            __atomic_fetch_add(&pText->nReferences, 1, __ATOMIC_RELAXED);
    }

    void _release()
    {
        if (Text* pText = _buffer(); pText && __atomic_fetch_sub(&pText->nReferences, 1, __ATOMIC_ACQ_REL) == 1)
            ::operator delete(pText);
    }

    /// Null for the null string, `_empty()` for the empty one: a string is as small as a pointer.
    Text* _pText = nullptr;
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
