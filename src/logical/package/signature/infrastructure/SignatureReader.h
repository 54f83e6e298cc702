#pragma once

#include "logical/package/signature/infrastructure/SignatureContent.h"

#include <veltrix/core/crypto/IProvider.h>
#include <veltrix/core/tracer/ISink.h>
#include <veltrix/core/xml/XMLCallback.h>

#include <map>

namespace zel::logical::package::signature::infrastructure {

/// Takes the values of a signature document by element name and depth. Bad content is told to the sink, when there is
/// one, and leaves a signature that does not validate; reading goes on. Whatever else a document holds, the signature
/// finds when it writes the document afresh from these values.
class SignatureReader final : public core::xml::XMLCallback {
public:
    /// Policy targets are looked up in the package of `part`.
    SignatureReader(SignatureContent& content, const Part& part, core::crypto::IProvider& provider,
                    core::tracer::ISink* pSink)
        : _content(content), _part(part), _provider(provider), _pSink(pSink)
    {}

    void startElement(std::string_view zName, const core::xml::XMLAttributes& attributes) override;
    void endElement(std::string_view zName) override;
    void characters(std::string_view zText) override;

private:
    /// One number of a key value, with its limit in bytes and the condition reported when it is empty.
    struct Component {
        const char* zElement;
        std::size_t nLimit;
        const char* zCondition;
    };

    void _receiveSignatureMethod(std::string_view zAlgorithm);
    void _receiveDigestMethod(std::string_view zAlgorithm);
    void _receiveManifestReference(std::string_view zURI);

    // These take the text of the element that is ending.
    void _receiveSignatureValue();
    void _receiveKeyName() { _content.zKeyName = _zText; }
    void _endReference() { _zReferenceURI.clear(); }
    void _receiveCertificate();
    void _receiveRSAKeyValue();
    void _receiveDSAKeyValue();
    void _receiveReferenceDigest();
    void _receiveManifestDigest();
    void _endSignatureTime() { _bInSignatureTime = false; }
    void _receiveSigningTime();
    void _receivePolicyYear();
    void _receivePolicyType() { _content.zPolicyType = _zText; }
    void _receivePolicyVersion() { _content.zPolicyVersion = _zText; }
    void _receivePolicyTarget();

    bool _mayTakeKey();
    /// The text as Base64 in the one form that this library writes; as it stands, with a report naming the value, when
    /// it is no Base64.
    WideString _base64(const WideString& zValue);
    bool _decode(const Component& component, core::crypto::Bytes& number);
    template <class Value>
    void _takeKey(core::crypto::teSignature eKind, const Value& value);

    SignatureContent& _content;
    const Part& _part;
    core::crypto::IProvider& _provider;
    core::tracer::ISink* _pSink;

    unsigned _nDepth = 0;
    std::string _zText; ///< Since the last tag.
    std::string _zReferenceURI;
    std::map<std::string, std::string, std::less<>> _keyComponents;
    bool _bInSignatureTime = false;
    bool _bTextCut = false;
};

} // namespace zel::logical::package::signature::infrastructure
