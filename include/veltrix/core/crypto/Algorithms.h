#pragma once

#include <veltrix/core/Export.h>

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace veltrix::platform::core::crypto {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

inline ByteView asBytes(std::string_view zBytes)
{
    return {reinterpret_cast<const std::uint8_t*>(zBytes.data()), zBytes.size()};
}

/// Choose AES for new files: the others are there to read old ones.
enum teCipher : std::uint32_t {
    eNoCipher = 0,
    eDES = 1,
    eTripleDES = 2,
    eAES128 = 4,
    eAES192 = 8,
    eAES256 = 16,
    eRC2_40 = 32,
    eRC2_128 = 64,
    eRC4_40 = 128,
    eRC4_128 = 256,
};

/// ECB and CBC pad as PKCS #7 does. RC4 has no modes and works the same under each of them.
enum teCipherMode : std::uint32_t {
    eNoMode = 0,
    eECB = 1,
    eCBC = 2,
    ePCBC = 4,
    eCFB1 = 8,
    eCFB8 = 16,
    eCFB64 = 32,
    eCFB128 = 64,
    eOFB = 128,
    eCTR = 256,
};

enum teDigest : std::uint32_t {
    eNoDigest = 0,
    eSHA1 = 16,
    eSHA256 = 32,
};

/// The kind of a key pair, and so of the signatures it makes.
enum teSignature : std::uint32_t {
    eNoSignature = 0,
    eRSA = 1,
    eDSA = 2,
};

/// In bits; 0 for an unknown cipher.
ZEL_CORE_API std::uint32_t KeyLength(teCipher eCipher);

/// Of the block cipher beneath every mode, in bytes: 16 for AES, 8 for DES, Triple DES and RC2, 1 for RC4; 0 for an
/// unknown cipher.
ZEL_CORE_API std::size_t BlockLength(teCipher eCipher);

/// Whether new protection may take the pair. A stream cipher runs on its own output, not on what it encrypts, and so
/// takes OFB alone; bytes stored under it with another mode's name still decrypt.
ZEL_CORE_API bool IsOffered(teCipher eCipher, teCipherMode eMode);

/// As people write them, such as "AES-256" and "CFB-128"; empty for an unknown value.
ZEL_CORE_API std::string_view Name(teCipher eCipher);
ZEL_CORE_API std::string_view Name(teCipherMode eMode);

} // namespace veltrix::platform::core::crypto
