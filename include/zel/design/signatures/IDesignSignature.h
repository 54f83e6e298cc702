#pragma once

#include <veltrix/core/crypto/IX509Certificate.h>
#include <zel/design/signatures/IDesignSigningPolicy.h>

namespace zel {

/// The verdict on a signature. What cannot be checked counts as failed.
struct SignatureValidation {
    enum teSignatureStatus : std::uint32_t { eValid = 0, eInvalid = 1 };
    enum teCoverageStatus : std::uint32_t { eCovered = 0, eNotCovered = 1 };

    /// Whether the signature value, and the digest of everything that was signed, check out.
    teSignatureStatus eSignature = eInvalid;

    /// Whether everything that the policy asks to sign today is among what was signed.
    teCoverageStatus eCoverage = eNotCovered;

    bool operator==(const SignatureValidation&) const = default;
};

/// One signature of a design package, stored in it or waiting for the next save. Delete it before its package.
class ZEL_API IDesignSignature {
public:
    virtual ~IDesignSignature() = default;

    /// The signature keeps it. Null when a stored signature names none that fits the package.
    ZEL_NODISCARD virtual IDesignSigningPolicy* policy() = 0;
    virtual core::crypto::teSignature signatureMethod() = 0;
    virtual core::crypto::teDigest digestMethod() = 0;

    /// A signature that was not read from the package fails on both counts.
    virtual SignatureValidation validate() = 0;

    /// Takes the signature out of the package. This object stays safe to use.
    virtual void remove() = 0;

    /// The signer's, or empty. `validate` proves that its key signed; whether to trust it is the caller's decision.
    virtual SharedPtr<core::crypto::IX509Certificate> certificate() = 0;
};

} // namespace zel
