/*
 * Offers the setters for a signature being built. They mostly store a value in the content shared
 * with Signature, unchecked, and nothing is digested or signed until serialize. The private key
 * stays outside that content, which is what the writer is given, so it does not reach the
 * document.
 */
#pragma once

#include "logical/package/signature/infrastructure/Signature.h"

#include <zel/logical/package/signature/ISignatureRequest.h>

#include <memory>

namespace zel::logical::package::signature::infrastructure {

/// A signature under construction for one package, which it does not keep alive.
class SignatureRequest final : public ISignatureRequest, public Signature {
public:
    explicit SignatureRequest(const SharedPtr<Root>& spRoot) : _wpRoot(spRoot) {}

    IEntitySigningRequest* addEntity(const SharedPtr<Part>& spPart) override;
    IEntitySigningRequest* addRelationshipsOf(const SharedPtr<RelationshipSource>& spSource) override;
    IEntitySigningRequest* addPartRelationships(const SharedPtr<Part>& spPart) override;
    IEntitySigningRequest* addCoreProperties(const SharedPtr<Root>& spRoot) override;
    IEntitySigningRequest* addSignature(const ISignatureRequest* pRequest) override;
    // Ends the life of the entities whose pointers the add methods returned.
    void clearEntities() override { _content.entities.clear(); }

    void setCertificate(const SharedPtr<core::crypto::IX509Certificate>& spCertificate) override
    {
        _content.spCertificate = spCertificate;
    }

    void setDigestMethod(core::crypto::teDigest eMethod) override { _content.eDigestMethod = eMethod; }
    // SignedInfo is written only for eRSA or eDSA together with eSHA1.
    void setSignatureMethod(core::crypto::teSignature eMethod) override { _content.eSignatureMethod = eMethod; }
    // Optional. When it is set, serialize checks a new SHA1 signature against it before writing.
    void setKeyValue(const SharedPtr<core::crypto::IPublicKey>& spKey) override { _content.spKeyValue = spKey; }
    void setPrivateKey(const SharedPtr<core::crypto::IPrivateKey>& spKey) override { _spPrivateKey = spKey; }
    void setKeyName(const WideString& zName) override { _content.zKeyName = zName; }
    // Null once the package is gone.
    SharedPtr<Root> root() const override { return _wpRoot.lock(); }
    // The year decides whether there is a policy: without one, the type, version and targets are
    // not written. Setting knNoPolicyYear takes the policy away again.
    void setPolicyYear(std::uint32_t nYear) override { _content.nPolicyYear = nYear; }
    void setPolicyVersion(const WideString& zVersion) override { _content.zPolicyVersion = zVersion; }
    void setPolicyType(const WideString& zType) override { _content.zPolicyType = zType; }
    void addPolicyTarget(const SharedPtr<Part>& spPart) override;
    // An invalid time makes each serialize take the current time.
    void setSigningTime(const core::W3CTime& time) override { _signingTime = _content.signingTime = time; }
    core::W3CTime signingTime() const override { return _signingTime; }
    void setPart(const SharedPtr<Part>& spPart) override { _part(spPart); }

    void serialize(core::xml::XMLSerializer& serializer, core::crypto::IProvider* pProvider) override;

private:
    template <class Entity, class Subject>
    IEntitySigningRequest* _addEntity(const Subject* pSubject);

    std::unique_ptr<ISignatureValue> _sign(core::crypto::IProvider& provider) const;

    // When null, serialize writes the document unsigned and raises no error for it.
    SharedPtr<core::crypto::IPrivateKey> _spPrivateKey;
    WeakPtr<Root> _wpRoot;
    core::W3CTime _signingTime; ///< As asked for; the content has the time that was last written.
};

} // namespace zel::logical::package::signature::infrastructure
