/*
 * Runs digests, ciphers and RSA or DSA signatures over a stream, one chunk at a time. A run goes
 * through `initialize`, then `update` until it reports `eDone`, then `finalize`; a digest or
 * cipher run is used up by that last step and needs a new `initialize`. Signing hashes its input
 * with a digest kernel of its own, and only after `finalize` can `emit` or `verify` work on the
 * result. Input is read through a `Chunk`, whose capacity is a whole number of blocks. DSA values
 * are converted between OpenSSL's ASN.1 form and a plain pair of numbers.
 */
#include "core/crypto/Kernels.h"

#include "core/crypto/Keys.h"

#include <algorithm>
#include <utility>

#include <openssl/core_names.h>
#include <openssl/dsa.h>

namespace veltrix::platform::core::crypto::openssl {

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;
// Also keeps a chunk, and the output with its extra cipher block, within the int that
// `EVP_CipherUpdate` uses for lengths.
constexpr std::size_t kLargestBlock = 64 * 1024 * 1024;

using DSASignature = Owned<DSA_SIG, DSA_SIG_free>;

constexpr IKernel::teStatus statusOf(bool bSucceeded)
{
    return bSucceeded ? IKernel::eOK : IKernel::eFail;
}

// Null for a key of another class, of the wrong kind or not yet filled, so callers need one test.
// The key keeps ownership.
template <class Key>
EVP_PKEY* nativeKey(const IKey* pKey, teSignature eKind)
{
    const auto* pOurs = dynamic_cast<const Key*>(pKey);
    return pOurs && pOurs->kind() == eKind ? pOurs->native() : nullptr;
}

int subgroupBytes(EVP_PKEY_CTX* pOperation)
{
    BIGNUM* pFound = nullptr;
    EVP_PKEY_get_bn_param(EVP_PKEY_CTX_get0_pkey(pOperation), OSSL_PKEY_PARAM_FFC_Q, &pFound);
    const BigNumber pQ(pFound);
    return pQ ? BN_num_bytes(pQ.get()) : 0;
}

/// From OpenSSL's ASN.1 sequence to r and s side by side; empty on failure.
Bytes toNumberPair(ByteView sequence, int nWidth)
{
    const std::uint8_t* pData = sequence.data();
    const DSASignature pSignature(d2i_DSA_SIG(nullptr, &pData, static_cast<long>(sequence.size())));
    if (!pSignature)
        return {};
    const BIGNUM* pR = nullptr;
    const BIGNUM* pS = nullptr;
    DSA_SIG_get0(pSignature.get(), &pR, &pS);
    Bytes pair(2 * static_cast<std::size_t>(nWidth));
    // As numbers, r and s have no leading zeros, so each is padded on the left to the width of q.
    // With 20 bytes, a 19-byte r gets one zero byte in front, and the pair is 40 bytes long.
    if (BN_bn2binpad(pR, pair.data(), nWidth) < 0 || BN_bn2binpad(pS, pair.data() + nWidth, nWidth) < 0)
        return {};
    return pair;
}

/// The reverse of `toNumberPair`.
Bytes toSequence(ByteView pair, int nWidth)
{
    const auto nHalf = static_cast<std::size_t>(nWidth);
    if (pair.size() != 2 * nHalf)
        return {};
    const DSASignature pSignature(DSA_SIG_new());
    BigNumber pR = toNumber(pair.first(nHalf));
    BigNumber pS = toNumber(pair.last(nHalf));
    if (!pSignature || !pR || !pS)
        return {};
    DSA_SIG_set0(pSignature.get(), pR.release(), pS.release());

    Bytes sequence(static_cast<std::size_t>(std::max(i2d_DSA_SIG(pSignature.get(), nullptr), 0)));
    std::uint8_t* pData = sequence.data();
    if (sequence.empty() || i2d_DSA_SIG(pSignature.get(), &pData) <= 0)
        return {};
    return sequence;
}

} // namespace

Chunk::~Chunk()
{
    if (_pBytes)
        wipe({_pBytes.get(), _nUsed});
}

bool Chunk::reserve(std::size_t nBlockSize)
{
    if (nBlockSize == 0 || nBlockSize > kLargestBlock)
        return false;
    // Rounds 64 KiB down to whole blocks, but not below one: blocks of 48 bytes give 1365 * 48 =
    // 65520, and a block of 100000 bytes gives 100000.
    const std::size_t nCapacity = std::max(kChunkBytes / nBlockSize, std::size_t{1}) * nBlockSize;
    if (nCapacity != _nCapacity) {
        auto pBytes = std::make_unique_for_overwrite<std::uint8_t[]>(nCapacity);
        if (_pBytes)
            wipe({_pBytes.get(), _nUsed});
        _pBytes = std::move(pBytes);
        _nCapacity = nCapacity;
        _nUsed = 0;
    }
    return true;
}

std::optional<ByteView> Chunk::fill(io::IDataReader& reader)
{
    const std::size_t nRead = reader.read(_pBytes.get(), _nCapacity);
    if (nRead == 0 && reader.hasMore())
        return std::nullopt;
    // The high-water mark of the reads: a short last read leaves older bytes behind it that still
    // have to be wiped.
    _nUsed = std::max(_nUsed, nRead);
    return ByteView(_pBytes.get(), nRead);
}

IKernel::teStatus DigestKernel::initialize(std::size_t nBlockSize, const IKey*, teDirection)
{
    const ErrorScope errors;
    // Makes `result` empty, so that a signing kernel cannot take the digest of an earlier run for
    // that of this one.
    _nResultSize = 0;
    _pRun.reset(EVP_MD_CTX_new());
    if (!_pRun || !_input.reserve(nBlockSize) || EVP_DigestInit_ex(_pRun.get(), _pDigest.get(), nullptr) != 1)
        _pRun.reset();
    return statusOf(_pRun != nullptr);
}

IKernel::teStatus DigestKernel::update(io::IDataReader& reader, io::IDataWriter*)
{
    const std::optional<ByteView> bytes = _pRun ? _input.fill(reader) : std::nullopt;
    if (!bytes)
        return eFail;
    if (bytes->empty())
        return eDone;
    const ErrorScope errors;
    return statusOf(EVP_DigestUpdate(_pRun.get(), bytes->data(), bytes->size()) == 1);
}

IKernel::teStatus DigestKernel::finalize(io::IDataWriter* pWriter)
{
    const ErrorScope errors;
    const auto pRun = std::move(_pRun);
    return statusOf(pRun && EVP_DigestFinal_ex(pRun.get(), _result.data(), &_nResultSize) == 1 &&
                    (!pWriter || pWriter->writeAll(_result.data(), _nResultSize)));
}

CipherKernel::~CipherKernel()
{
    _wipeOutput();
}

IKernel::teStatus CipherKernel::initialize(std::size_t nBlockSize, const IKey* pKey, teDirection eDirection)
{
    _pRun.reset();
    const auto* pCipherKey = dynamic_cast<const CipherKey*>(pKey);
    std::size_t nKeyBits = KeyLength(_eCipher);
    // OpenSSL gets the key and IV as bare pointers and would read past short ones, so both lengths
    // must match the cipher exactly: 16 bytes of key for 128 bits.
    if (!pCipherKey || pCipherKey->key().size() * 8 != nKeyBits ||
        std::cmp_not_equal(pCipherKey->ivLength(), EVP_CIPHER_get_iv_length(_pCipher.get())) ||
        eDirection == eNoDirection || !_input.reserve(nBlockSize))
        return eFail;
    // Comes before the new size is set, because the wipe covers `_nOutputSize` bytes of the old
    // buffer. The extra block is there because a cipher can hold back input and later put out more
    // than one call gave it.
    _wipeOutput();
    _nOutputSize = _input.capacity() + EVP_MAX_BLOCK_LENGTH;
    _pOutput = std::make_unique_for_overwrite<std::uint8_t[]>(_nOutputSize);

    // RC2 takes keys of any length, and is told apart from the length how many of their bits count.
    std::size_t nKeyLength = nKeyBits / 8;
    const OSSL_PARAM rc2Parameters[] = {OSSL_PARAM_construct_size_t(OSSL_CIPHER_PARAM_KEYLEN, &nKeyLength),
                                        OSSL_PARAM_construct_size_t(OSSL_CIPHER_PARAM_RC2_KEYBITS, &nKeyBits),
                                        OSSL_PARAM_construct_end()};
    const bool bRC2 = _eCipher == eRC2_40 || _eCipher == eRC2_128;
    const int nEncrypt = eDirection == eEncrypt ? 1 : 0;

    const ErrorScope errors;
    // Initialised in two steps, since the RC2 lengths must be set before the key is expanded: the
    // first call names the cipher without a key, the second brings key and IV.
    decltype(_pRun) pRun(EVP_CIPHER_CTX_new());
    if (!pRun ||
        EVP_CipherInit_ex2(pRun.get(), _pCipher.get(), nullptr, nullptr, nEncrypt, bRC2 ? rc2Parameters : nullptr) !=
            1 ||
        EVP_CipherInit_ex2(pRun.get(), nullptr, pCipherKey->key().data(), pCipherKey->iv().data(), nEncrypt, nullptr) !=
            1)
        return eFail;
    _pRun = std::move(pRun);
    return eOK;
}

IKernel::teStatus CipherKernel::update(io::IDataReader& reader, io::IDataWriter* pWriter)
{
    const std::optional<ByteView> bytes = _pRun && pWriter ? _input.fill(reader) : std::nullopt;
    if (!bytes)
        return eFail;
    if (bytes->empty())
        return eDone;
    const ErrorScope errors;
    int nProduced = 0;
    return statusOf(EVP_CipherUpdate(_pRun.get(), _pOutput.get(), &nProduced, bytes->data(),
                                     static_cast<int>(bytes->size())) == 1 &&
                    _write(*pWriter, nProduced));
}

IKernel::teStatus CipherKernel::finalize(io::IDataWriter* pWriter)
{
    const ErrorScope errors;
    const auto pRun = std::move(_pRun);
    int nProduced = 0;
    // With padding on, encryption still owes a block here: 32 bytes of input to a cipher with
    // 16-byte blocks end in 16 more. Decryption fails here when the padding does not fit.
    return statusOf(pRun && pWriter && EVP_CipherFinal_ex(pRun.get(), _pOutput.get(), &nProduced) == 1 &&
                    _write(*pWriter, nProduced));
}

bool CipherKernel::_write(io::IDataWriter& writer, int nBytes) const
{
    return nBytes == 0 || writer.writeAll(_pOutput.get(), static_cast<std::size_t>(nBytes));
}

void CipherKernel::_wipeOutput()
{
    if (_pOutput)
        wipe({_pOutput.get(), _nOutputSize});
}

IKernel::teStatus SigningKernel::initialize(std::size_t nBlockSize, const IKey* pKey, teDirection eDirection)
{
    _pOperation.reset();
    const bool bSign = eDirection == eSign;
    EVP_PKEY* pNative = bSign ? nativeKey<PrivateKey>(pKey, _eKind) : nativeKey<PublicKey>(pKey, _eKind);
    if (!pNative || eDirection == eNoDirection)
        return eFail;

    const ErrorScope errors;
    KeyContext pOperation(EVP_PKEY_CTX_new_from_pkey(context(), pNative, nullptr));
    if (!pOperation || (bSign ? EVP_PKEY_sign_init : EVP_PKEY_verify_init)(pOperation.get()) != 1 ||
        EVP_PKEY_CTX_set_signature_md(pOperation.get(), _digest.algorithm()) != 1)
        return eFail;
    _pOperation = std::move(pOperation);
    return _digest.initialize(nBlockSize, nullptr, eNoDirection);
}

IKernel::teStatus SigningKernel::update(io::IDataReader& reader, io::IDataWriter*)
{
    return _pOperation ? _digest.update(reader, nullptr) : eFail;
}

IKernel::teStatus SigningKernel::finalize(io::IDataWriter*)
{
    // The operation is kept, unlike the run of the digest, since `emit` and `verify` need it
    // afterwards.
    return _pOperation ? _digest.finalize(nullptr) : eFail;
}

IKernel::teStatus SigningKernel::emit(io::IDataWriter& writer)
{
    const ErrorScope errors;
    const ByteView digest = _digest.result();
    std::size_t nSize = 0;
    if (!_pOperation || digest.empty() ||
        EVP_PKEY_sign(_pOperation.get(), nullptr, &nSize, digest.data(), digest.size()) != 1)
        return eFail;

    // The first call gave only an upper bound. A DSA sequence can be shorter, so the size from the
    // second call counts and the rest is cut off.
    Bytes signature(nSize);
    if (EVP_PKEY_sign(_pOperation.get(), signature.data(), &nSize, digest.data(), digest.size()) != 1)
        return eFail;
    signature.resize(nSize);
    if (_eKind == eDSA)
        signature = toNumberPair(signature, subgroupBytes(_pOperation.get()));
    return statusOf(!signature.empty() && writer.writeAll(signature.data(), signature.size()));
}

bool SigningKernel::verify(io::IDataReader& signature)
{
    const ByteView digest = _digest.result();
    if (!_pOperation || digest.empty())
        return false;

    // One byte more than the longest value, so that trailing bytes are not overlooked.
    Bytes value(static_cast<std::size_t>(EVP_PKEY_get_size(EVP_PKEY_CTX_get0_pkey(_pOperation.get()))) + 1);
    std::size_t nSize = 0;
    // A reader may hand out the value in pieces, so reading goes on until it gives nothing or the
    // buffer is full. For a 2048-bit RSA key the buffer has 257 bytes: an input of 300 bytes stops
    // there, and as 257 is not the 256 that the key demands, verification fails.
    while (const std::size_t nRead = nSize < value.size() ? signature.read(&value[nSize], value.size() - nSize) : 0)
        nSize += nRead;
    value.resize(nSize);

    const ErrorScope errors;
    // A value that is not exactly twice the width of q, such as 41 bytes for a 20-byte q, comes
    // back empty and counts as not verified.
    if (_eKind == eDSA)
        value = toSequence(value, subgroupBytes(_pOperation.get()));
    return !value.empty() &&
           EVP_PKEY_verify(_pOperation.get(), value.data(), value.size(), digest.data(), digest.size()) == 1;
}

} // namespace veltrix::platform::core::crypto::openssl
