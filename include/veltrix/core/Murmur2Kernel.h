/*
 * Mixes a key four bytes at a time into a state that starts as its byte count, then folds in up to
 * three leftover bytes and scrambles the result. Text and pointers both go through this one
 * routine, and equal keys hash alike.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace veltrix::platform::core {

/// Hashes and compares the keys of hash maps: MurmurHash2 with seed 0 and a 64-bit state. Values are never stored.
struct tMurmur2Kernel {
    static std::uint64_t hash(const void* pData, std::size_t nBytes)
    {
        constexpr std::uint32_t knMultiplier = 0x5BD1E995;
        const auto* pBytes = static_cast<const unsigned char*>(pData);
        std::uint64_t nState = nBytes;
        for (; nBytes >= 4; nBytes -= 4, pBytes += 4) {
            std::uint32_t nBlock;
            // Copied out because the key need not be aligned to four bytes.
            std::memcpy(&nBlock, pBytes, 4);
            nBlock *= knMultiplier;
            nBlock ^= nBlock >> 24;
            nBlock *= knMultiplier;
            nState = nState * knMultiplier ^ nBlock;
        }
        if (nBytes > 0) {
            // Leftover bytes 0x01, 0x02 fold in as 0x0201.
            for (std::size_t i = 0; i < nBytes; ++i)
                nState ^= std::uint64_t{pBytes[i]} << (8 * i);
            nState *= knMultiplier;
        }
        nState ^= nState >> 13;
        nState *= knMultiplier;
        return nState ^ (nState >> 15);
    }

    static std::uint64_t hash(std::u16string_view zKey) { return hash(zKey.data(), zKey.size() * sizeof(char16_t)); }
    static bool equal(std::u16string_view zLeft, std::u16string_view zRight) { return zLeft == zRight; }

    /// Pointer keys hash by their address.
    static std::uint64_t hash(const void* pKey) { return hash(&pKey, sizeof pKey); }
    // Two bare `const char16_t*` also land here, so text compares by content only as a view.
    static bool equal(const void* pLeft, const void* pRight) { return pLeft == pRight; }
};

} // namespace veltrix::platform::core
