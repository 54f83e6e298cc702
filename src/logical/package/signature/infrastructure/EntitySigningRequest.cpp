/*
 * Gives each kind of signed entity its name, content type and bytes. Parts and the documents of
 * other requests supply what a save would store, while core properties and loaded entities are
 * read from the back end. A missing root, part or back end comes out as a null data source, which
 * the caller has to judge.
 */
#include "logical/package/signature/infrastructure/EntitySigningRequest.h"

#include <zel/logical/package/Root.h>

namespace zel::logical::package::signature::infrastructure {

using datasource::IDataSource;

namespace {

constexpr const char16_t* kzRelationshipsType = u"application/vnd.openxmlformats-package.relationships+xml";

bridge::IPackage* backEndOf(const SharedPtr<Root>& spRoot)
{
    return spRoot ? spRoot->backEnd() : nullptr;
}

SharedPtr<IDataSource> savedBytesOf(const SharedPtr<Part>& spPart)
{
    return spPart ? spPart->dataSourceForSave() : nullptr;
}

} // namespace

ConcreteEntitySigningRequest::ConcreteEntitySigningRequest(const Part& part)
    : EntitySigningRequest(part.name(), part.contentType())
{}

SharedPtr<IDataSource> ConcreteEntitySigningRequest::openReader(const SharedPtr<Root>& spRoot) const
{
    // Only the name was kept, so the part is looked up in the given root on each call.
    return spRoot ? savedBytesOf(spRoot->part(uri())) : nullptr;
}

// The source goes unused and the name stays empty, so such a request is told apart by its type, as
// Signature::matches does.
RelationshipSigningRequest::RelationshipSigningRequest(const RelationshipSource&)
    : EntitySigningRequest(u"", kzRelationshipsType)
{}

// Name and type are fixed at construction; without a back end both stay empty.
CorePropertiesSigningRequest::CorePropertiesSigningRequest(const Root& root)
    : EntitySigningRequest(root.backEnd() ? root.backEnd()->corePropertiesName() : u"",
                           root.backEnd() ? root.backEnd()->corePropertiesContentType() : u"")
{}

SharedPtr<IDataSource> CorePropertiesSigningRequest::openReader(const SharedPtr<Root>& spRoot) const
{
    bridge::IPackage* pBackEnd = backEndOf(spRoot);
    return pBackEnd ? pBackEnd->corePropertiesDataSource() : nullptr;
}

WideString SignatureRequestSigningRequest::uri() const
{
    const SharedPtr<Part> spPart = _request.part();
    // Empty until the other request has its part.
    return spPart ? spPart->name() : u"";
}

WideString SignatureRequestSigningRequest::contentType() const
{
    const SharedPtr<Part> spPart = _request.part();
    return spPart ? spPart->contentType() : u"";
}

SharedPtr<IDataSource> SignatureRequestSigningRequest::openReader(const SharedPtr<Root>&) const
{
    return savedBytesOf(_request.part());
}

SharedPtr<IDataSource> LoadedEntitySigningRequest::openReader(const SharedPtr<Root>& spRoot) const
{
    bridge::IPackage* pBackEnd = backEndOf(spRoot);
    // Read by name from the back end, not through a Part's data source for saving.
    return pBackEnd ? pBackEnd->dataSource(uri()) : nullptr;
}

} // namespace zel::logical::package::signature::infrastructure
