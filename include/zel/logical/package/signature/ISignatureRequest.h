#pragma once

#include <veltrix/core/crypto/IProvider.h>
#include <zel/logical/package/signature/ISignature.h>

namespace veltrix::platform::core::xml {
class XMLSerializer;
} // namespace veltrix::platform::core::xml

namespace zel::logical::package::signature {

/// A signature under construction. Fill it and queue it on the root. A storage service then gives each entity its
/// digest and has the request write itself into a part.
class ZEL_API ISignatureRequest : public virtual ISignature {
public:
    /// @name Entities, which the request keeps and lists in this order
    /// @{
    virtual IEntitySigningRequest* addEntity(const SharedPtr<Part>& spPart) = 0;
    virtual IEntitySigningRequest* addRelationshipsOf(const SharedPtr<RelationshipSource>& spSource) = 0;
    virtual IEntitySigningRequest* addPartRelationships(const SharedPtr<Part>& spPart) = 0;
    virtual IEntitySigningRequest* addCoreProperties(const SharedPtr<Root>& spRoot) = 0;

    /// The other request must outlive this entity, and be written first.
    virtual IEntitySigningRequest* addSignature(const ISignatureRequest* pRequest) = 0;
    virtual void clearEntities() = 0;
    /// @}

    virtual void setCertificate(const SharedPtr<core::crypto::IX509Certificate>& spCertificate) = 0;
    virtual void setDigestMethod(core::crypto::teDigest eMethod) = 0;
    virtual void setSignatureMethod(core::crypto::teSignature eMethod) = 0;
    virtual void setKeyValue(const SharedPtr<core::crypto::IPublicKey>& spKey) = 0;
    virtual void setPrivateKey(const SharedPtr<core::crypto::IPrivateKey>& spKey) = 0;
    virtual void setKeyName(const WideString& zName) = 0;

    /// Empty once the root is gone.
    virtual SharedPtr<Root> root() const = 0;

    /// Without a year no policy is written.
    virtual void setPolicyYear(std::uint32_t nYear) = 0;
    virtual void setPolicyVersion(const WideString& zVersion) = 0;
    virtual void setPolicyType(const WideString& zType) = 0;
    virtual void addPolicyTarget(const SharedPtr<Part>& spPart) = 0;

    /// An invalid time stands for the time of writing.
    virtual void setSigningTime(const core::W3CTime& time) = 0;

    /// Records which part holds the document, so that the next save can write into the same one.
    virtual void setPart(const SharedPtr<Part>& spPart) = 0;

    /// Signs, and writes the whole document to an attached serializer. Without a private key or a provider the document
    /// carries no signature value. Throws, before anything is written, when signing fails.
    virtual void serialize(core::xml::XMLSerializer& serializer, core::crypto::IProvider* pProvider) = 0;
};

} // namespace zel::logical::package::signature
