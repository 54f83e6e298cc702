#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string_view>
#include <type_traits>

namespace veltrix::platform::core {

/// Orders values; pointers by their address.
template <class T>
struct tCompareLess {
    virtual bool operator()(const T& left, const T& right) const { return std::less<T>()(left, right); }
    virtual ~tCompareLess() = default;
};

/// Orders texts by their unsigned code units. A map that uses it is searched without making a key.
template <class Unit>
struct tTextCompareLess {
    using is_transparent = void;
    bool operator()(std::basic_string_view<Unit> zLeft, std::basic_string_view<Unit> zRight) const
    {
        return zLeft < zRight;
    }
};

using tWCharCompareLess = tTextCompareLess<char16_t>;
using tCharCompareLess = tTextCompareLess<char>;

/// The capital of a letter a to z; any other unit as it is.
template <class Unit>
constexpr Unit upperASCII(Unit nUnit)
{
    return nUnit >= 'a' && nUnit <= 'z' ? static_cast<Unit>(nUnit - 'a' + 'A') : nUnit;
}

/// Hashes texts that differ in ASCII case alone to the same value. A table that uses it with `tTextEqualIgnoringCase`
/// is searched without making a key.
template <class Unit>
struct tTextHashIgnoringCase {
    using is_transparent = void;
    std::size_t operator()(std::basic_string_view<Unit> zText) const
    {
        std::size_t nHash = 14695981039346656037u;
        for (const Unit nUnit : zText)
            nHash = (nHash ^ static_cast<std::size_t>(upperASCII(nUnit))) * 1099511628211u;
        return nHash;
    }
};

/// Orders texts as their capitals would be, by unsigned code units. A map that uses it is searched without making a
/// key.
template <class Unit>
struct tTextLessIgnoringCase {
    using is_transparent = void;
    bool operator()(std::basic_string_view<Unit> zLeft, std::basic_string_view<Unit> zRight) const
    {
        using Unsigned = std::make_unsigned_t<Unit>;
        return std::lexicographical_compare(
            zLeft.begin(), zLeft.end(), zRight.begin(), zRight.end(), [](Unit nLeft, Unit nRight) {
                return static_cast<Unsigned>(upperASCII(nLeft)) < static_cast<Unsigned>(upperASCII(nRight));
            });
    }
};

/// Takes texts that differ in ASCII case alone for equal.
template <class Unit>
struct tTextEqualIgnoringCase {
    using is_transparent = void;
    bool operator()(std::basic_string_view<Unit> zLeft, std::basic_string_view<Unit> zRight) const
    {
        return zLeft.size() == zRight.size() &&
               std::equal(zLeft.begin(), zLeft.end(), zRight.begin(),
                          [](Unit nLeft, Unit nRight) { return upperASCII(nLeft) == upperASCII(nRight); });
    }
};

} // namespace veltrix::platform::core
