/*
 * Writes a SignatureContent as a signature document, whole or one block at a time. WriteDocument
 * and Canonical reach the blocks through the same _write, so what is digested or signed has the
 * same elements and values as what is saved. Difference writes the document once more into a
 * Comparison, which holds it against the stored bytes instead of keeping it. The output therefore
 * matters to the byte: changing the order of elements, an attribute or a placeholder makes
 * documents saved earlier differ.
 */
#include "logical/package/signature/infrastructure/SignatureWriter.h"

#include "logical/package/signature/infrastructure/Identifiers.h"

#include <veltrix/core/io/DynamicBufferDataWriteStream.h>
#include <zel/logical/package/Part.h>

#include <algorithm>

namespace zel::logical::package::signature::infrastructure {

using namespace core::crypto;
using core::xml::XMLSerializer;

namespace {

constexpr Message kNoSigningTime{"signingTime().isValid()",
                                 "zel::logical::package::signature::infrastructure::Signature::_serializeObjectBlock",
                                 "src/logical/package/signature/infrastructure/Signature", 1184};

// The Id of the root element and the Target of the properties both come from this, so the two stay
// in step.
constexpr std::string_view kzSignature = "#SignatureIdValue";
constexpr std::string_view kzCanonicalXML = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
constexpr std::string_view kzObjectType = "http://www.w3.org/2000/09/xmldsig#Object";
constexpr std::string_view kzPolicyObjectType = "http://www.veltrix.example/2008/01/xmldsig#Object";
constexpr std::string_view kzPackageSignatures = "http://schemas.openxmlformats.org/package/2006/digital-signature";

// In bytes, for each of the two excerpts in a report.
constexpr std::size_t knExcerpt = 40;

/// Holds a document, as it is written, against stored bytes, and keeps a few bytes of each from the first that differs.
class Comparison final : public core::io::IDataWriter {
public:
    explicit Comparison(core::io::IDataReader& stored) : _stored(stored) {}

    bool open() override { return true; }
    bool close() override { return true; }
    bool hasRoom() override { return true; }

    // Reads as many stored bytes as are being written and compares the two, so the whole document
    // is never held. It reports all bytes as written even after a difference, which lets the
    // serializer run to its end.
    std::size_t write(const void* pBuffer, std::size_t nBytes) override
    {
        const std::string_view zWritten(static_cast<const char*>(pBuffer), nBytes);
        // Past the first difference nothing more is read from the stored side; later writes only
        // fill up the expected excerpt.
        if (_bDiffers) {
            _keep(_zExpected, zWritten);
            return nBytes;
        }
        std::string zStored(nBytes, '\0');
        // Cut to what was really read. If the stored document ends early, zStored is the shorter
        // one and mismatch stops at its end.
        zStored.resize(core::io::readFully(_stored, zStored.data(), nBytes));
        const auto [itWritten, itStored] = std::ranges::mismatch(zWritten, zStored);
        const auto nSame = static_cast<std::size_t>(itWritten - zWritten.begin());
        _nSame += nSame;
        // A rest on either side is a difference. With "<a>y" written against a stored "<a>x",
        // nSame is 3, and the report says byte 3, counted from 0.
        if (nSame != zWritten.size() || nSame != zStored.size())
            _differ(zWritten.substr(nSame), std::string_view(zStored).substr(nSame));
        return nBytes;
    }

    /// Once the whole document was written.
    std::string difference()
    {
        char cMore = 0;
        // The stored document may match all that was written and still go on, which only one more
        // read can show. The expected side is then empty and is reported as the end of the
        // document.
        if (!_bDiffers && core::io::readFully(_stored, &cMore, 1) == 1)
            _differ({}, std::string_view(&cMore, 1));
        if (!_bDiffers)
            return {};
        return "at byte " + std::to_string(_nSame) + ": it holds " + _quoted(_zFound) + " where " +
               _quoted(_zExpected) + " is expected";
    }

private:
    void _differ(std::string_view zExpected, std::string_view zFound)
    {
        _bDiffers = true;
        _keep(_zExpected, zExpected);
        _keep(_zFound, zFound);
        // _keep has cut _zFound to at most knExcerpt bytes, so this subtraction cannot wrap. The
        // rest of the found excerpt must be read now, because write stops reading once _bDiffers
        // is set.
        std::string zMore(knExcerpt - _zFound.size(), '\0');
        zMore.resize(core::io::readFully(_stored, zMore.data(), zMore.size()));
        _keep(_zFound, zMore);
    }

    static void _keep(std::string& zExcerpt, std::string_view zBytes)
    {
        zExcerpt += zBytes.substr(0, knExcerpt - std::min(knExcerpt, zExcerpt.size()));
    }

    /// Bytes that are no printable ASCII are shown by their value, so that a report is always text.
    static std::string _quoted(std::string_view zExcerpt)
    {
        if (zExcerpt.empty())
            return "the end of the document";
        std::string zQuoted = "\"";
        for (const char c : zExcerpt) {
            // Bytes above 0x7f fail this test whether char is signed or not, and the masks below
            // give the right digits in both cases: 0xc3 as a signed char is -61, shifted by 4 it
            // is -4, and -4 & 15 is 12, which gives \xc3.
            if (c >= ' ' && c <= '~')
                zQuoted += c;
            else
                zQuoted += "\\x" + std::string{"0123456789abcdef"[(c >> 4) & 15], "0123456789abcdef"[c & 15]};
        }
        return zQuoted + '"';
    }

    core::io::IDataReader& _stored;
    std::size_t _nSame = 0;
    bool _bDiffers = false;
    std::string _zFound;
    std::string _zExpected;
};

} // namespace

// Blocks that the content lacks are left out, and a missing signature value is replaced by a plain
// sentence, so an unsigned document can still be written.
void SignatureWriter::WriteDocument(const SignatureContent& content, XMLSerializer& xml)
{
    SignatureWriter writer(content, xml, false);
    xml.emitHeader();
    xml.startElement("Signature");
    xml.addAttribute("Id", idOf(kzSignature));
    xml.addNamespace(id::kzNamespace);

    writer._write(eSignedInfo);
    const WideString zValue = content.pSignatureValue ? content.pSignatureValue->value() : u"No signature computed!";
    xml.textElement("SignatureValue", zValue.view());
    writer._keyInfo();
    writer._write(ePackageObject);
    writer._write(ePolicyObject);
    xml.endElement();
}

// Gives the bytes of one block in canonical form, written as if it were a document of its own. The
// result is empty when the content has no such block.
std::string SignatureWriter::Canonical(const SignatureContent& content, teBlock eBlock)
{
    XMLSerializer xml(XMLSerializer::eCanonical);
    SignatureWriter writer(content, xml, true);
    if (!writer._has(eBlock))
        return {};

    core::io::DynamicBufferDataWriteStream buffer;
    xml.attach(buffer);
    writer._write(eBlock);
    xml.detach();
    return std::string(buffer.content());
}

std::string SignatureWriter::Difference(const SignatureContent& content, core::io::IDataReader& stored)
{
    Comparison comparison(stored);
    XMLSerializer xml;
    xml.attach(comparison);
    WriteDocument(content, xml);
    xml.detach();
    return comparison.difference();
}

// SignedInfo has to name its algorithms, and the writer has identifiers for these only. The
// package object is always there, the policy object only with a policy year.
bool SignatureWriter::_has(teBlock eBlock) const
{
    if (eBlock == eSignedInfo)
        return _content.eDigestMethod == eSHA1 &&
               (_content.eSignatureMethod == eRSA || _content.eSignatureMethod == eDSA);
    return eBlock == ePackageObject || _content.hasPolicy();
}

void SignatureWriter::_write(teBlock eBlock)
{
    if (!_has(eBlock))
        return;
    switch (eBlock) {
    case eSignedInfo:
        return _signedInfo();
    case ePackageObject:
        return _packageObject();
    case ePolicyObject:
        return _policyObject();
    }
}

// Inside the document a block inherits the namespace from Signature. On its own it has to declare
// it, because canonical XML shows an inherited namespace on the topmost element of an extracted
// piece; without it the digest would not match the saved block.
void SignatureWriter::_startBlock(std::string_view zElement)
{
    _xml.startElement(zElement);
    if (_bOnItsOwn)
        _xml.addNamespace(id::kzNamespace);
}

void SignatureWriter::_signedInfo()
{
    _startBlock("SignedInfo");
    writeAlgorithm(_xml, "CanonicalizationMethod", kzCanonicalXML);
    // _has lets only eRSA and eDSA through, so what is not eRSA here is eDSA.
    writeAlgorithm(_xml, "SignatureMethod", _content.eSignatureMethod == eRSA ? id::kzRSAWithSHA1 : id::kzDSAWithSHA1);
    _objectReference(id::kzPackageObject, kzObjectType, _content.spPackageObjectDigest.get());
    if (_content.hasPolicy())
        _objectReference(id::kzPolicyObject, kzPolicyObjectType, _content.spPolicyObjectDigest.get());
    _xml.endElement();
}

void SignatureWriter::_objectReference(std::string_view zURI, std::string_view zType, const IDigestValue* pDigest)
{
    _xml.startElement("Reference");
    _xml.addAttribute("URI", zURI);
    _xml.addAttribute("Type", zType);
    // No signer ever signs the stand-in, so a document that lacks the digest does not verify.
    _digest(pDigest ? pDigest->value() : u"TODO: Compute this!");
    _xml.endElement();
}

void SignatureWriter::_digest(std::u16string_view zBase64)
{
    // The package object is written whatever the digest method is, so this can run without eSHA1;
    // the algorithm is then left empty.
    writeAlgorithm(_xml, "DigestMethod", _content.eDigestMethod == eSHA1 ? id::kzSHA1 : "");
    _xml.textElement("DigestValue", zBase64);
}

void SignatureWriter::_keyInfo()
{
    _xml.startElement("KeyInfo");
    if (!_content.zKeyName.isEmpty())
        _xml.textElement("KeyName", _content.zKeyName.view());
    if (_content.spKeyValue)
        _keyValue();
    if (_content.spCertificate) {
        _xml.startElement("X509Data");
        _number("X509Certificate", _content.spCertificate->encoded());
        _xml.endElement();
    }
    _xml.endElement();
}

// The signature method picks the form, and the key must be able to export it. When neither branch
// is taken, KeyValue is written empty.
void SignatureWriter::_keyValue()
{
    _xml.startElement("KeyValue");
    if (RSAPublicKeyValue rsa; _content.eSignatureMethod == eRSA && _content.spKeyValue->exportValue(rsa)) {
        _xml.startElement("RSAKeyValue");
        _number("Modulus", rsa.modulus);
        _number("Exponent", rsa.exponent);
        _xml.endElement();
    } else if (DSAPublicKeyValue dsa; _content.eSignatureMethod == eDSA && _content.spKeyValue->exportValue(dsa)) {
        _xml.startElement("DSAKeyValue");
        _number("P", dsa.p);
        _number("Q", dsa.q);
        _number("G", dsa.g);
        _number("Y", dsa.y);
        _xml.endElement();
    }
    _xml.endElement();
}

// Drops leading zero bytes, so that a number has one spelling: 00 01 00 01 becomes 01 00 01 and is
// written as AQAB, not as AAEAAQ==. A number of nothing but zeros gives an empty text.
void SignatureWriter::_number(std::string_view zElement, ByteView bigEndian)
{
    const ByteView digits(std::ranges::find_if(bigEndian, std::identity()), bigEndian.end());
    _xml.textElement(zElement, core::string::StringAlgorithm::Base64Encode(digits));
}

void SignatureWriter::_packageObject()
{
    if (!_content.signingTime.isValid())
        raise<PreconditionException>(kNoSigningTime);

    _startBlock("Object");
    _xml.addAttribute("Id", idOf(id::kzPackageObject));
    _xml.startElement("Manifest");
    // Entities are written in the order they were added, and that order is part of what the digest
    // covers.
    for (const auto& pEntity : _content.entities)
        _manifestReference(*pEntity);
    _xml.endElement();

    _startProperty("idSignatureTime");
    _xml.startElement("SignatureTime");
    _xml.addNamespace(kzPackageSignatures);
    _xml.textElement("Format", _content.signingTime.getW3CFormat().view());
    _xml.textElement("Value", _content.signingTime.getW3CTime().view());
    _xml.endElement();
    _endProperty();
    _xml.endElement();
}

// An entity without a valid digest is left out with no report. For a document that was read, its
// Reference is then missing from the rewritten text, which Difference shows.
void SignatureWriter::_manifestReference(const IEntitySigningRequest& entity)
{
    const SharedPtr<IDigestValue> spDigest = entity.digestValue();
    if (!spDigest || !spDigest->isValid())
        return;

    WideString zURI = entity.uri();
    // Undoes the split in SignatureReader::_receiveManifestReference. Without a content type the
    // query is left out as well.
    if (const WideString zContentType = entity.contentType(); !zContentType.isEmpty())
        zURI += WideString(id::kzContentTypeQuery) + zContentType;
    _xml.startElement("Reference");
    _xml.addAttributeURI("URI", zURI);
    _digest(spDigest->value());
    _xml.endElement();
}

// The year is always written, since it is what makes the policy exist. The reader leaves the same
// empty string for a missing and an empty Type or Version, so both are written as missing.
void SignatureWriter::_policyObject()
{
    _startBlock("Object");
    _xml.addAttribute("Id", idOf(id::kzPolicyObject));
    _startProperty("idSignaturePolicy");
    _xml.startElement("Policy");
    _xml.textElement("Year", std::to_string(_content.nPolicyYear));
    if (!_content.zPolicyType.isEmpty())
        _xml.textElement("Type", _content.zPolicyType.view());
    if (!_content.zPolicyVersion.isEmpty())
        _xml.textElement("Version", _content.zPolicyVersion.view());
    if (!_content.policyTargets.empty()) {
        _xml.startElement("Targets");
        for (const SharedPtr<Part>& spTarget : _content.policyTargets)
            _xml.textElement("Target", spTarget->name().view());
        _xml.endElement();
    }
    _xml.endElement();
    _endProperty();
    _xml.endElement();
}

// Leaves two elements open for _endProperty to close; the caller must close its own element in
// between.
void SignatureWriter::_startProperty(std::string_view zId)
{
    _xml.startElement("SignatureProperties");
    _xml.startElement("SignatureProperty");
    _xml.addAttribute("Id", zId);
    _xml.addAttribute("Target", kzSignature);
}

void SignatureWriter::_endProperty()
{
    _xml.endElement();
    _xml.endElement();
}

} // namespace zel::logical::package::signature::infrastructure
