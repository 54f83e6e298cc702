#pragma once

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

} // namespace veltrix::platform::core
