#pragma once

#include <veltrix/core/crypto/Algorithms.h>

#include <array>

namespace veltrix::platform::core::crypto {

/// Zeroes memory in a way that the optimiser cannot drop.
ZEL_CORE_API void wipe(std::span<std::uint8_t> bytes);

/// Takes the same time wherever the two differ.
ZEL_CORE_API bool equalSecrets(ByteView left, ByteView right);

/// Key bytes that start as zeros and are wiped when they go out of scope.
template <std::size_t nSize>
struct Secret : std::array<std::uint8_t, nSize> {
    Secret() : std::array<std::uint8_t, nSize>{} {}
    Secret(const Secret&) = default;
    Secret& operator=(const Secret&) = default;
    ~Secret() { wipe(*this); }
};

} // namespace veltrix::platform::core::crypto
