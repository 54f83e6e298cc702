#pragma once

#include <zel/logical/package/signature/IEncodedValue.h>

namespace zel::logical::package::signature {

/// One thing that a signature covers. Its signature owns it.
class ZEL_API IEntitySigningRequest {
public:
    virtual ~IEntitySigningRequest() = default;

    /// The part name; empty for relationships.
    virtual WideString uri() const = 0;
    virtual WideString contentType() const = 0;

    /// The bytes to digest, as they are stored: a protected part's are encrypted. Empty when there are none.
    virtual SharedPtr<datasource::IDataSource> openReader(const SharedPtr<Root>& spRoot) const = 0;

    /// Empty until set. An entity without a digest is left out of the document.
    virtual SharedPtr<IDigestValue> digestValue() const = 0;
    virtual void setDigestValue(const SharedPtr<IDigestValue>& spDigest) = 0;
    virtual void resetDigestValue() = 0;
};

} // namespace zel::logical::package::signature
