#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>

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
        // Setting the bit that tells a small letter from a capital in every unit joins them, eight bytes at a time.
        static_assert(sizeof(Unit) <= 2);
        constexpr std::uint64_t knCaseBits = sizeof(Unit) == 1 ? 0x2020202020202020u : 0x0020002000200020u;
        std::uint64_t nHash = zText.size();
        for (std::size_t i = 0; i < zText.size(); i += sizeof(std::uint64_t) / sizeof(Unit)) {
            std::uint64_t nWord = 0;
            std::memcpy(&nWord, zText.data() + i, std::min(sizeof nWord, (zText.size() - i) * sizeof(Unit)));
            nHash = (nHash ^ (nWord | knCaseBits)) * 0x9e3779b97f4a7c15u;
            nHash ^= nHash >> 29;
        }
        return nHash;
    }
};

/// Takes texts that differ in ASCII case alone for equal.
template <class Unit>
struct tTextEqualIgnoringCase {
    using is_transparent = void;
    bool operator()(std::basic_string_view<Unit> zLeft, std::basic_string_view<Unit> zRight) const
    {
        if (zLeft.size() != zRight.size())
            return false;
        return zLeft == zRight || std::equal(zLeft.begin(), zLeft.end(), zRight.begin(), [](Unit nLeft, Unit nRight) {
                   return upperASCII(nLeft) == upperASCII(nRight);
               });
    }
};

} // namespace veltrix::platform::core
