#pragma once

#include <veltrix/core/crypto/IX509Certificate.h>
#include <veltrix/core/time/W3CTime.h>
#include <zel/logical/package/signature/IEntitySigningRequest.h>

namespace zel::logical::package::signature {

class ISignatureRequest;

/// An XML signature over parts of a package. For one thread at a time; the caller deletes the enumerations.
class ZEL_API ISignature {
public:
    /// The year of a signature without a policy.
    static constexpr std::uint32_t knNoPolicyYear = 0xFFFFFFFF;

    virtual ~ISignature() = default;

    /// In the order of the manifest. The signature keeps the items.
    virtual IEnumeration<IEntitySigningRequest*>* entities() const = 0;
    virtual core::crypto::teDigest digestMethod() const = 0;
    virtual core::crypto::teSignature signatureMethod() const = 0;

    /// The signature keeps it; null when there is none.
    virtual const ISignatureValue* signatureValue() const = 0;
    virtual SharedPtr<core::crypto::IPublicKey> keyValue() const = 0;
    virtual WideString keyName() const = 0;
    virtual SharedPtr<core::crypto::IX509Certificate> certificate() const = 0;

    /// Whether the key value signed the document, is the key of the certificate if there is one, and every entity still
    /// has its digest and content type. Throws `PreconditionException` without a part, a root or a crypto provider.
    virtual bool validate() const = 0;

    /// Whether every entity of the request is one of this signature's. Relationships, which are never signed, can be
    /// tolerated.
    virtual bool matches(const ISignatureRequest& request, bool bTolerateRelationships) const = 0;

    virtual std::uint32_t policyYear() const = 0;
    virtual WideString policyVersion() const = 0;
    virtual WideString policyType() const = 0;
    virtual IEnumeration<SharedPtr<Part>>* policyTargets() const = 0;

    /// The part that holds the document; empty before there is one and after `remove`.
    virtual SharedPtr<Part> part() const = 0;
    virtual core::W3CTime signingTime() const = 0;

    /// Takes the part, and the origin's relationships to it, out of the package.
    virtual void remove() = 0;
};

using SignatureEnumeration = IEnumeration<SharedPtr<ISignature>>;

} // namespace zel::logical::package::signature
