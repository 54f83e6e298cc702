/*
 * Maps cipher, mode, digest and signature identifiers onto OpenSSL names and fetches the
 * algorithms from one private library context. Lengths, shown names and support are answered from
 * two constant tables alone. A fetch joins a cipher row and a mode row into a name such as
 * "AES-128-CBC" and looks that up in the context, which is made on first use and then shared.
 * Unknown identifiers come back as null, zero, false or an empty name.
 */
#include "core/crypto/OpenSSL.h"

#include <veltrix/core/crypto/Secret.h>

#include <algorithm>
#include <string>
#include <utility>

#include <openssl/crypto.h>
#include <openssl/provider.h>
#include <openssl/rand.h>

namespace veltrix::platform::core::crypto {

namespace {

constexpr std::uint32_t k64BitBlockModes = eECB | eCBC | eCFB64 | eOFB;
constexpr std::uint32_t kDESModes = k64BitBlockModes | eCFB1 | eCFB8;
constexpr std::uint32_t kAESModes = eECB | eCBC | eCFB1 | eCFB8 | eCFB128 | eOFB | eCTR;
// Zero mode bits mark a cipher that takes no mode suffix, so this value must be tested for before
// any mode bit is.
constexpr std::uint32_t kStreamCipher = 0;

struct CipherRow {
    teCipher eCipher;
    // Counts the bits as stored: DES has 64 and Triple DES 192, although one bit in eight is
    // parity.
    std::uint32_t nKeyBits;
    // RC2 has the same name for both key lengths, so the fetched cipher does not tell 40 bits from
    // 128; the key length has to come from this table.
    const char* zName;
    std::uint32_t nModes;
    std::string_view zShown;
};

constexpr CipherRow kCiphers[] = {
    {eDES, 64, "DES", kDESModes, "DES"},
    {eTripleDES, 192, "DES-EDE3", kDESModes, "Triple DES"},
    {eAES128, 128, "AES-128", kAESModes, "AES-128"},
    {eAES192, 192, "AES-192", kAESModes, "AES-192"},
    {eAES256, 256, "AES-256", kAESModes, "AES-256"},
    {eRC2_40, 40, "RC2", k64BitBlockModes, "RC2-40"},
    {eRC2_128, 128, "RC2", k64BitBlockModes, "RC2-128"},
    {eRC4_40, 40, "RC4-40", kStreamCipher, "RC4-40"},
    {eRC4_128, 128, "RC4", kStreamCipher, "RC4-128"},
};

/// The one mode that new protection under a stream cipher names.
constexpr teCipherMode kStreamMode = eOFB;

// PCBC has a row and so a shown name, but none of the mode sets includes it, so no cipher is
// offered with it.
struct ModeRow {
    teCipherMode eMode;
    const char* zSuffix;
    std::string_view zShown;
};

// Plain "CFB" feeds a whole block back, whichever size the cipher's block has.
constexpr ModeRow kModes[] = {
    {eECB, "-ECB", "ECB"},        {eCBC, "-CBC", "CBC"},     {ePCBC, "-PCBC", "PCBC"},
    {eCFB1, "-CFB1", "CFB-1"},    {eCFB8, "-CFB8", "CFB-8"}, {eCFB64, "-CFB", "CFB-64"},
    {eCFB128, "-CFB", "CFB-128"}, {eOFB, "-OFB", "OFB"},     {eCTR, "-CTR", "CTR"},
};

const CipherRow* findCipher(teCipher eCipher)
{
    const auto* pRow = std::ranges::find(kCiphers, eCipher, &CipherRow::eCipher);
    return pRow != std::end(kCiphers) ? pRow : nullptr;
}

const ModeRow* findMode(teCipherMode eMode)
{
    const auto* pRow = std::ranges::find(kModes, eMode, &ModeRow::eMode);
    return pRow != std::end(kModes) ? pRow : nullptr;
}

/// Loading a provider by name stops a context from falling back on the default one, so both are loaded.
struct Library {
    Library() : pContext(OSSL_LIB_CTX_new())
    {
        const openssl::ErrorScope errors;
        if (pContext) {
            pDefault = OSSL_PROVIDER_load(pContext, "default");
            pLegacy = OSSL_PROVIDER_load(pContext, "legacy");
        }
    }

    OSSL_LIB_CTX* pContext;
    OSSL_PROVIDER* pDefault = nullptr;
    OSSL_PROVIDER* pLegacy = nullptr;
};

} // namespace

std::uint32_t KeyLength(teCipher eCipher)
{
    const CipherRow* pRow = findCipher(eCipher);
    return pRow ? pRow->nKeyBits : 0;
}

std::size_t BlockLength(teCipher eCipher)
{
    const CipherRow* pRow = findCipher(eCipher);
    if (!pRow)
        return 0;
    // The mode set stands in for the block size: RC4 gives 1, the AES rows 16, the DES and RC2
    // rows 8. A new cipher with a mode set of its own would fall under 8.
    return pRow->nModes == kStreamCipher ? 1 : pRow->nModes == kAESModes ? 16 : 8;
}

bool IsOffered(teCipher eCipher, teCipherMode eMode)
{
    const CipherRow* pRow = findCipher(eCipher);
    if (!pRow || !findMode(eMode))
        return false;
    // Narrower than fetchCipher for stream ciphers: RC4 under CBC is not offered here, yet it can
    // still be fetched to read existing data.
    return pRow->nModes == kStreamCipher ? eMode == kStreamMode : (pRow->nModes & eMode) != 0;
}

std::string_view Name(teCipher eCipher)
{
    const CipherRow* pRow = findCipher(eCipher);
    return pRow ? pRow->zShown : std::string_view();
}

std::string_view Name(teCipherMode eMode)
{
    const ModeRow* pRow = findMode(eMode);
    return pRow ? pRow->zShown : std::string_view();
}

void wipe(std::span<std::uint8_t> bytes)
{
    // A plain memset on memory that is about to be freed may be optimised away; this call is not.
    OPENSSL_cleanse(bytes.data(), bytes.size());
}

bool equalSecrets(ByteView left, ByteView right)
{
    // Different lengths return at once, but equal ones take a time that does not depend on where
    // the bytes differ.
    return left.size() == right.size() && CRYPTO_memcmp(left.data(), right.data(), left.size()) == 0;
}

namespace openssl {

OSSL_LIB_CTX* context()
{
    // Never freed: a client's static objects may hold keys until the process ends.
    static const Library library;
    // Only the default provider is required. Without the legacy one the context still serves AES,
    // while a fetch of RC2 or RC4 finds nothing.
    return library.pDefault ? library.pContext : nullptr;
}

Cipher fetchCipher(teCipher eCipher, teCipherMode eMode)
{
    const CipherRow* pRow = findCipher(eCipher);
    const ModeRow* pMode = findMode(eMode);
    if (!pRow || !pMode)
        return nullptr;

    // A stream cipher decrypts alike under each mode's name, which earlier writers put on it.
    std::string zName = pRow->zName;
    if (pRow->nModes != kStreamCipher) {
        if ((pRow->nModes & eMode) == 0)
            return nullptr;
        zName += pMode->zSuffix;
    }
    const ErrorScope errors;
    return Cipher(EVP_CIPHER_fetch(context(), zName.c_str(), nullptr));
}

Digest fetchDigest(teDigest eDigest)
{
    // Refused here, because the choice below would take any other value for SHA-256.
    if (eDigest != eSHA1 && eDigest != eSHA256)
        return nullptr;
    const ErrorScope errors;
    return Digest(EVP_MD_fetch(context(), eDigest == eSHA1 ? "SHA1" : "SHA256", nullptr));
}

const char* algorithmName(teSignature eKind)
{
    return eKind == eRSA ? "RSA" : eKind == eDSA ? "DSA" : nullptr;
}

bool random(std::span<std::uint8_t> bytes)
{
    const ErrorScope errors;
    // Compared with 1 because OpenSSL can also report failure as a negative number, which a plain
    // truth test would accept.
    return RAND_priv_bytes_ex(context(), bytes.data(), bytes.size(), 0) == 1;
}

BigNumber toNumber(ByteView bigEndian)
{
    // OpenSSL takes the length as an int, so a longer view is refused before the cast could change
    // its size. An empty view gives the number zero.
    if (!std::in_range<int>(bigEndian.size()))
        return nullptr;
    return BigNumber(BN_bin2bn(bigEndian.data(), static_cast<int>(bigEndian.size()), nullptr));
}

KeyPair share(EVP_PKEY* pKey)
{
    // The count goes up before the new owner takes the pointer, so each owner frees one reference
    // of its own. A null pair or a failed count gives null.
    return KeyPair(pKey && EVP_PKEY_up_ref(pKey) == 1 ? pKey : nullptr);
}

} // namespace openssl

} // namespace veltrix::platform::core::crypto
