#pragma once

#include "logical/package/signature/infrastructure/EncodedValue.h"

#include <veltrix/core/tracer/ISink.h>
#include <zel/logical/package/signature/ISignature.h>

#include <memory>
#include <vector>

namespace zel::logical::package::signature::infrastructure {

/// All that a signature document says. `SignatureReader` fills it and `SignatureWriter` writes it.
struct SignatureContent {
    core::crypto::teDigest eDigestMethod = core::crypto::eNoDigest;
    core::crypto::teSignature eSignatureMethod = core::crypto::eNoSignature;
    SharedPtr<IDigestValue> spPackageObjectDigest;
    SharedPtr<IDigestValue> spPolicyObjectDigest;
    std::unique_ptr<ISignatureValue> pSignatureValue;

    WideString zKeyName;
    SharedPtr<core::crypto::IPublicKey> spKeyValue;
    SharedPtr<core::crypto::IX509Certificate> spCertificate;

    std::vector<std::unique_ptr<IEntitySigningRequest>> entities;
    core::W3CTime signingTime;

    std::uint32_t nPolicyYear = ISignature::knNoPolicyYear;
    WideString zPolicyType;
    WideString zPolicyVersion;
    std::vector<SharedPtr<Part>> policyTargets;

    /// The document held something that could not be taken in and whose absence no digest would show.
    bool bDamaged = false;

    bool hasPolicy() const { return nPolicyYear != ISignature::knNoPolicyYear; }

    /// Marks the document damaged, and tells why to the sink, or as an error when there is none.
    void condemn(const WideString& zText, core::tracer::ISink* pSink)
    {
        bDamaged = true;
        if (pSink)
            pSink->trace(zText);
        else
            report::error(zText);
    }
};

} // namespace zel::logical::package::signature::infrastructure
