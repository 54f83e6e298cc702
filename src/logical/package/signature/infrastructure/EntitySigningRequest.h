#pragma once

#include <zel/logical/package/signature/ISignatureRequest.h>

namespace zel::logical::package::signature::infrastructure {

/// What all kinds of entity share: a name, a content type and a digest. A kind says where the bytes come from.
class EntitySigningRequest : public IEntitySigningRequest {
public:
    WideString uri() const override { return _zURI; }
    WideString contentType() const override { return _zContentType; }
    SharedPtr<IDigestValue> digestValue() const override { return _spDigest; }
    void setDigestValue(const SharedPtr<IDigestValue>& spDigest) override { _spDigest = spDigest; }
    void resetDigestValue() override { _spDigest.reset(); }

protected:
    EntitySigningRequest() = default;
    EntitySigningRequest(WideString zURI, WideString zContentType)
        : _zURI(std::move(zURI)), _zContentType(std::move(zContentType))
    {}

private:
    WideString _zURI;
    WideString _zContentType;
    SharedPtr<IDigestValue> _spDigest;
};

/// A part, as a save would store it.
class ConcreteEntitySigningRequest final : public EntitySigningRequest {
public:
    explicit ConcreteEntitySigningRequest(const Part& part);
    SharedPtr<datasource::IDataSource> openReader(const SharedPtr<Root>& spRoot) const override;
};

/// The relationships of a part or of the package. They have no bytes, and so never reach a manifest.
class RelationshipSigningRequest final : public EntitySigningRequest {
public:
    explicit RelationshipSigningRequest(const RelationshipSource& source);
    SharedPtr<datasource::IDataSource> openReader(const SharedPtr<Root>&) const override { return {}; }
};

/// The core properties, which the back end keeps.
class CorePropertiesSigningRequest final : public EntitySigningRequest {
public:
    explicit CorePropertiesSigningRequest(const Root& root);
    SharedPtr<datasource::IDataSource> openReader(const SharedPtr<Root>& spRoot) const override;
};

/// The document of another request, looked up each time because it gets its part only when it is written.
class SignatureRequestSigningRequest final : public EntitySigningRequest {
public:
    explicit SignatureRequestSigningRequest(const ISignatureRequest& request) : _request(request) {}

    WideString uri() const override;
    WideString contentType() const override;
    SharedPtr<datasource::IDataSource> openReader(const SharedPtr<Root>& spRoot) const override;

private:
    const ISignatureRequest& _request;
};

/// What a stored manifest names, as the back end has it.
class LoadedEntitySigningRequest final : public EntitySigningRequest {
public:
    LoadedEntitySigningRequest(WideString zURI, WideString zContentType)
        : EntitySigningRequest(std::move(zURI), std::move(zContentType))
    {}

    SharedPtr<datasource::IDataSource> openReader(const SharedPtr<Root>& spRoot) const override;
};

} // namespace zel::logical::package::signature::infrastructure
