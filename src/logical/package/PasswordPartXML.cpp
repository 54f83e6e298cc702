/*
 * Translates between encryption settings and an XML descriptor. Writing looks up the names of
 * cipher and mode by the highest bit of their values and joins them as namespace, cipher, "-" and
 * mode. Loading runs the parser with the object itself as its callback: text gathers until an end
 * tag, which files it, and the algorithm is recognised by its ending. The key name and the cipher
 * reference are written but not read back.
 */
#include "logical/package/PasswordPartXML.h"

#include "logical/package/signature/infrastructure/Identifiers.h"

#include <veltrix/core/string/StringAlgorithm.h>
#include <veltrix/core/xml/XMLParser.h>
#include <veltrix/core/xml/XMLSerializer.h>
#include <zel/logical/datasource/CompressionMode.h>

#include <algorithm>
#include <bit>

namespace zel::logical::package {

using namespace core::crypto;
using core::string::StringAlgorithm;
using core::xml::XMLSerializer;

namespace {

constexpr Message kNoCipherValue{"nSize != 0", "zel::logical::package::PasswordPartXML::setCipherValue",
                                 "src/logical/package/PasswordPartXML", 118};

constexpr std::string_view kzEncryption = "http://www.w3.org/2001/04/xmlenc#";
constexpr std::string_view kzOwnCiphers = "http://schemas.veltrix.example/design-package/2008/xmlenc#";
constexpr std::string_view kzSchemaInstance = "http://www.w3.org/2001/XMLSchema-instance";
constexpr std::string_view kzProperties = "http://www.veltrix.example/2008/zelenc";

// The two halves of a cipher's identifier; `write` joins them without a separator, as the
// namespaces end in "#".
struct CipherIdentifier {
    std::string_view zNamespace;
    std::string_view zWord;
};

// Both are indexed by the highest bit of the value, counted from 1.
constexpr CipherIdentifier kCiphers[] = {
    {"", ""},
    {kzOwnCiphers, "des"},
    {kzEncryption, "tripledes"},
    {kzEncryption, "aes128"},
    {kzEncryption, "aes192"},
    {kzEncryption, "aes256"},
    {kzOwnCiphers, "rc2-40"},
    {kzOwnCiphers, "rc2-128"},
    {kzOwnCiphers, "rc4-40"},
    {kzOwnCiphers, "rc4-128"},
};
// The order must follow the bits of the mode values, as the rows of the ciphers follow those of
// the cipher values.
constexpr std::string_view kzModes[] = {"", "ecb", "cbc", "pcbc", "cfb_1", "cfb_8", "cfb_64", "cfb_128", "ofb", "ctr"};

constexpr std::string_view kzLevels[] = {"none", "super-fast", "fast", "normal", "max"};

/// An identifier is recognised by its last characters alone, whatever namespace it names. "?" stands for any one.
template <class Value>
struct Ending {
    std::string_view zPattern;
    Value eValue;

    // Compares from the back. The length is checked first because `std::equal` reads as many
    // characters of the text as the pattern has.
    bool ends(std::string_view zText) const
    {
        return zText.size() >= zPattern.size() &&
               std::equal(zPattern.rbegin(), zPattern.rend(), zText.rbegin(),
                          [](char cWanted, char cFound) { return cWanted == '?' || cWanted == cFound; });
    }
};

// The first fit wins, so longer endings stand before the shorter ones they contain: "pcbc" also
// fits "c?c", and "cfb_128" also fits "8".
constexpr Ending<teCipherMode> kModeEndings[] = {
    {"cb", eECB}, {"fb", eOFB},  {"pc?c", ePCBC}, {"c?c", eCBC}, {"r", eCTR},
    {"1", eCFB1}, {"4", eCFB64}, {"28", eCFB128}, {"8", eCFB8},
};

// Order matters here too. "#des" has to be tried before the plain "s" that catches "tripledes",
// while "rc2-128" and "aes128" must be caught before the "8" that is left for "rc4-128".
constexpr Ending<teCipher> kCipherEndings[] = {
    {"#??s", eDES}, {"s", eTripleDES}, {"2", eAES192},      {"6", eAES256},  {"2??0", eRC2_40},
    {"0", eRC4_40}, {"s??8", eAES128}, {"2???8", eRC2_128}, {"8", eRC4_128},
};

/// The value of the first ending that fits, or 0.
template <class Value, std::size_t nCount>
Value recognise(const Ending<Value> (&endings)[nCount], std::string_view zText)
{
    const auto* pFound = std::ranges::find_if(endings, [&](const auto& ending) { return ending.ends(zText); });
    return pFound != std::end(endings) ? pFound->eValue : Value{};
}

// A value of 8 has a bit width of 4 and gives row 4, "aes192" among the ciphers. Zero gives row 0,
// the empty one, and so does a value whose highest bit lies beyond the table.
template <class Row, std::size_t nCount>
const Row& rowOf(const Row (&table)[nCount], std::uint32_t nValue)
{
    const std::size_t nRow = std::bit_width(nValue);
    return table[nRow < nCount ? nRow : 0];
}

// The first letter decides, and for "n" the third: "none" has an "n" there, "normal" an "r". The
// size check guards that access. A word with another first letter, or an empty one, counts as the
// maximum.
unsigned levelOf(std::string_view zWord)
{
    if (zWord.starts_with('n'))
        return zWord.size() > 2 && zWord[2] == 'n' ? datasource::eStore : datasource::eNormal;
    if (zWord.starts_with('s'))
        return datasource::eFastest;
    return zWord.starts_with('f') ? datasource::eFast : datasource::eMax;
}

// `CipherValue` carries the IV in Base64, not a key, although it sits inside `EncryptedKey`.
void writeKeyInfo(XMLSerializer& xml, const WideString& zKeyName, std::string_view zAlgorithm, std::string_view zIV)
{
    xml.startElement("ds:KeyInfo");
    xml.textElement("ds:KeyName", zKeyName.view());
    xml.startElement("EncryptedKey");
    signature::infrastructure::writeAlgorithm(xml, "EncryptionMethod", zAlgorithm);
    xml.startElement("CipherData");
    xml.textElement("CipherValue", zIV);
    xml.endElement();
    xml.endElement();
    xml.endElement();
}

void writeCipherData(XMLSerializer& xml, const WideString& zPartName)
{
    xml.startElement("CipherData");
    xml.startElement("CipherReference");
    xml.addAttribute("URI", zPartName.view());
    xml.startElement("Transforms");
    signature::infrastructure::writeAlgorithm(xml, "ds:Transform", signature::infrastructure::id::kzBase64);
    xml.endElement();
    xml.endElement();
    xml.endElement();
}

void writeProperties(XMLSerializer& xml, unsigned nLevel)
{
    xml.startElement("EncryptionProperties");
    xml.startElement("EncryptionProperty");
    xml.startElement("ZELData");
    xml.addNamespace(kzProperties);
    // A level of 5 or more would run past the table and is written as the normal one.
    xml.textElement("CompressionLevel", kzLevels[nLevel < std::size(kzLevels) ? nLevel : datasource::eNormal]);
    xml.endElement();
    xml.endElement();
    xml.endElement();
}

} // namespace

// Nothing is reset first, so settings made earlier survive wherever the document does not name
// them.
bool PasswordPartXML::load(IDataReader& reader)
{
    return core::xml::XMLParser(*this).parseDocument(reader);
}

void PasswordPartXML::write(IDataWriter& writer) const
{
    const CipherIdentifier& cipher = rowOf(kCiphers, _eCipher);
    const std::string zAlgorithm =
        std::string(cipher.zNamespace).append(cipher.zWord).append("-").append(rowOf(kzModes, _eMode));

    XMLSerializer xml;
    xml.attach(writer);
    xml.emitHeader();
    xml.startElement("EncryptedData");
    xml.addNamespace(kzEncryption);
    xml.addNamespace(signature::infrastructure::id::kzNamespace, "ds");
    xml.addNamespace(kzSchemaInstance, "xsi");
    xml.addAttribute("xsi:schemaLocation", std::string(kzEncryption) + " xenc-schema.xsd");
    writeKeyInfo(xml, _zKeyName, zAlgorithm, _zCipherValue);
    writeCipherData(xml, _zCipherReference);
    writeProperties(xml, _nCompressionLevel);
    xml.detach();
}

void PasswordPartXML::setCipher(teCipher eCipher, teCipherMode eMode)
{
    _eCipher = eCipher;
    _eMode = eMode;
}

void PasswordPartXML::setCipherValue(ByteView iv)
{
    if (iv.empty())
        raise<PreconditionException>(kNoCipherValue);
    // The IV is held as Base64 text, whether set or loaded, so `cipherValue` decodes it at each
    // call.
    _zCipherValue = StringAlgorithm::Base64Encode(iv);
}

std::optional<Bytes> PasswordPartXML::cipherValue() const
{
    return StringAlgorithm::Base64Decode(_zCipherValue);
}

void PasswordPartXML::startElement(std::string_view zName, const core::xml::XMLAttributes& attributes)
{
    // The first attribute is taken whatever its name. Without attributes, cipher and mode stay as
    // they were.
    if (zName == "EncryptionMethod" && attributes.begin() != attributes.end())
        _decodeAlgorithm((*attributes.begin()).zValue);
}

void PasswordPartXML::endElement(std::string_view zName)
{
    if (zName == "CipherValue")
        _zCipherValue = _zText;
    else if (zName == "CompressionLevel")
        _nCompressionLevel = levelOf(_zText);
    // Without this, the text of `CipherValue` would run on into that of `CompressionLevel`.
    _zText.clear();
}

// Only the last "-" separates the mode, as ciphers may contain one: "rc2-40-cbc" splits into
// "rc2-40" and "cbc". The mode is recognised on the whole text, since its patterns look at the end
// only. Without a "-" there is no cipher.
void PasswordPartXML::_decodeAlgorithm(std::string_view zAlgorithm)
{
    const std::size_t nSeparator = zAlgorithm.rfind('-');
    _eMode = recognise(kModeEndings, zAlgorithm);
    _eCipher = nSeparator != zAlgorithm.npos ? recognise(kCipherEndings, zAlgorithm.substr(0, nSeparator)) : eNoCipher;
}

} // namespace zel::logical::package
