/*
 * Keeps the key material for one cipher, or one RSA or DSA pair, behind the key interfaces.
 * CipherKey holds raw bytes in fixed arrays beside the lengths it was built for, while PublicKey
 * and PrivateKey each own an OpenSSL pair. Callers fill an object first through initialize or
 * generate; code working with OpenSSL then reads it back through key, iv or native.
 */
#pragma once

#include "core/crypto/OpenSSL.h"

#include <veltrix/core/crypto/IKey.h>
#include <veltrix/core/crypto/Secret.h>

namespace veltrix::platform::core::crypto::openssl {

/// Key and vector bytes, checked against the lengths of one cipher and mode.
class CipherKey final : public ICipherKey {
public:
    // Both lengths are in bytes and must stay within the EVP_MAX limits that size the two arrays;
    // AES-256 in CBC mode gives 32 and 16.
    CipherKey(std::size_t nKeyLength, std::size_t nIVLength) : _nKeyLength(nKeyLength), _nIVLength(nIVLength) {}

    bool initialize(ByteView key, ByteView iv) override;
    std::size_t ivLength() const override { return _nIVLength; }
    bool generateIV(std::span<std::uint8_t> iv) const override { return random(iv); }
    memory::SharedPtr<ICipherKey> withIV(ByteView iv) const override;

    /// Empty until initialised.
    ByteView key() const { return {_key.data(), _bInitialized ? _nKeyLength : 0}; }
    // Has the full vector length even before initialisation, unlike key.
    ByteView iv() const { return {_iv.data(), _nIVLength}; }

private:
    std::size_t _nKeyLength;
    std::size_t _nIVLength;
    Secret<EVP_MAX_KEY_LENGTH> _key;
    Secret<EVP_MAX_IV_LENGTH> _iv;
    bool _bInitialized = false;
};

/// An RSA or DSA public key.
class PublicKey final : public IPublicKey {
public:
    // Without a pair the object starts out empty and native returns null.
    explicit PublicKey(teSignature eKind, KeyPair pKey = nullptr) : _eKind(eKind), _pKey(std::move(pKey)) {}

    teSignature kind() const override { return _eKind; }
    bool initialize(const RSAPublicKeyValue& value) override;
    bool initialize(const DSAPublicKeyValue& value) override;
    bool exportValue(RSAPublicKeyValue& value) const override;
    bool exportValue(DSAPublicKeyValue& value) const override;
    bool equals(const IPublicKey& other) const override;

    // Borrowed: this object keeps its own reference, so the caller must not free the result.
    EVP_PKEY* native() const { return _pKey.get(); }

private:
    struct Component {
        const char* zName;
        ByteView value;
    };

    bool _import(std::initializer_list<Component> components);
    bool _export(const char* zName, Bytes& value) const;

    teSignature _eKind;
    KeyPair _pKey;
};

/// An RSA or DSA key pair.
class PrivateKey final : public IPrivateKey {
public:
    explicit PrivateKey(teSignature eKind) : _eKind(eKind) {}

    teSignature kind() const override { return _eKind; }
    bool initialize(ByteView encoded) override;
    bool generate(unsigned nBits) override;

    EVP_PKEY* native() const { return _pKey.get(); }

private:
    bool _adopt(KeyPair pKey);

    teSignature _eKind;
    KeyPair _pKey;
};

} // namespace veltrix::platform::core::crypto::openssl
