#pragma once

#include <veltrix/core/crypto/Algorithms.h>

#include <memory>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>

namespace veltrix::platform::core::crypto::openssl {

template <auto pFree>
struct Freer {
    template <class T>
    void operator()(T* pObject) const
    {
        pFree(pObject);
    }
};

/// Owns an OpenSSL object.
template <class T, auto pFree>
using Owned = std::unique_ptr<T, Freer<pFree>>;

using BigNumber = Owned<BIGNUM, BN_free>;
using Buffer = Owned<BIO, BIO_free>;
using Cipher = Owned<EVP_CIPHER, EVP_CIPHER_free>;
using Digest = Owned<EVP_MD, EVP_MD_free>;
using KeyContext = Owned<EVP_PKEY_CTX, EVP_PKEY_CTX_free>;
using KeyPair = Owned<EVP_PKEY, EVP_PKEY_free>;

/// Drops the errors queued on this thread during its life, which the host would otherwise take for its own.
class ErrorScope {
public:
    ErrorScope() { ERR_set_mark(); }
    ~ErrorScope() { ERR_pop_to_mark(); }
    ErrorScope(const ErrorScope&) = delete;
    ErrorScope& operator=(const ErrorScope&) = delete;
};

/// The library's own context, with the default and legacy algorithms; null when it cannot be made.
OSSL_LIB_CTX* context();

/// Empty when the pair is not offered.
Cipher fetchCipher(teCipher eCipher, teCipherMode eMode);
Digest fetchDigest(teDigest eDigest);

/// Null for an unknown kind.
const char* algorithmName(teSignature eKind);

bool random(std::span<std::uint8_t> bytes);

BigNumber toNumber(ByteView bigEndian);

/// Another reference to the same pair.
KeyPair share(EVP_PKEY* pKey);

} // namespace veltrix::platform::core::crypto::openssl
