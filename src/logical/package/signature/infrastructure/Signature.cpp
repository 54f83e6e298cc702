/*
 * Reads a signature document from a part and checks it against the package. For a stored signature
 * `initialize` comes first: it sets part and sink, fills `_content` through the parser, and
 * condemns content whose written form differs from the stored bytes. `validate` then refuses
 * damaged content and works from the document to the package: required values, certificate key,
 * Object digests, the signature value over SignedInfo, and last the digest of each entity. The
 * part has its own mutex because `remove` may clear it while other threads validate.
 */
#include "logical/package/signature/infrastructure/Signature.h"

#include "logical/package/signature/infrastructure/EntitySigningRequest.h"
#include "logical/package/signature/infrastructure/Identifiers.h"
#include "logical/package/signature/infrastructure/SignatureReader.h"

#include <veltrix/core/TContainerEnumeration.h>
#include <veltrix/core/io/FixedBufferDataReadStream.h>
#include <veltrix/core/xml/XMLParser.h>
#include <zel/logical/package/Root.h>

#include <algorithm>
#include <unordered_set>

namespace zel::logical::package::signature::infrastructure {

using namespace core::crypto;
using core::io::FixedBufferDataReadStream;
using veltrix::platform::enumerate;

namespace {

constexpr const char* kzPath = "src/logical/package/signature/infrastructure/Signature";
constexpr const char* kzValidate = "zel::logical::package::signature::infrastructure::Signature::validate";
constexpr Message kNoPart{"part()", kzValidate, kzPath, 231};
constexpr Message kNoRoot{"spRoot", kzValidate, kzPath, 234};
constexpr Message kNoProvider{"pProvider", kzValidate, kzPath, 237};

// No value of a signature document comes near this, and the parser would hold all of one in memory.
constexpr std::size_t knLongestRun = 1 << 20;

/// Passes a document on up to the first run of more than knLongestRun bytes without markup.
class RunLimit final : public core::io::IDataReader {
public:
    explicit RunLimit(core::io::IDataReader& reader) : _reader(reader) {}

    bool open() override { return _reader.open(); }
    bool close() override { return _reader.close(); }
    bool hasMore() override { return !_bRefused && _reader.hasMore(); }
    bool readAll(void* pBuffer, std::size_t nBytes) override
    {
        // Goes through this class's own read, not the wrapped reader's, so the limit holds here
        // too.
        return core::io::readFully(*this, pBuffer, nBytes) == nBytes;
    }

    std::size_t read(void* pBuffer, std::size_t nBytes) override
    {
        // After a refusal no more bytes are read, and to the parser the document simply ends.
        const std::size_t nRead = _bRefused ? 0 : _reader.read(pBuffer, nBytes);
        const std::string_view zRead(static_cast<const char*>(pBuffer), nRead);
        // Cuts the buffer at each '<' and carries the open run over to the next call, so buffer
        // borders make no difference. With 700000 bytes and then 400000, none of them '<', the sum
        // of 1100000 exceeds 1048576, and the second call returns 348576.
        for (std::size_t nAt = 0; nAt < nRead;) {
            // Without a further '<', find gives npos, which min turns into the end of the buffer.
            const std::size_t nMarkup = std::min(zRead.find('<', nAt), nRead);
            // A run of exactly knLongestRun bytes still passes.
            if (_nRun + (nMarkup - nAt) > knLongestRun) {
                _bRefused = true;
                return nAt + (knLongestRun - _nRun);
            }
            // The run counts from one '<' to the next, so the text inside a tag belongs to it, but
            // the '<' itself does not.
            _nRun = nMarkup < nRead ? 0 : _nRun + (nMarkup - nAt);
            nAt = nMarkup + 1;
        }
        return nRead;
    }

    bool isRefused() const { return _bRefused; }

private:
    core::io::IDataReader& _reader;
    // Bytes seen since the last '<', across calls to read.
    std::size_t _nRun = 0;
    bool _bRefused = false;
};

bool areEqual(const SharedPtr<IDigestValue>& spComputed, const SharedPtr<IDigestValue>& spRecorded)
{
    // A missing digest equals nothing, not even another missing one. The Base64 texts are
    // compared, not the decoded bytes.
    return spComputed && spRecorded && spComputed->value() == spRecorded->value();
}

/// Why the entity is not as it was signed, as the end of a sentence; empty when it is.
WideString whatDiffers(const IEntitySigningRequest& entity, const SharedPtr<Root>& spRoot, IKernel& kernel)
{
    const WideString zEntity = u"the part " + entity.uri();
    const SharedPtr<Part> spPart = spRoot->part(entity.uri());
    // A name that leads to no part skips this check, since core properties come from the back end;
    // openReader below decides whether there are bytes.
    if (spPart && spPart->contentType() != entity.contentType())
        return zEntity + u" has the content type " + spPart->contentType() + u" where " + entity.contentType() +
               u" was signed";
    try {
        const SharedPtr<datasource::IDataSource> spSource = entity.openReader(spRoot);
        if (!spSource)
            return zEntity + u" that it signs is missing";
        const SharedPtr<IDigestValue> spDigest = digest(*spSource, kernel);
        if (!areEqual(spDigest, entity.digestValue()))
            return zEntity + u" has other bytes than those signed: their digest is " +
                   (spDigest ? spDigest->value() : u"none") + u" where " + entity.digestValue()->value() +
                   u" is recorded";
        return {};
    } catch (const Exception&) {
        // Bytes that cannot be read are not the signed ones. The exception has been reported.
        return zEntity + u" that it signs cannot be read";
    }
}

} // namespace

bool Signature::initialize(const SharedPtr<Part>& spPart, IProvider* pProvider, core::tracer::ISink* pSink)
{
    if (!contract::precondition(spPart != nullptr, "spPart != 0", "false") ||
        !contract::precondition(pProvider != nullptr, "pProvider != 0", "false"))
        return false;
    // Set before the document is read, because the reports that follow take the document's name
    // from the part and go to the sink.
    _part(spPart);
    _pSink = pSink;

    // A signature part is never decrypted: what was signed can be checked without any key.
    const SharedPtr<datasource::IDataSource> spSource = spPart->currentSource();
    const SharedPtr<IDataReadStream> spReader = spSource ? spSource->reader() : nullptr;
    if (!spReader)
        return false;
    // The reader fills `_content` while the parser runs, and RunLimit sits between the stored
    // bytes and the parser.
    SignatureReader reader(_content, *spPart, *pProvider, pSink);
    RunLimit limited(*spReader);
    core::xml::XMLParser parser(reader, pSink);
    if (!parser.parseDocument(limited)) {
        const WideString zDocument = u"The signature document " + spPart->name();
        // The parser sees a refused run only as an early end, so its own error would hide the real
        // cause.
        if (limited.isRefused())
            _content.condemn(zDocument + u" holds more than " + WideString(std::to_string(knLongestRun)) +
                                 u" bytes without markup and is refused.",
                             _pSink);
        else
            _content.condemn(zDocument + u" is refused: " + WideString(parser.error()) + u".", _pSink);
        return false;
    }

    // A policy without a year is under no digest, so anyone may have put it there.
    if (!_content.hasPolicy()) {
        // Cleared before the comparison below, which writes its document from `_content`.
        _content.zPolicyType = _content.zPolicyVersion = {};
        _content.policyTargets.clear();
    }
    _compareWithWrittenForm(*spSource);
    // True even when the comparison has condemned the content: the signature can still be
    // inspected, but `validate` answers false.
    return true;
}

IEnumeration<IEntitySigningRequest*>* Signature::entities() const
{
    std::vector<IEntitySigningRequest*> entities;
    // The pointers are borrowed: `_content` goes on owning the entities, so they must not outlive
    // this signature.
    for (const auto& pEntity : _content.entities)
        entities.push_back(pEntity.get());
    return enumerate(std::move(entities));
}

IEnumeration<SharedPtr<Part>>* Signature::policyTargets() const
{
    return enumerate(_content.policyTargets);
}

SharedPtr<Part> Signature::part() const
{
    const Mutex::ScopedLock lock(_partMutex);
    // The copy keeps the part alive for the caller even if `remove` clears the member right
    // afterwards.
    return _spPart;
}

void Signature::_part(const SharedPtr<Part>& spPart)
{
    const Mutex::ScopedLock lock(_partMutex);
    _spPart = spPart;
}

bool Signature::validate() const
{
    const SharedPtr<Part> spPart = part();
    if (!spPart)
        raise<PreconditionException>(kNoPart);
    const SharedPtr<Root> spRoot = spPart->root();
    if (!spRoot)
        raise<PreconditionException>(kNoRoot);
    // The provider comes from the root at the time of the call, not from the one given to
    // `initialize`.
    const SharedPtr<IProvider> spProvider = spRoot->cryptoProvider();
    if (!spProvider)
        raise<PreconditionException>(kNoProvider);

    // The order matters. `_isComplete` makes sure of the key value and the signature value, which
    // later steps dereference without a check. The first failure ends the chain, so the entities
    // are digested only once the signature value has been verified.
    return _isComplete() && _verifyCertificate() && _verifyBlocks(*spProvider) && _verifySignatureValue(*spProvider) &&
           _verifyEntities(spRoot, *spProvider);
}

bool Signature::matches(const ISignatureRequest& request, bool bTolerateRelationships) const
{
    const SharedPtr<Part> spPart = part();
    if (!contract::invariant(spPart && request.root() == spPart->root(), "spRoot.get() == part()->root().get()",
                             "false"))
        return false;

    std::unordered_set<WideString> signedURIs;
    for (const auto& pEntity : _content.entities)
        signedURIs.insert(pEntity->uri());

    // The check goes one way: the signature may cover more than the request asks for. A request
    // for A and B matches a signature over A, B and C, but not one over A and C.
    for (const IEntitySigningRequest* pWanted : each(request.entities())) {
        // Relationship requests have an empty name, which says nothing about what they stand for,
        // so they are recognised by type.
        const bool bTolerated = bTolerateRelationships && dynamic_cast<const RelationshipSigningRequest*>(pWanted);
        if (!bTolerated && !signedURIs.contains(pWanted->uri()))
            return false;
    }
    return true;
}

void Signature::remove()
{
    // The root drops the origin's relationships together with their target.
    SharedPtr<Part> spPart;
    {
        const Mutex::ScopedLock lock(_partMutex);
        // The part is taken out under the lock and removed after it, so no call into the root runs
        // while `_partMutex` is held. A second call finds null and does nothing.
        spPart.swap(_spPart);
    }
    const SharedPtr<Root> spRoot = spPart && !spPart->isRemoved() ? spPart->root() : nullptr;
    if (spRoot)
        spRoot->removePart(spPart->name());
}

SharedPtr<IDigestValue> Signature::_digestBlock(SignatureWriter::teBlock eBlock, IProvider& provider) const
{
    const std::unique_ptr<IKernel> pKernel = provider.createDigestKernel(_content.eDigestMethod);
    // The digest is over the block as written from `_content`, not over the stored bytes. It
    // speaks for the stored document only because `_compareWithWrittenForm` has required both to
    // be the same.
    const std::string zBlock = SignatureWriter::Canonical(_content, eBlock);
    FixedBufferDataReadStream reader(zBlock);
    return pKernel ? digest(reader, *pKernel) : nullptr;
}

bool Signature::_feedSignedInfo(IKernel& kernel) const
{
    const std::string zBlock = SignatureWriter::Canonical(_content, SignatureWriter::eSignedInfo);
    FixedBufferDataReadStream reader(zBlock);
    // No output stream is given: the kernel itself keeps the state that its `verify` call then
    // uses.
    return kernel.consume(reader) && kernel.finalize() != IKernel::eFail;
}

void Signature::_compareWithWrittenForm(datasource::IDataSource& stored)
{
    // What is not written back is not verified, so a document may hold nothing else.
    const WideString zDocument = u"The signature document " + part()->name();
    // The parser has already consumed the first reader, so the comparison needs a fresh one.
    const SharedPtr<IDataReadStream> spStored = stored.reader();
    if (!_content.signingTime.isValid())
        return _content.condemn(zDocument + u" has no signing time.", _pSink);
    if (!spStored)
        return _content.condemn(zDocument + u" cannot be read a second time.", _pSink);
    // An empty text means that there is no difference.
    if (const std::string zDifference = SignatureWriter::Difference(_content, *spStored); !zDifference.empty())
        _content.condemn(zDocument + u" differs from the form this library writes " + WideString(zDifference) + u".",
                         _pSink);
}

bool Signature::_isComplete() const
{
    // Damage was told when the document was read.
    if (_content.bDamaged)
        return false;
    // The certificate is not listed, because a signature may do without one.
    const std::pair<bool, const char16_t*> kRequired[] = {
        {_content.spKeyValue != nullptr, u"key value"},
        {_content.pSignatureValue != nullptr, u"SignatureValue"},
        {_content.signingTime.isValid(), u"signing time"},
        {_content.eDigestMethod != eNoDigest, u"digest method"},
        {_content.eSignatureMethod != eNoSignature, u"signature method"},
    };
    // Only the first missing value is reported: without key value and signing time, the report
    // names the key value.
    for (const auto& [bPresent, zValue] : kRequired) {
        if (!bPresent)
            return _refuse(u"has no " + WideString(zValue));
    }
    return true;
}

bool Signature::_verifyCertificate() const
{
    // The signature value is verified with the key value in either case; a certificate only has to
    // hold that same key.
    if (!_content.spCertificate)
        return true;
    const SharedPtr<IPublicKey> spCertified = _content.spCertificate->publicKey();
    // A certificate that yields no public key is refused like one with another key.
    return (spCertified && spCertified->equals(*_content.spKeyValue)) ||
           _refuse(u"holds a certificate of another key than its key value");
}

bool Signature::_verifyBlocks(IProvider& provider) const
{
    const auto verify = [&](SignatureWriter::teBlock eBlock, const SharedPtr<IDigestValue>& spRecorded,
                            std::string_view zId) {
        const SharedPtr<IDigestValue> spComputed = _digestBlock(eBlock, provider);
        return areEqual(spComputed, spRecorded) ||
               _refuse(u"holds an Object \"" + WideString(zId) + u"\" whose digest is " +
                       (spComputed ? spComputed->value() : u"none") + u", where its SignedInfo records " +
                       (spRecorded ? spRecorded->value() : u"none"));
    };
    // The package object must always match. The policy object is checked only if a digest was
    // recorded for it.
    return verify(SignatureWriter::ePackageObject, _content.spPackageObjectDigest, idOf(id::kzPackageObject)) &&
           (!_content.spPolicyObjectDigest ||
            verify(SignatureWriter::ePolicyObject, _content.spPolicyObjectDigest, idOf(id::kzPolicyObject)));
}

bool Signature::_verifySignatureValue(IProvider& provider) const
{
    const auto pKernel = provider.createSigningKernel(_content.eSignatureMethod, _content.eDigestMethod);
    const bool bInitialized =
        pKernel && pKernel->initialize(knSigningBlock, _content.spKeyValue.get(), IKernel::eVerify) != IKernel::eFail;
    // A null kernel counts as not initialised, and the short circuit keeps it from being
    // dereferenced in the next step.
    if (!_kernelStep(bInitialized, u"Failed to initialized the signing kernel -- cannot continue") ||
        !_kernelStep(_feedSignedInfo(*pKernel), u"Failed to generate signature value -- cannot continue"))
        return false;

    // Text that does not decode arrives here as empty bytes and is left to `verify`.
    const Bytes value = _content.pSignatureValue->bytes();
    FixedBufferDataReadStream reader(value.data(), value.size());
    return pKernel->verify(reader) || _refuse(u"holds a SignatureValue that its key did not make over its SignedInfo");
}

bool Signature::_verifyEntities(const SharedPtr<Root>& spRoot, IProvider& provider) const
{
    // One kernel serves all entities, since `digest` initialises it anew for each.
    const std::unique_ptr<IKernel> pKernel = provider.createDigestKernel(_content.eDigestMethod);
    if (!pKernel)
        return false;
    for (const auto& pEntity : _content.entities) {
        // Stops at the first entity that differs, so the report names one even if several have
        // changed.
        if (const WideString zDifference = whatDiffers(*pEntity, spRoot, *pKernel); !zDifference.isEmpty())
            return _refuse(u"does not hold for the package as it is: " + zDifference);
    }
    return true;
}

bool Signature::_refuse(const WideString& zWhy) const
{
    const SharedPtr<Part> spPart = part();
    // The part may have been removed in the meantime; the text then goes out without a name.
    const WideString zText =
        u"The signature document " + (spPart ? spPart->name() : WideString(u"")) + u" " + zWhy + u".";
    // The sink takes the place of the error report, so a caller with a sink gets the reason only
    // there.
    if (_pSink)
        _pSink->trace(zText);
    else
        report::error(zText);
    // Always false, so that a check can be written as a condition followed by `|| _refuse(...)`.
    return false;
}

bool Signature::_kernelStep(bool bSucceeded, const WideString& zFailure) const
{
    // The text goes to the sink alone; the contract check below sees the failure with or without
    // one.
    if (!bSucceeded && _pSink)
        _pSink->trace(zFailure);
    return contract::sideEffect(bSucceeded, "eStatus != IKernel::eFail", "false");
}

} // namespace zel::logical::package::signature::infrastructure
