/*
 * Fills, generates, compares and exports cipher, RSA and DSA keys. Public keys come and go as
 * plain numbers, which `_import` turns into a native OpenSSL key and `_export` reads back out,
 * while the public methods choose the parameter names for each kind. Private keys are decoded or
 * generated, and both ways end in `_adopt`. When filling a key fails, the one that was there
 * before stays in place.
 */
#include "core/crypto/Keys.h"

#include <algorithm>

#include <openssl/core_names.h>
#include <openssl/decoder.h>
#include <openssl/dsa.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

namespace veltrix::platform::core::crypto::openssl {

namespace {

// Makes q 20 bytes long, so that signatures by a generated key hold 20 bytes each for r and s.
constexpr int kDSASubgroupBits = 160;

KeyContext contextOf(teSignature eKind)
{
    return KeyContext(EVP_PKEY_CTX_new_from_name(context(), algorithmName(eKind), nullptr));
}

KeyPair generateWith(EVP_PKEY_CTX* pContext)
{
    // Stays null when generation fails, so the empty pair that results reports the failure and the
    // return value needs no test.
    EVP_PKEY* pKey = nullptr;
    EVP_PKEY_generate(pContext, &pKey);
    return KeyPair(pKey);
}

KeyPair generateRSA(int nBits)
{
    const KeyContext pContext = contextOf(eRSA);
    if (!pContext || EVP_PKEY_keygen_init(pContext.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_keygen_bits(pContext.get(), nBits) != 1)
        return nullptr;
    return generateWith(pContext.get());
}

KeyPair generateDSA(int nBits)
{
    const KeyContext pDomainContext = contextOf(eDSA);
    if (!pDomainContext || EVP_PKEY_paramgen_init(pDomainContext.get()) != 1 ||
        EVP_PKEY_CTX_set_dsa_paramgen_bits(pDomainContext.get(), nBits) != 1 ||
        EVP_PKEY_CTX_set_dsa_paramgen_q_bits(pDomainContext.get(), kDSASubgroupBits) != 1)
        return nullptr;

    // DSA needs two rounds: the first yields only p, q and g, and the second draws a key pair
    // within that group.
    const KeyPair pDomain = generateWith(pDomainContext.get());
    const KeyContext pContext(pDomain ? EVP_PKEY_CTX_new_from_pkey(context(), pDomain.get(), nullptr) : nullptr);
    if (!pContext || EVP_PKEY_keygen_init(pContext.get()) != 1)
        return nullptr;
    return generateWith(pContext.get());
}

} // namespace

bool CipherKey::initialize(ByteView key, ByteView iv)
{
    // With an IV length of 0, whatever IV is passed is ignored, as `first(0)` copies nothing.
    // Otherwise the sizes have to be equal, which also keeps `first` within the view.
    if (key.size() != _nKeyLength || (_nIVLength != 0 && iv.size() != _nIVLength))
        return false;
    std::ranges::copy(key, _key.begin());
    std::ranges::copy(iv.first(_nIVLength), _iv.begin());
    _bInitialized = true;
    return true;
}

memory::SharedPtr<ICipherKey> CipherKey::withIV(ByteView iv) const
{
    auto spCopy = memory::makeShared<CipherKey>(_nKeyLength, _nIVLength);
    // A key that was never filled gives an empty result, as does an IV of the wrong length; this
    // key itself stays unchanged.
    if (!_bInitialized || !spCopy->initialize(key(), iv))
        return {};
    return spCopy;
}

bool PublicKey::initialize(const RSAPublicKeyValue& value)
{
    return _eKind == eRSA && _import({{OSSL_PKEY_PARAM_RSA_N, value.modulus}, {OSSL_PKEY_PARAM_RSA_E, value.exponent}});
}

bool PublicKey::initialize(const DSAPublicKeyValue& value)
{
    return _eKind == eDSA && _import({{OSSL_PKEY_PARAM_FFC_P, value.p},
                                      {OSSL_PKEY_PARAM_FFC_Q, value.q},
                                      {OSSL_PKEY_PARAM_FFC_G, value.g},
                                      {OSSL_PKEY_PARAM_PUB_KEY, value.y}});
}

bool PublicKey::exportValue(RSAPublicKeyValue& value) const
{
    return _eKind == eRSA && _export(OSSL_PKEY_PARAM_RSA_N, value.modulus) &&
           _export(OSSL_PKEY_PARAM_RSA_E, value.exponent);
}

bool PublicKey::exportValue(DSAPublicKeyValue& value) const
{
    return _eKind == eDSA && _export(OSSL_PKEY_PARAM_FFC_P, value.p) && _export(OSSL_PKEY_PARAM_FFC_Q, value.q) &&
           _export(OSSL_PKEY_PARAM_FFC_G, value.g) && _export(OSSL_PKEY_PARAM_PUB_KEY, value.y);
}

bool PublicKey::equals(const IPublicKey& other) const
{
    const ErrorScope errors;
    const auto* pOther = dynamic_cast<const PublicKey*>(&other);
    // Exactly 1 means equal. OpenSSL gives negative values for keys of different types, which a
    // plain truth test would take for a match. A missing key equals nothing, not even another
    // missing one.
    return pOther && _pKey && pOther->_pKey && EVP_PKEY_eq(_pKey.get(), pOther->_pKey.get()) == 1;
}

bool PublicKey::_import(std::initializer_list<Component> components)
{
    const ErrorScope errors;
    const Owned<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free> pBuilder(OSSL_PARAM_BLD_new());
    if (!pBuilder)
        return false;

    // The builder only points at the numbers until the parameters are made.
    std::vector<BigNumber> numbers;
    // Growing the vector moves the owners but not the numbers, so pointers already pushed stay
    // good. A component of zero is refused.
    for (const Component& component : components) {
        const BIGNUM* pNumber = numbers.emplace_back(toNumber(component.value)).get();
        if (!pNumber || BN_is_zero(pNumber) || OSSL_PARAM_BLD_push_BN(pBuilder.get(), component.zName, pNumber) != 1)
            return false;
    }

    const Owned<OSSL_PARAM, OSSL_PARAM_free> pParameters(OSSL_PARAM_BLD_to_param(pBuilder.get()));
    const KeyContext pContext = contextOf(_eKind);
    EVP_PKEY* pKey = nullptr;
    if (!pParameters || !pContext || EVP_PKEY_fromdata_init(pContext.get()) != 1 ||
        EVP_PKEY_fromdata(pContext.get(), &pKey, EVP_PKEY_PUBLIC_KEY, pParameters.get()) != 1)
        return false;
    _pKey.reset(pKey);
    return true;
}

bool PublicKey::_export(const char* zName, Bytes& value) const
{
    const ErrorScope errors;
    BIGNUM* pFound = nullptr;
    if (!_pKey || EVP_PKEY_get_bn_param(_pKey.get(), zName, &pFound) != 1)
        return false;
    const BigNumber pNumber(pFound);
    // Sized to the number without leading zeros: an exponent of 65537 takes 3 bytes, 01 00 01.
    value.resize(static_cast<std::size_t>(BN_num_bytes(pNumber.get())));
    BN_bn2bin(pNumber.get(), value.data());
    return true;
}

bool PrivateKey::initialize(ByteView encoded)
{
    const ErrorScope errors;
    EVP_PKEY* pKey = nullptr;
    const Owned<OSSL_DECODER_CTX, OSSL_DECODER_CTX_free> pDecoder(OSSL_DECODER_CTX_new_for_pkey(
        &pKey, nullptr, nullptr, algorithmName(_eKind), OSSL_KEYMGMT_SELECT_PRIVATE_KEY, context(), nullptr));
    const std::uint8_t* pData = encoded.data();
    std::size_t nSize = encoded.size();
    // The order of the tests matters: the decoder sets `pKey` while it runs, so the pointer may be
    // wrapped only after that.
    return pDecoder && OSSL_DECODER_from_data(pDecoder.get(), &pData, &nSize) == 1 && _adopt(KeyPair(pKey));
}

bool PrivateKey::generate(unsigned nBits)
{
    const ErrorScope errors;
    const int nLength = static_cast<int>(nBits);
    return _adopt(_eKind == eRSA ? generateRSA(nLength) : generateDSA(nLength));
}

bool PrivateKey::_adopt(KeyPair pKey)
{
    if (!pKey)
        return false;
    _pKey = std::move(pKey);
    return true;
}

} // namespace veltrix::platform::core::crypto::openssl
