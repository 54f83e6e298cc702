#pragma once

#include "logical/package/signature/infrastructure/SignatureContent.h"

#include <veltrix/core/xml/XMLSerializer.h>

namespace zel::logical::package::signature::infrastructure {

/// Writes a signature document, or one of its signed blocks on its own. Digests and signature values are always taken
/// over a block written afresh in canonical form, never over stored bytes, so what is verified is what was understood.
class SignatureWriter {
public:
    enum teBlock { eSignedInfo, ePackageObject, ePolicyObject };

    static void WriteDocument(const SignatureContent& content, core::xml::XMLSerializer& xml);

    /// Empty for a policy without a year, and for SignedInfo under methods that have no identifier.
    static std::string Canonical(const SignatureContent& content, teBlock eBlock);

    /// Where a stored document first departs from the one that `WriteDocument` makes of what was read from it, as the
    /// end of a sentence for a report; empty when the two are the same bytes. The content must have a signing time.
    static std::string Difference(const SignatureContent& content, core::io::IDataReader& stored);

private:
    SignatureWriter(const SignatureContent& content, core::xml::XMLSerializer& xml, bool bOnItsOwn)
        : _content(content), _xml(xml), _bOnItsOwn(bOnItsOwn)
    {}

    bool _has(teBlock eBlock) const;
    void _write(teBlock eBlock);
    void _startBlock(std::string_view zElement);

    void _signedInfo();
    void _objectReference(std::string_view zURI, std::string_view zType, const IDigestValue* pDigest);
    void _digest(std::u16string_view zBase64);

    void _keyInfo();
    void _keyValue();
    void _number(std::string_view zElement, core::crypto::ByteView bigEndian);

    void _packageObject();
    void _manifestReference(const IEntitySigningRequest& entity);
    void _policyObject();
    void _startProperty(std::string_view zId);
    void _endProperty();

    const SignatureContent& _content;
    core::xml::XMLSerializer& _xml;
    bool _bOnItsOwn;
};

} // namespace zel::logical::package::signature::infrastructure
