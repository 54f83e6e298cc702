#pragma once

#include <veltrix/core/crypto/IKey.h>
#include <veltrix/core/memory/SharedPtr.h>

#include <string>
#include <string_view>

namespace veltrix::platform::core::crypto {

/// A certificate as a carrier of a public key. Nothing here decides whether it deserves trust.
/// Until it is initialised every getter gives an empty value.
class ZEL_CORE_API IX509Certificate {
public:
    virtual ~IX509Certificate() = default;

    /// Reads the DER or PEM form; false when it is damaged.
    virtual bool initialize(ByteView encoded) = 0;

    /// Becomes a new certificate of the key, issued by itself and valid from now on.
    virtual bool selfSign(const IPrivateKey& key, std::string_view zCommonName, unsigned nDays) = 0;

    /// The DER form.
    virtual Bytes encoded() const = 0;
    virtual std::string pem() const = 0;

    /// Empty when the key is neither RSA nor DSA.
    virtual memory::SharedPtr<IPublicKey> publicKey() const = 0;

    /// How documents are signed under this certificate: by the kind of its key, over SHA-1.
    virtual teSignature signatureMethod() const = 0;
    virtual teDigest digestMethod() const = 0;
};

} // namespace veltrix::platform::core::crypto
