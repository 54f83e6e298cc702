/*
 * Reads, creates and writes X.509 certificates through OpenSSL. Input is tried as DER and then as
 * PEM, and both ways end in the same DER reader. A self-signed certificate is built field by
 * field, signed, and then passed through `encoded` and `initialize` to be read afresh. The
 * accessors work on the one native certificate that the object holds, and give an empty value
 * while there is none.
 */
#include "core/crypto/Certificate.h"

#include "core/crypto/Keys.h"

#include <utility>

#include <openssl/pem.h>

namespace veltrix::platform::core::crypto::openssl {

namespace {

Certificate::Native readDER(ByteView encoded)
{
    // A failed read frees the certificate it was given and clears the pointer.
    X509* pTarget = X509_new_ex(context(), nullptr);
    const std::uint8_t* pData = encoded.data();
    const bool bRead = pTarget && d2i_X509(&pTarget, &pData, static_cast<long>(encoded.size()));
    Certificate::Native pCertificate(pTarget);
    return bRead ? std::move(pCertificate) : nullptr;
}

Certificate::Native readPEM(ByteView encoded)
{
    // The bytes are read in place, not copied. Narrowing their size to int relies on the check in
    // `initialize`.
    const Buffer pText(BIO_new_mem_buf(encoded.data(), static_cast<int>(encoded.size())));
    // Without a callback of ours, text that claims to be encrypted would prompt on the terminal.
    const auto refusePassphrase = [](char*, int, int, void*) { return -1; };
    std::uint8_t* pData = nullptr;
    long nSize = 0;
    if (!pText ||
        PEM_bytes_read_bio(&pData, &nSize, nullptr, PEM_STRING_X509, pText.get(), refusePassphrase, nullptr) != 1)
        return nullptr;
    // Only the PEM wrapping is removed here. Decoding through `readDER` gives the certificate the
    // same library context as one that came as DER.
    Certificate::Native pCertificate = readDER({pData, static_cast<std::size_t>(nSize)});
    OPENSSL_free(pData);
    return pCertificate;
}

bool setRandomSerial(X509* pCertificate)
{
    std::array<std::uint8_t, 16> serial{};
    const BigNumber pSerial = random(serial) ? toNumber(serial) : nullptr;
    return pSerial && BN_to_ASN1_INTEGER(pSerial.get(), X509_get_serialNumber(pCertificate));
}

bool setOwnName(X509* pCertificate, std::string_view zCommonName)
{
    X509_NAME* pName = X509_get_subject_name(pCertificate);
    const Bytes text(zCommonName.begin(), zCommonName.end());
    // The length is passed because the view need not end in a zero; -1 and 0 append the entry as a
    // name component of its own. The issuer is a copy of the subject, so it is set after the entry
    // is added.
    return X509_NAME_add_entry_by_NID(pName, NID_commonName, MBSTRING_UTF8, text.data(), static_cast<int>(text.size()),
                                      -1, 0) == 1 &&
           X509_set_issuer_name(pCertificate, pName) == 1;
}

bool setValidity(X509* pCertificate, unsigned nDays)
{
    return X509_time_adj_ex(X509_getm_notBefore(pCertificate), 0, 0, nullptr) &&
           X509_time_adj_ex(X509_getm_notAfter(pCertificate), static_cast<int>(nDays), 0, nullptr);
}

} // namespace

bool Certificate::initialize(ByteView encoded)
{
    if (encoded.empty() || !std::in_range<int>(encoded.size()))
        return false;
    const ErrorScope errors;
    Native pCertificate = readDER(encoded);
    if (!pCertificate)
        pCertificate = readPEM(encoded);
    if (!pCertificate)
        return false;
    // Replaced only after a successful read, so refused input leaves the earlier certificate in
    // place.
    _pCertificate = std::move(pCertificate);
    return true;
}

bool Certificate::selfSign(const IPrivateKey& key, std::string_view zCommonName, unsigned nDays)
{
    const ErrorScope errors;
    const auto* pKey = dynamic_cast<const PrivateKey*>(&key);
    const Digest pDigest = fetchDigest(eSHA256);
    // `X509_sign` covers the serial, names, validity and public key, so it has to come last in the
    // chain below. It returns the length of the signature, hence the test against 0.
    Native pCertificate(X509_new_ex(context(), nullptr));
    X509* pNew = pCertificate.get();
    if (!pKey || !pKey->native() || !pDigest || !pNew || !setRandomSerial(pNew) || !setOwnName(pNew, zCommonName) ||
        !setValidity(pNew, nDays) || X509_set_pubkey(pNew, pKey->native()) != 1 ||
        X509_sign(pNew, pKey->native(), pDigest.get()) <= 0)
        return false;

    // Read back, so that the certificate keeps no reference to the private key.
    _pCertificate = std::move(pCertificate);
    // `encoded` reads the member, which is why the new certificate had to be stored there first.
    return initialize(encoded());
}

Bytes Certificate::encoded() const
{
    const ErrorScope errors;
    const int nSize = _pCertificate ? i2d_X509(_pCertificate.get(), nullptr) : 0;
    if (nSize <= 0)
        return {};
    Bytes bytes(static_cast<std::size_t>(nSize));
    std::uint8_t* pData = bytes.data();
    i2d_X509(_pCertificate.get(), &pData);
    return bytes;
}

std::string Certificate::pem() const
{
    const ErrorScope errors;
    const Buffer pText(BIO_new(BIO_s_mem()));
    if (!_pCertificate || !pText || PEM_write_bio_X509(pText.get(), _pCertificate.get()) != 1)
        return {};
    std::string zText(BIO_ctrl_pending(pText.get()), '\0');
    BIO_read(pText.get(), zText.data(), static_cast<int>(zText.size()));
    return zText;
}

memory::SharedPtr<IPublicKey> Certificate::publicKey() const
{
    const teSignature eKind = signatureMethod();
    if (eKind == eNoSignature)
        return {};
    return memory::makeShared<PublicKey>(eKind, share(X509_get0_pubkey(_pCertificate.get())));
}

// Goes by the kind of the certificate's public key, not by the algorithm its issuer signed it
// with. Any other kind, such as an EC key, gives `eNoSignature`, and `publicKey` then returns
// nothing.
teSignature Certificate::signatureMethod() const
{
    const ErrorScope errors;
    if (const EVP_PKEY* pKey = _pCertificate ? X509_get0_pubkey(_pCertificate.get()) : nullptr) {
        for (const teSignature eKind : {eRSA, eDSA}) {
            if (EVP_PKEY_is_a(pKey, algorithmName(eKind)))
                return eKind;
        }
    }
    return eNoSignature;
}

} // namespace veltrix::platform::core::crypto::openssl
