/*
 * Holds a digest or signature value as Base64 text, the form in which it is compared and reported,
 * and converts to and from raw bytes on each call.
 */
#pragma once

#include <veltrix/core/string/StringAlgorithm.h>
#include <zel/logical/package/signature/IEncodedValue.h>

namespace zel::logical::package::signature::infrastructure {

/// Base64 text behind one of the two value interfaces.
template <class Interface>
class EncodedValue final : public Interface {
public:
    explicit EncodedValue(WideString zBase64 = {}) : _zBase64(std::move(zBase64)) {}

    WideString value() const override { return _zBase64; }
    void setValue(const WideString& zBase64) override { _zBase64 = zBase64; }

    core::crypto::Bytes bytes() const override
    {
        // Text that does not decode gives empty bytes instead of an error.
        return core::string::StringAlgorithm::Base64Decode(_zBase64.utf8()).value_or(core::crypto::Bytes());
    }

    void setBytes(core::crypto::ByteView bytes) override
    {
        _zBase64 = core::string::StringAlgorithm::Base64Encode(bytes);
    }

    // Asks only whether there is text; whether it decodes shows in bytes().
    bool isValid() const override { return !_zBase64.isEmpty(); }

private:
    WideString _zBase64;
};

using DigestValue = EncodedValue<IDigestValue>;
using SignatureValue = EncodedValue<ISignatureValue>;

} // namespace zel::logical::package::signature::infrastructure
