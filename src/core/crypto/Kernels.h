#pragma once

#include "core/crypto/OpenSSL.h"

#include <veltrix/core/crypto/IKernel.h>
#include <veltrix/core/crypto/Secret.h>

#include <memory>
#include <optional>

namespace veltrix::platform::core::crypto::openssl {

/// The buffer that a kernel reads into: a whole number of blocks, wiped as far as it was used.
class Chunk {
public:
    Chunk() = default;
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;
    ~Chunk();

    /// False for a block size of 0 or one too large to hand to OpenSSL.
    bool reserve(std::size_t nBlockSize);
    std::size_t capacity() const { return _nCapacity; }

    /// No bytes at the end of the input; nothing when the reader has more and does not give it.
    std::optional<ByteView> fill(io::IDataReader& reader);

private:
    std::unique_ptr<std::uint8_t[]> _pBytes;
    std::size_t _nCapacity = 0;
    std::size_t _nUsed = 0;
};

/// A message digest.
class DigestKernel final : public IKernel {
public:
    explicit DigestKernel(Digest pDigest) : _pDigest(std::move(pDigest)) {}

    teStatus initialize(std::size_t nBlockSize, const IKey* pKey, teDirection eDirection) override;
    teStatus update(io::IDataReader& reader, io::IDataWriter* pWriter) override;
    teStatus finalize(io::IDataWriter* pWriter) override;

    const EVP_MD* algorithm() const { return _pDigest.get(); }

    /// Empty until the run is finalised.
    ByteView result() const { return {_result.data(), _nResultSize}; }

private:
    Digest _pDigest;
    Owned<EVP_MD_CTX, EVP_MD_CTX_free> _pRun;
    Chunk _input;
    Secret<EVP_MAX_MD_SIZE> _result;
    unsigned _nResultSize = 0;
};

/// One cipher in one mode.
class CipherKernel final : public IKernel {
public:
    CipherKernel(teCipher eCipher, Cipher pCipher) : _eCipher(eCipher), _pCipher(std::move(pCipher)) {}
    CipherKernel(const CipherKernel&) = delete;
    CipherKernel& operator=(const CipherKernel&) = delete;
    ~CipherKernel() override;

    teStatus initialize(std::size_t nBlockSize, const IKey* pKey, teDirection eDirection) override;
    teStatus update(io::IDataReader& reader, io::IDataWriter* pWriter) override;
    teStatus finalize(io::IDataWriter* pWriter) override;

private:
    bool _write(io::IDataWriter& writer, int nBytes) const;
    /// The output holds plaintext after a decryption, so it goes the way of the input.
    void _wipeOutput();

    teCipher _eCipher;
    Cipher _pCipher;
    Owned<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free> _pRun;
    Chunk _input;
    std::unique_ptr<std::uint8_t[]> _pOutput;
    std::size_t _nOutputSize = 0;
};

/// An RSA or DSA signature over a digest.
class SigningKernel final : public ISigningKernel {
public:
    SigningKernel(teSignature eKind, Digest pDigest) : _eKind(eKind), _digest(std::move(pDigest)) {}

    teStatus initialize(std::size_t nBlockSize, const IKey* pKey, teDirection eDirection) override;
    teStatus update(io::IDataReader& reader, io::IDataWriter* pWriter) override;
    teStatus finalize(io::IDataWriter* pWriter) override;
    teStatus emit(io::IDataWriter& writer) override;
    bool verify(io::IDataReader& signature) override;

private:
    teSignature _eKind;
    DigestKernel _digest;
    KeyContext _pOperation;
};

} // namespace veltrix::platform::core::crypto::openssl
