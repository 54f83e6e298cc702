/*
 * Collects what a new signature is to cover and, in serialize, turns it into a signed document.
 * The entity methods wrap their subject and append it to the content shared with the base class.
 * serialize then goes in a fixed order, signing time, block digests, signature value, document,
 * because each step covers what the ones before it settled. A failure to sign raises before the
 * serializer has been given anything.
 */
#include "logical/package/signature/infrastructure/SignatureRequest.h"

#include "logical/package/signature/infrastructure/EntitySigningRequest.h"

#include <veltrix/core/io/DynamicBufferDataWriteStream.h>
#include <zel/logical/package/Root.h>

namespace zel::logical::package::signature::infrastructure {

using namespace core::crypto;

namespace {

constexpr const char* kzPath = "src/logical/package/signature/infrastructure/SignatureRequest";
constexpr const char* kzSerialize = "zel::logical::package::signature::infrastructure::SignatureRequest::serialize";
constexpr Message kNoSubject{
    "pEntity != 0", "zel::logical::package::signature::infrastructure::SignatureRequest::_addEntity", kzPath, 96};
constexpr Message kNoTarget{"spPart", "zel::logical::package::signature::infrastructure::Signature::_addPolicyTarget",
                            "src/logical/package/signature/infrastructure/Signature", 968};
constexpr Message kSigningFailed{"Failed to generate signature value -- cannot continue", kzSerialize, kzPath, 412};
constexpr Message kForeignKey{"The private key does not belong to the key value -- cannot continue", kzSerialize,
                              kzPath, 431};

} // namespace

// The content owns the entity. The returned pointer stays good while the vector grows, since only
// the unique_ptr moves, and ends with clearEntities.
template <class Entity, class Subject>
IEntitySigningRequest* SignatureRequest::_addEntity(const Subject* pSubject)
{
    if (!pSubject)
        raise<PreconditionException>(kNoSubject);
    return _content.entities.emplace_back(std::make_unique<Entity>(*pSubject)).get();
}

IEntitySigningRequest* SignatureRequest::addEntity(const SharedPtr<Part>& spPart)
{
    return _addEntity<ConcreteEntitySigningRequest>(spPart.get());
}

IEntitySigningRequest* SignatureRequest::addRelationshipsOf(const SharedPtr<RelationshipSource>& spSource)
{
    return _addEntity<RelationshipSigningRequest>(spSource.get());
}

// A part is itself a relationship source. A null part becomes a null source, which _addEntity
// refuses.
IEntitySigningRequest* SignatureRequest::addPartRelationships(const SharedPtr<Part>& spPart)
{
    return addRelationshipsOf(spPart);
}

IEntitySigningRequest* SignatureRequest::addCoreProperties(const SharedPtr<Root>& spRoot)
{
    return _addEntity<CorePropertiesSigningRequest>(spRoot.get());
}

IEntitySigningRequest* SignatureRequest::addSignature(const ISignatureRequest* pRequest)
{
    return _addEntity<SignatureRequestSigningRequest>(pRequest);
}

void SignatureRequest::addPolicyTarget(const SharedPtr<Part>& spPart)
{
    // Refused here because the writer dereferences each target without a test.
    if (!spPart)
        raise<PreconditionException>(kNoTarget);
    _content.policyTargets.push_back(spPart);
}

// Without a provider both digests are null and nothing is signed, but the document is still
// written, with the writer's placeholder texts.
void SignatureRequest::serialize(core::xml::XMLSerializer& serializer, IProvider* pProvider)
{
    // Settled first, because the package object holds the time and is digested below. When no
    // valid time was asked for, each call takes the current one.
    _content.signingTime = _signingTime.isValid() ? _signingTime : core::W3CTime(core::Time::CurrentTime());
    // A value from an earlier call would not fit the new digests, and when nothing is signed now
    // the writer must find none.
    _content.pSignatureValue.reset();

    const auto digestOf = [&](SignatureWriter::teBlock eBlock) {
        return pProvider ? _digestBlock(eBlock, *pProvider) : nullptr;
    };
    _content.spPackageObjectDigest = digestOf(SignatureWriter::ePackageObject);
    _content.spPolicyObjectDigest = _content.hasPolicy() ? digestOf(SignatureWriter::ePolicyObject) : nullptr;

    if (_spPrivateKey && pProvider) {
        _content.pSignatureValue = _sign(*pProvider);
        // Found now, the mix-up costs a save; found by the recipient, it looks like forgery.
        if (_content.spKeyValue && _content.eDigestMethod == eSHA1 && !_verifySignatureValue(*pProvider))
            raise<Exception>(kForeignKey);
    }
    SignatureWriter::WriteDocument(_content, serializer);
}

// Signs SignedInfo, which names each object by its digest, so the package digest must exist, and
// the policy digest too when there is a policy. The tests run left to right: the kernel is checked
// for null before it is used, and a failed step ends in the same exception.
std::unique_ptr<ISignatureValue> SignatureRequest::_sign(IProvider& provider) const
{
    const bool bDigested = _content.spPackageObjectDigest && (_content.spPolicyObjectDigest || !_content.hasPolicy());
    const auto pKernel = provider.createSigningKernel(_content.eSignatureMethod, _content.eDigestMethod);
    core::io::DynamicBufferDataWriteStream signature;
    if (!bDigested || !pKernel ||
        pKernel->initialize(knSigningBlock, _spPrivateKey.get(), IKernel::eSign) == IKernel::eFail ||
        !_feedSignedInfo(*pKernel) || pKernel->emit(signature) == IKernel::eFail)
        raise<Exception>(kSigningFailed);

    auto pValue = std::make_unique<SignatureValue>();
    pValue->setBytes(asBytes(signature.content()));
    return pValue;
}

} // namespace zel::logical::package::signature::infrastructure
