// The members of Root that keep signatures where the Open Packaging Conventions look for them.

#include "logical/package/SecurityKeeper.h"
#include "logical/package/signature/infrastructure/SignatureRequest.h"

#include <veltrix/core/TContainerEnumeration.h>
#include <zel/logical/RelationshipTypes.h>
#include <zel/logical/datasource/DataSourceSet.h>
#include <zel/logical/package/Root.h>

#include <algorithm>
#include <unordered_set>

namespace zel::logical::package {

using core::crypto::IProvider;
using signature::ISignature;
using signature::ISignatureRequest;

namespace {

constexpr const char* kzPath = "src/logical/Package/Root";
constexpr Message kNullRequest{"pReq != 0", "zel::logical::package::Root::addSignatureRequest", kzPath, 1941};
constexpr Message kOriginRefused{"spDSOPart", "zel::logical::package::Root::findDSOriginPart", kzPath, 2183};
constexpr Message kNoMemory{"Memory allocation failed", "zel::logical::package::Root::signatures", kzPath, 2246};

constexpr const char16_t* kzOriginName = u"origin.psdsor";
constexpr const char16_t* kzOriginType = u"application/vnd.openxmlformats-package.digital-signature-origin";

/// The parts that a source's relationships of one type lead to, as far as they exist, each once. With `bReportMissing`
/// a target that does not exist is reported.
std::vector<SharedPtr<Part>> targetsOf(RelationshipSource& source, const char16_t* zType, Root& root,
                                       bool bReportMissing = false)
{
    std::vector<SharedPtr<Part>> parts;
    // Plain pointers are enough, because the list keeps each part alive. Root::part gives the
    // cached object for a name it has met before, so two relationships to one part leave one
    // entry.
    std::unordered_set<const Part*> seen;
    for (const SharedPtr<Relationship>& spRelationship : source.relationshipList()) {
        if (spRelationship->type() != zType)
            continue;
        if (SharedPtr<Part> spPart = root.part(spRelationship->target())) {
            if (seen.insert(spPart.get()).second)
                parts.push_back(std::move(spPart));
        } else if (bReportMissing)
            report::warning(u"The signature part " + spRelationship->target() + u" is missing -- skipping it.");
    }
    return parts;
}

/// Empty when the part holds no signature that can be read. What was signed is the stored bytes, so a signature part
/// is never decrypted, and one under a password is none.
SharedPtr<ISignature> readSignature(const SharedPtr<Part>& spPart, IProvider* pProvider, core::tracer::ISink* pSink)
{
    SharedPtr<signature::infrastructure::Signature> spSignature;
    // Kept apart from the try below, whose catch could otherwise turn a lack of memory into a
    // skipped part.
    try {
        spSignature = makeShared<signature::infrastructure::Signature>();
    } catch (const std::bad_alloc&) {
        raise<MemoryException>(kNoMemory);
    }
    try {
        // Type and password are tested before initialize reads the part. Each failure, like a
        // false from initialize, falls through to the null at the end.
        if (spPart->contentType() != Root::kzSignatureType)
            report::error(u"The part " + spPart->name() +
                          u", which the origin relates as a signature, is of the type " + spPart->contentType() +
                          u", not of a signature.");
        else if (spPart->_passwordRelationship())
            report::error(u"The signature part " + spPart->name() + u" lies under a password, as no signature may.");
        else if (spSignature->initialize(spPart, pProvider, pSink))
            return spSignature;
    } catch (const Exception&) {
        // A part that cannot be read hides no other signature. The exception has been reported.
    }
    return nullptr;
}

/// Reports each signature part below the origin's folder that no relationship of the origin leads to, as when the
/// origin has lost its relationships part.
void reportUnlisted(Part& origin, const std::vector<SharedPtr<Part>>& listed)
{
    // The origin may have no folder to offer, in which case the loop runs over an empty list and
    // nothing is reported.
    const SharedPtr<Folder> spFolder = origin.folder(false);
    for (const SharedPtr<Part>& spPart : spFolder ? spFolder->partList(true) : std::vector<SharedPtr<Part>>()) {
        // The count compares SharedPtrs and not names, so it depends on the folder and Root::part
        // handing out the same object for one part.
        if (spPart->contentType() == Root::kzSignatureType && std::ranges::count(listed, spPart) == 0)
            report::warning(u"The signature part " + spPart->name() + u" is led to by no relationship of the origin " +
                            origin.name() + u" -- skipping it.");
    }
}

SharedPtr<Folder> subFolder(Folder& parent, const WideString& zName)
{
    const SharedPtr<Folder> spFound = parent.folder(zName);
    return spFound ? spFound : parent.createFolder(zName);
}

} // namespace

SharedPtr<IProvider> Root::cryptoProvider() const
{
    return _pSecurity->cryptoProvider();
}

void Root::cryptoProvider(const SharedPtr<IProvider>& spProvider)
{
    _pSecurity->cryptoProvider(spProvider);
}

// The sink kept here is the one that signatures passes on to each signature it initializes.
void Root::_setHostWord(core::tracer::ISink* pSink)
{
    _pSecurity->traceSink(pSink);
}

// The origin is found through the root's relationship and not by its name, so one that is called
// otherwise is found too; of several, the first is taken. With bCreate false and no origin the
// result is null and nothing is made.
SharedPtr<Part> Root::findDSOriginPart(bool bCreate)
{
    if (const auto origins = targetsOf(*this, uri::kzSignatureOrigin, *this); !origins.empty())
        return origins.front();
    if (!bCreate)
        return nullptr;

    const SharedPtr<Part> spOrigin = _digitalSignatureFolder()->createPart(kzOriginName, kzOriginType);
    // Going on with a refused part would hand null to the working set and to the relationship, so
    // this ends in an exception.
    if (!spOrigin)
        raise<PreconditionException>(kOriginRefused);
    _pWorkingSet->createDataSource(spOrigin, true);
    // This relationship is what the search above looks for. Without it the next call would miss
    // the new part and try to create it again.
    addRelationship(spOrigin, uri::kzSignatureOrigin);
    return spOrigin;
}

// Asks for the origin without creating one, so listing the signatures adds nothing to an unsigned
// package; the enumeration is then empty, not null. A part that cannot be read is reported and
// left out, and the others keep the order of the origin's relationships.
IEnumeration<SharedPtr<ISignature>>* Root::signatures()
{
    std::vector<SharedPtr<ISignature>> signatures;
    if (const SharedPtr<Part> spOrigin = findDSOriginPart(false)) {
        // Held for the whole loop, as readSignature gets only the plain pointer and the provider
        // may be replaced in the meantime.
        const SharedPtr<IProvider> spProvider = cryptoProvider();
        const std::vector<SharedPtr<Part>> parts = targetsOf(*spOrigin, uri::kzSignature, *this, true);
        reportUnlisted(*spOrigin, parts);
        for (const SharedPtr<Part>& spPart : parts) {
            if (SharedPtr<ISignature> spSignature = readSignature(spPart, spProvider.get(), _pSecurity->traceSink()))
                signatures.push_back(std::move(spSignature));
            else
                report::error(u"Failure detected while initializing signature from XML document -- skipping part.");
        }
    }
    return veltrix::platform::enumerate(std::move(signatures));
}

// The new request is not registered yet. The caller holds a plain pointer until
// addSignatureRequest puts it into a SharedPtr.
ISignatureRequest* Root::createSignatureRequest() const
{
    return new signature::infrastructure::SignatureRequest(root());
}

// The SharedPtr made here takes over the plain pointer, so the caller must not delete the request
// afterwards. Null raises an exception before anything is stored.
void Root::addSignatureRequest(ISignatureRequest* pRequest)
{
    if (!pRequest)
        raise<PreconditionException>(kNullRequest);
    _pSecurity->addRequest(SharedPtr<ISignatureRequest>(pRequest));
}

// The request is identified by its address, so the caller has to pass the same pointer that was
// added.
void Root::removeSignatureRequest(const ISignatureRequest* pRequest)
{
    _pSecurity->removeRequest(pRequest);
}

std::vector<SharedPtr<ISignatureRequest>> Root::signatureRequests() const
{
    return _pSecurity->requests();
}

// Walks down package, services and digital-signature one level at a time and makes only the
// folders that are missing, so folders already there are reused.
SharedPtr<Folder> Root::_digitalSignatureFolder()
{
    const SharedPtr<Folder> spPackage = subFolder(*this, u"package");
    // Runs on each call, for a folder that was found as well as for a new one.
    _moveToBack(spPackage);
    return subFolder(*subFolder(*spPackage, u"services"), u"digital-signature");
}

} // namespace zel::logical::package
