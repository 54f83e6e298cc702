#include <veltrix/core/ZELUUID.h>
#include <veltrix/core/xml/XMLSerializer.h>
#include <zel/client/Signing.h>
#include <zel/logical/RelationshipTypes.h>
#include <zel/logical/datasource/DataSourceSet.h>
#include <zel/logical/package/Root.h>
#include <zel/logical/package/signature/ISignatureRequest.h>

namespace zel::client {

using namespace logical::package;
using core::crypto::IProvider;
using logical::datasource::IDataSource;
using signature::ISignatureRequest;

namespace {

constexpr const char* kzFunction = "zel::client::writeSignatures";
constexpr const char* kzPath = "client/security/Signing";
constexpr Message kNoProvider{"The package has no crypto provider to sign with", kzFunction, kzPath, 1};
constexpr Message kNotDigested{"A part could not be read for signing: ", kzFunction, kzPath, 2};
constexpr Message kNotWritten{"The signature part could not be written", kzFunction, kzPath, 3};

constexpr const char16_t* kzFolder = u"/package/services/digital-signature/xml-signature";
constexpr const char16_t* kzExtension = u".psdsxs";

void digestEntities(ISignatureRequest& request, const SharedPtr<Root>& spRoot, IProvider& provider)
{
    const auto pKernel = provider.createDigestKernel(request.digestMethod());
    for (signature::IEntitySigningRequest* pEntity : each(request.entities())) {
        pEntity->resetDigestValue();
        if (const SharedPtr<IDataSource> spSource = pEntity->openReader(spRoot)) {
            pEntity->setDigestValue(pKernel ? signature::digest(*spSource, *pKernel) : nullptr);
            if (!pEntity->digestValue())
                raise<IOException>(kNotDigested, pEntity->uri());
        }
    }
}

SharedPtr<IDataSource> signedDocument(ISignatureRequest& request, Root& root, IProvider& provider)
{
    const SharedPtr<IDataSource> spDocument = root.dataSourceSet()->createDataSource();
    const SharedPtr<IDataWriter> spWriter = spDocument->writer();
    if (!spWriter)
        raise<IOException>(kNotWritten);

    core::xml::XMLSerializer serializer;
    serializer.attach(*spWriter);
    request.serialize(serializer, &provider);
    serializer.detach();
    if (!spWriter->close())
        raise<IOException>(kNotWritten);
    return spDocument;
}

SharedPtr<Part> newSignaturePart(Root& root)
{
    const SharedPtr<Part> spOrigin = root.findDSOriginPart(true);
    const SharedPtr<Folder> spFolder = root.folder(kzFolder, true);
    const SharedPtr<Part> spPart =
        spFolder ? spFolder->createPart(core::ZELUUID().text() + kzExtension, Root::kzSignatureType) : nullptr;
    if (!spPart)
        raise<IOException>(kNotWritten);
    spOrigin->addRelationship(spPart, uri::kzSignature);
    return spPart;
}

} // namespace

void writeSignatures(const SharedPtr<Root>& spRoot)
{
    const SharedPtr<IProvider> spProvider = spRoot->cryptoProvider();
    for (const SharedPtr<ISignatureRequest>& spRequest : spRoot->signatureRequests()) {
        if (!spProvider)
            raise<IllegalStateException>(kNoProvider);

        // The document comes first, so that a failure leaves no empty signature part behind.
        digestEntities(*spRequest, spRoot, *spProvider);
        const SharedPtr<IDataSource> spDocument = signedDocument(*spRequest, *spRoot, *spProvider);
        if (!spRequest->part() || spRequest->part()->isRemoved())
            spRequest->setPart(newSignaturePart(*spRoot));
        if (!spRequest->part()->_setDataSource(spDocument, true))
            raise<IOException>(kNotWritten);
    }
}

} // namespace zel::client
