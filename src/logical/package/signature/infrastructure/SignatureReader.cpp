/*
 * Turns the parser's callbacks into the fields of a SignatureContent. startElement takes what
 * stands in attributes, characters gathers text, and endElement hands the finished text to the
 * receiver whose element name and depth match. The root is at depth 0, so the Modulus in
 * Signature, KeyInfo, KeyValue, RSAKeyValue is at depth 4. Values that need more than one element
 * wait in members: the reference URI until its digest, the key numbers until the key element ends.
 * A value that is refused condemns the content and parsing runs on, so later callbacks must cope
 * with what is missing.
 */
#include "logical/package/signature/infrastructure/SignatureReader.h"

#include "logical/package/signature/infrastructure/EntitySigningRequest.h"
#include "logical/package/signature/infrastructure/Identifiers.h"

#include <zel/logical/package/Root.h>

#include <algorithm>
#include <charconv>
#include <utility>

namespace zel::logical::package::signature::infrastructure {

using namespace core::crypto;
using core::string::StringAlgorithm;

namespace {

constexpr Message kNoRoot{"spRoot", "zel::logical::package::signature::infrastructure::Signature::receivePolicyTarget",
                          "src/logical/package/signature/infrastructure/Signature", 902};

// Far above any value of a signature document.
constexpr std::size_t knLongestText = 1 << 20;

// RSA and DSA names together: endElement stores a number without looking at the key element around
// it, and the receiver of that element picks its own.
constexpr std::string_view kzKeyComponents[] = {"Modulus", "Exponent", "P", "Q", "G", "Y"};

// A key's cost in time grows with its size, so a document cannot name any size it likes.
constexpr std::size_t knLargestModulus = 2048;
// The limits count decoded bytes, not bits or Base64 characters, and the limit itself passes: an
// exponent of 8 bytes is taken, one of 9 is refused. Leading zero bytes count too.
constexpr std::size_t knLargestExponent = 8;
constexpr std::size_t knLargestPrime = 400;
constexpr std::size_t knLargestSubgroup = 80;

} // namespace

// One name can mean different things: a Reference at depth 2 belongs to SignedInfo and only sets
// the URI for the digest that follows, while one at depth 3 belongs to a Manifest and adds an
// entity.
void SignatureReader::startElement(std::string_view zName, const core::xml::XMLAttributes& attributes)
{
    // Every value is the text of an element without children, so what came before a child is none.
    _zText.clear();
    const unsigned nDepth = _nDepth++;
    if (nDepth == 0 && zName != "Signature")
        _content.condemn(u"Invalid signature XML detected -- cannot continue!", _pSink);
    else if (nDepth == 2 && zName == "SignatureMethod")
        _receiveSignatureMethod(attributes.value("Algorithm"));
    else if (nDepth == 2 && zName == "Reference")
        _zReferenceURI = attributes.value("URI");
    else if (nDepth == 3 && zName == "Reference")
        _receiveManifestReference(attributes.value("URI"));
    else if (nDepth == 3 && zName == "DigestMethod")
        _receiveDigestMethod(attributes.value("Algorithm"));
    else if (nDepth == 4 && zName == "SignatureTime")
        _bInSignatureTime = true;
}

void SignatureReader::endElement(std::string_view zName)
{
    struct Receiver {
        unsigned nDepth;
        std::string_view zElement;
        void (SignatureReader::*receive)();
    };
    // DigestValue stands here twice, at depth 3 for a SignedInfo reference and at depth 4 for a
    // manifest entry, so a new row needs the right depth as well as the name.
    static constexpr Receiver kReceivers[] = {
        {1, "SignatureValue", &SignatureReader::_receiveSignatureValue},
        {2, "KeyName", &SignatureReader::_receiveKeyName},
        {2, "Reference", &SignatureReader::_endReference},
        {3, "X509Certificate", &SignatureReader::_receiveCertificate},
        {3, "RSAKeyValue", &SignatureReader::_receiveRSAKeyValue},
        {3, "DSAKeyValue", &SignatureReader::_receiveDSAKeyValue},
        {3, "DigestValue", &SignatureReader::_receiveReferenceDigest},
        {4, "DigestValue", &SignatureReader::_receiveManifestDigest},
        {4, "SignatureTime", &SignatureReader::_endSignatureTime},
        {5, "Value", &SignatureReader::_receiveSigningTime},
        {5, "Year", &SignatureReader::_receivePolicyYear},
        {5, "Type", &SignatureReader::_receivePolicyType},
        {5, "Version", &SignatureReader::_receivePolicyVersion},
        {6, "Target", &SignatureReader::_receivePolicyTarget},
    };

    // Lowered first, because _nDepth counts the open elements. Inside Signature and KeyInfo, an
    // open KeyName makes it 3, and the element is matched as 2, the depth startElement saw.
    --_nDepth;
    for (const Receiver& receiver : kReceivers) {
        if (receiver.nDepth == _nDepth && receiver.zElement == zName)
            (this->*receiver.receive)();
    }
    // The numbers end before their key element at depth 3 does, so they are in the map when
    // _receiveRSAKeyValue or _receiveDSAKeyValue runs. Of a number given twice, the later one
    // stays.
    if (_nDepth == 4 && std::ranges::count(kzKeyComponents, zName) != 0)
        _keyComponents[std::string(zName)] = _zText;
    // Last, because the receivers and the key numbers read _zText.
    _zText.clear();
}

// One text may arrive in several calls, so this appends. A run that would pass the limit is
// dropped whole, and _bTextCut keeps the report to one per document.
void SignatureReader::characters(std::string_view zText)
{
    // Comments can cut one text into any number of short runs, so the text has a limit of its own.
    if (_zText.size() + zText.size() <= knLongestText)
        _zText += zText;
    else if (!std::exchange(_bTextCut, true))
        _content.condemn(u"A text of more than " + WideString(std::to_string(knLongestText)) +
                             u" bytes encountered -- invalid signature XML -- cannot continue",
                         _pSink);
}

void SignatureReader::_receiveSignatureMethod(std::string_view zAlgorithm)
{
    if (zAlgorithm == id::kzRSAWithSHA1)
        _content.eSignatureMethod = eRSA;
    else if (zAlgorithm == id::kzDSAWithSHA1)
        _content.eSignatureMethod = eDSA;
    else
        _content.condemn(u"Unknown signature method encountered -- invalid signature XML -- processing aborted",
                         _pSink);
}

// The references in SignedInfo repeat the method, and equal repeats pass. As eSHA1 is the only
// value set here, the second test can trip only when the content came with another digest.
void SignatureReader::_receiveDigestMethod(std::string_view zAlgorithm)
{
    if (zAlgorithm != id::kzSHA1)
        _content.condemn(u"Unknown digest -- cannot continue", _pSink);
    else if (_content.eDigestMethod != eNoDigest && _content.eDigestMethod != eSHA1)
        _content.condemn(u"Attempt to use a different digest that what was previously specified -- cannot continue",
                         _pSink);
    else
        _content.eDigestMethod = eSHA1;
}

// Adds the entity when the tag opens, so that the DigestValue inside finds it at the back of the
// list. A URI that does not percent-decode is kept as it stands.
void SignatureReader::_receiveManifestReference(std::string_view zURI)
{
    // Searched from the end, because a part's name may hold the same words.
    const WideString zDecoded = StringAlgorithm::PercentDecode(zURI).value_or(std::string(zURI));
    const std::size_t nQuery = zDecoded.rfind(id::kzContentTypeQuery);
    // Without the query nQuery is npos: the type is empty, and substr(0, npos) below keeps the
    // whole URI. SignatureWriter::_manifestReference joins the two again.
    const WideString zType = nQuery != WideString::npos ? zDecoded.substr(nQuery + id::kzContentTypeQuery.size()) : u"";
    _content.entities.push_back(std::make_unique<LoadedEntitySigningRequest>(zDecoded.substr(0, nQuery), zType));
}

void SignatureReader::_receiveSignatureValue()
{
    _content.pSignatureValue = std::make_unique<SignatureValue>(_base64(u"SignatureValue"));
}

// Text that is no Base64 goes to initialize as empty bytes. The content gets the certificate only
// after initialize has accepted it, and a later certificate replaces an earlier one.
void SignatureReader::_receiveCertificate()
{
    const SharedPtr<IX509Certificate> spCertificate = _provider.createCertificate();
    if (!spCertificate)
        return _content.condemn(u"Failed to read certificate -- no data found -- cannot continue", _pSink);
    if (!spCertificate->initialize(StringAlgorithm::Base64Decode(_zText).value_or(Bytes())))
        return _content.condemn(u"Failed to read certificate -- invalid encoded representation -- cannot continue",
                                _pSink);
    _content.spCertificate = spCertificate;
}

// _mayTakeKey comes first, so a second key is refused before its numbers are decoded. The chain
// stops at the first bad number, and no partial key is stored.
void SignatureReader::_receiveRSAKeyValue()
{
    RSAPublicKeyValue value;
    if (_mayTakeKey() && _decode({"Modulus", knLargestModulus, "nModSize != 0"}, value.modulus) &&
        _decode({"Exponent", knLargestExponent, "nExpSize != 0"}, value.exponent))
        _takeKey(eRSA, value);
}

void SignatureReader::_receiveDSAKeyValue()
{
    DSAPublicKeyValue value;
    if (_mayTakeKey() && _decode({"P", knLargestPrime, "nPSize != 0"}, value.p) &&
        _decode({"Q", knLargestSubgroup, "nQSize != 0"}, value.q) &&
        _decode({"G", knLargestPrime, "nGSize != 0"}, value.g) &&
        _decode({"Y", knLargestPrime, "nYSize != 0"}, value.y))
        _takeKey(eDSA, value);
}

// Relies on startElement having kept the URI of the enclosing Reference. _endReference empties it,
// so a digest that stands elsewhere cannot take the last one.
void SignatureReader::_receiveReferenceDigest()
{
    if (_zReferenceURI == id::kzPackageObject)
        _content.spPackageObjectDigest =
            makeShared<DigestValue>(_base64(u"DigestValue of " + WideString(_zReferenceURI)));
    else if (_zReferenceURI == id::kzPolicyObject)
        _content.spPolicyObjectDigest =
            makeShared<DigestValue>(_base64(u"DigestValue of " + WideString(_zReferenceURI)));
    else
        _content.condemn(u"Unknown reference uri value encountered -- invalid signature XML -- processing aborted",
                         _pSink);
}

void SignatureReader::_receiveManifestDigest()
{
    if (_content.entities.empty())
        return _content.condemn(u"Digest without a reference encountered -- invalid signature XML -- cannot continue",
                                _pSink);
    IEntitySigningRequest& entity = *_content.entities.back();
    entity.setDigestValue(makeShared<DigestValue>(_base64(u"DigestValue of " + entity.uri())));
}

// Another element may have a Value at this depth, so only one inside SignatureTime counts. Format
// is not read, because the writer derives it from the time.
void SignatureReader::_receiveSigningTime()
{
    if (_bInSignatureTime)
        _content.signingTime = core::W3CTime(WideString(_zText));
}

void SignatureReader::_receivePolicyYear()
{
    // from_chars leaves its target alone when it finds no number or one too large, so without this
    // line such a text would keep the value from before. It stops at the first character that is
    // no digit: "2008x" gives 2008.
    _content.nPolicyYear = 0;
    std::from_chars(_zText.data(), _zText.data() + _zText.size(), _content.nPolicyYear);
}

// A name without a part in the package is left out with no report. The document written afresh
// then lacks that Target and so differs from the stored one.
void SignatureReader::_receivePolicyTarget()
{
    if (_zText.empty())
        return;
    const SharedPtr<Root> spRoot = _part.root();
    if (!spRoot)
        raise<PreconditionException>(kNoRoot);
    if (SharedPtr<Part> spTarget = spRoot->part(_zText))
        _content.policyTargets.push_back(std::move(spTarget));
}

// True until a key has been taken. A key that failed to load does not block the next one, but it
// has already condemned the content.
bool SignatureReader::_mayTakeKey()
{
    if (_content.spKeyValue)
        _content.condemn(u"Attempt to reset key not allowed -- cannot continue", _pSink);
    return !_content.spKeyValue;
}

WideString SignatureReader::_base64(const WideString& zValue)
{
    // Held as this library writes it, so that the document written afresh shows any other spelling of the value.
    const std::optional<Bytes> bytes = StringAlgorithm::Base64Decode(_zText);
    if (bytes)
        return WideString(StringAlgorithm::Base64Encode(*bytes));
    _content.condemn(u"The " + zValue + u" in the signature document " + _part.name() +
                         u" is no Base64 -- invalid signature XML -- cannot continue",
                     _pSink);
    return WideString(_zText);
}

// A missing number and one that is no Base64 both end up empty here. The content is condemned
// before the invariants are tested, so it is marked whatever they do about a failure.
bool SignatureReader::_decode(const Component& component, Bytes& number)
{
    number = StringAlgorithm::Base64Decode(_keyComponents[component.zElement]).value_or(Bytes());
    if (number.empty() || number.size() > component.nLimit)
        _content.condemn(u"Error in buffer length -- cannot continue", _pSink);
    return contract::invariant(!number.empty(), component.zCondition) &&
           contract::invariant(number.size() <= component.nLimit, "nSize <= nBufferSize");
}

template <class Value>
void SignatureReader::_takeKey(teSignature eKind, const Value& value)
{
    // eKind and the type of the value must name the same kind of key. The key is stored last,
    // because _mayTakeKey takes a stored key to be a complete one.
    const SharedPtr<IPublicKey> spKey = _provider.createPublicKey(eKind);
    if (!spKey || !spKey->initialize(value))
        return _content.condemn(u"Failed to initialize key value -- cannot continue", _pSink);
    _content.spKeyValue = spKey;
}

} // namespace zel::logical::package::signature::infrastructure
