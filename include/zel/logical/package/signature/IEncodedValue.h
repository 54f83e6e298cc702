#pragma once

#include <veltrix/core/crypto/IKernel.h>
#include <zel/Types.h>
#include <zel/logical/package/Forward.h>

namespace zel::logical::package::signature {

/// Bytes as they stand in a signature document: Base64 text, which is what gets signed and compared.
class ZEL_API IEncodedValue {
public:
    virtual ~IEncodedValue() = default;

    virtual WideString value() const = 0;
    virtual void setValue(const WideString& zBase64) = 0;

    /// Empty when the text is no Base64.
    virtual core::crypto::Bytes bytes() const = 0;
    virtual void setBytes(core::crypto::ByteView bytes) = 0;

    /// Whether there is any text.
    virtual bool isValid() const = 0;
};

/// The digest of a part or of a block of the document.
class ZEL_API IDigestValue : public IEncodedValue {};

/// What the signer's key made of the signed block.
class ZEL_API ISignatureValue : public IEncodedValue {};

/// Digests all that an open reader has left. Empty, with an error report, when the kernel fails.
ZEL_API SharedPtr<IDigestValue> digest(IDataReader& reader, core::crypto::IKernel& kernel);

/// The same for a data source; also empty when that lends no reader.
ZEL_API SharedPtr<IDigestValue> digest(datasource::IDataSource& source, core::crypto::IKernel& kernel);

} // namespace zel::logical::package::signature
