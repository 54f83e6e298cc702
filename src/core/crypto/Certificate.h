/*
 * Declares the OpenSSL form of a certificate: a single owned native object that `initialize` or
 * `selfSign` fills and the other methods read.
 */
#pragma once

#include "core/crypto/OpenSSL.h"

#include <veltrix/core/crypto/IX509Certificate.h>

#include <openssl/x509.h>

namespace veltrix::platform::core::crypto::openssl {

/// An X.509 certificate.
class Certificate final : public IX509Certificate {
public:
    using Native = Owned<X509, X509_free>;

    bool initialize(ByteView encoded) override;
    bool selfSign(const IPrivateKey& key, std::string_view zCommonName, unsigned nDays) override;
    Bytes encoded() const override;
    std::string pem() const override;
    memory::SharedPtr<IPublicKey> publicKey() const override;
    teSignature signatureMethod() const override;
    teDigest digestMethod() const override { return _pCertificate ? eSHA1 : eNoDigest; }

private:
    // Null until a certificate has been read or made; the accessors test for that.
    Native _pCertificate;
};

} // namespace veltrix::platform::core::crypto::openssl
