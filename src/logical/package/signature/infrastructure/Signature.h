#pragma once

#include "logical/package/signature/infrastructure/SignatureWriter.h"

#include <veltrix/core/crypto/IProvider.h>
#include <veltrix/core/thread/Mutex.h>
#include <veltrix/core/tracer/ISink.h>

namespace zel::logical::package::signature::infrastructure {

/// A signature read from a part, and the base of one under construction.
class Signature : public virtual ISignature {
public:
    /// Reads the part. False when it holds no well-formed XML, and, with an error report, when an argument is missing.
    /// The sink, which may be null, hears what is wrong with the content, now and during `validate`.
    bool initialize(const SharedPtr<Part>& spPart, core::crypto::IProvider* pProvider, core::tracer::ISink* pSink);

    IEnumeration<IEntitySigningRequest*>* entities() const override;
    core::crypto::teDigest digestMethod() const override { return _content.eDigestMethod; }
    core::crypto::teSignature signatureMethod() const override { return _content.eSignatureMethod; }
    const ISignatureValue* signatureValue() const override { return _content.pSignatureValue.get(); }
    SharedPtr<core::crypto::IPublicKey> keyValue() const override { return _content.spKeyValue; }
    WideString keyName() const override { return _content.zKeyName; }
    SharedPtr<core::crypto::IX509Certificate> certificate() const override { return _content.spCertificate; }
    bool validate() const override;
    bool matches(const ISignatureRequest& request, bool bTolerateRelationships) const override;
    std::uint32_t policyYear() const override { return _content.nPolicyYear; }
    WideString policyVersion() const override { return _content.zPolicyVersion; }
    WideString policyType() const override { return _content.zPolicyType; }
    IEnumeration<SharedPtr<Part>>* policyTargets() const override;
    SharedPtr<Part> part() const override;
    core::W3CTime signingTime() const override { return _content.signingTime; }
    void remove() override;

protected:
    static constexpr std::size_t knSigningBlock = 1024;

    /// Empty when the provider cannot digest it.
    SharedPtr<IDigestValue> _digestBlock(SignatureWriter::teBlock eBlock, core::crypto::IProvider& provider) const;

    /// Takes an initialised signing kernel through the canonical SignedInfo; false when it fails.
    bool _feedSignedInfo(core::crypto::IKernel& kernel) const;

    /// Whether the key value made the signature value. Both must be there.
    bool _verifySignatureValue(core::crypto::IProvider& provider) const;

    /// A signature may be removed while other threads validate it.
    void _part(const SharedPtr<Part>& spPart);

    SignatureContent _content;

private:
    /// Marks the signature damaged, with a report, unless the stored bytes are the document written from its content.
    void _compareWithWrittenForm(datasource::IDataSource& stored);
    bool _isComplete() const;
    bool _verifyCertificate() const;
    bool _verifyBlocks(core::crypto::IProvider& provider) const;
    bool _verifyEntities(const SharedPtr<Root>& spRoot, core::crypto::IProvider& provider) const;
    bool _kernelStep(bool bSucceeded, const WideString& zFailure) const;
    /// Tells why the signature is not valid, after "The signature document NAME ", and answers false.
    bool _refuse(const WideString& zWhy) const;

    core::tracer::ISink* _pSink = nullptr;

    mutable Mutex _partMutex;
    SharedPtr<Part> _spPart ZEL_GUARDED_BY(_partMutex);
};

} // namespace zel::logical::package::signature::infrastructure
