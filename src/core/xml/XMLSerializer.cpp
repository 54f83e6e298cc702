/*
 * Writes XML into a buffer and hands it to a writer in blocks. A start tag stays open after
 * startElement, with its attributes held back, until the next text, child or end calls
 * _closeStartTag; only then are they written, sorted first in the canonical form. attach must come
 * first and detach last; between them, content written where it cannot stand raises an exception.
 * The stack of open elements decides what is allowed, and namespace declarations are dropped with
 * the element that made them.
 */
#include <veltrix/core/reporting/Contract.h>
#include <veltrix/core/string/StringAlgorithm.h>
#include <veltrix/core/xml/XMLParser.h>
#include <veltrix/core/xml/XMLSerializer.h>

#include <algorithm>
#include <tuple>

namespace veltrix::platform::core::xml {
namespace {

using string::StringAlgorithm;

constexpr const char* kzFunction = "veltrix::platform::core::xml::XMLSerializer";
constexpr const char* kzSource = "src/core/xml/XMLSerializer";

constexpr Message kBadCharacter{"The text holds a character that XML cannot carry", kzFunction, kzSource, 1};
constexpr Message kBadName{"The name of an XML element or attribute is not valid", kzFunction, kzSource, 2};
constexpr Message kRepeatedAttribute{"An XML attribute is given twice", kzFunction, kzSource, 3};
constexpr Message kTooDeep{"XML elements are nested too deeply", kzFunction, kzSource, 4};
constexpr Message kMisplaced{"XML content is written where none can stand", kzFunction, kzSource, 5};
constexpr Message kWriteFailed{"The XML document could not be written", kzFunction, kzSource, 6};
constexpr Message kNoTopElement{"The XML document has no top element", kzFunction, kzSource, 7};

constexpr std::size_t kFlushSize = 64 * 1024;
constexpr std::string_view kzURIPunctuation = ":/?#@!$&'()*+,;=";
constexpr std::string_view kzXMLNS = "xmlns";
constexpr std::string_view kzXMLNamespace = "http://www.w3.org/XML/1998/namespace";

enum class Place { eContent, eAttribute };

void requirePlace(bool bAllowedHere)
{
    if (!bAllowedHere)
        raise<IllegalStateException>(kMisplaced);
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

void requireName(std::string_view zName)
{
    const auto starts = [](char c) { return isLetter(c) || c == '_'; };
    const auto continues = [&](char c) { return starts(c) || isDigit(c) || c == ':' || c == '-' || c == '.'; };
    // Narrower than XML itself: only ASCII names pass, so a:b-1 is valid, while 1a, :a and é are
    // not.
    if (zName.empty() || !starts(zName.front()) || !std::ranges::all_of(zName, continues))
        raise<InvalidParameterException>(kBadName);
}

bool isCarriable(std::string_view zText)
{
    bool bAscii = true;
    for (const char c : zText) {
        // As a signed char, a byte from 0x80 up would be negative and look like a control
        // character.
        const auto nByte = static_cast<unsigned char>(c);
        if (nByte < ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
        bAscii &= nByte < 0x80;
    }
    const auto holds = [&](std::string_view zCharacter) { return zText.find(zCharacter) != std::string_view::npos; };
    // Decoding comes first: in well-formed UTF-8 the three bytes of U+FFFE or U+FFFF can match
    // only that character, not parts of two.
    return bAscii || (StringAlgorithm::UTF8Decode(zText) && !holds("\uFFFE") && !holds("\uFFFF"));
}

// The escapes of Canonical XML. They also carry white space past a parser's normalisation, so both forms use them.
std::string_view escapeOf(char c, Place ePlace)
{
    // An empty answer means that the character is copied as it stands. A bare tab or line feed in
    // an attribute would reach the reader as a space, and a bare carriage return in content as a
    // line feed.
    const bool bAttribute = ePlace == Place::eAttribute;
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '\r':
        return "&#xD;";
    case '>':
        return bAttribute ? "" : "&gt;";
    case '"':
        return bAttribute ? "&quot;" : "";
    case '\t':
        return bAttribute ? "&#x9;" : "";
    case '\n':
        return bAttribute ? "&#xA;" : "";
    default:
        return {};
    }
}

void appendEscaped(std::string& zOut, std::string_view zText, Place ePlace)
{
    // Checks the whole text before appending, so a refused text leaves zOut as it was.
    if (!isCarriable(zText))
        raise<InvalidParameterException>(kBadCharacter);
    // Most texts need no escape: grow once, and copy the characters between escapes in runs.
    zOut.reserve(zOut.size() + zText.size());
    // Marks where the run not yet copied begins. For a&b, the ampersand at 1 copies a, adds the
    // escape and sets this to 2; the tail b follows after the loop.
    std::size_t nPlain = 0;
    for (std::size_t i = 0; i < zText.size(); ++i) {
        if (const std::string_view zEscape = escapeOf(zText[i], ePlace); !zEscape.empty()) {
            zOut.append(zText.substr(nPlain, i - nPlain)).append(zEscape);
            nPlain = i + 1;
        }
    }
    zOut.append(zText.substr(nPlain));
}

struct QualifiedName {
    explicit QualifiedName(std::string_view zName) : zLocal(zName)
    {
        if (const std::size_t nColon = zName.find(':'); nColon != std::string_view::npos) {
            zPrefix = zName.substr(0, nColon);
            zLocal = zName.substr(nColon + 1);
        }
    }

    // True for xmlns and xmlns:p, but not for p:xmlns, whose prefix is p.
    bool declaresNamespace() const { return (zPrefix.empty() ? zLocal : zPrefix) == kzXMLNS; }
    std::string_view declaredPrefix() const { return zPrefix.empty() ? std::string_view() : zLocal; }

    std::string_view zPrefix;
    std::string_view zLocal;
};

} // namespace

bool XMLSerializer::canCarry(std::u16string_view zText)
{
    return isCarriable(StringAlgorithm::UTF8Encode(zText));
}

// Starts afresh in the same form, dropping whatever an unfinished document left behind. The writer
// is kept by pointer and must live until detach.
void XMLSerializer::attach(io::IDataWriter& writer)
{
    *this = XMLSerializer(_eForm);
    _pWriter = &writer;
}

void XMLSerializer::detach()
{
    if (!_bHasTopElement)
        raise<IllegalStateException>(kNoTopElement);
    while (!_openElements.empty())
        endElement();
    _flush();
    _pWriter = nullptr;
}

void XMLSerializer::emitHeader()
{
    // The header can only come first. The canonical form has none, yet the call is checked there
    // too.
    requirePlace(!_bHasTopElement && _zBuffer.empty());
    if (_eForm == eDocument)
        _zBuffer = R"(<?xml version="1.0" encoding="UTF-8"?>)";
}

void XMLSerializer::startElement(std::string_view zName)
{
    requirePlace(!_bHasTopElement || !_openElements.empty());
    requireName(zName);
    // This is the parser's own limit, so XMLParser does not refuse the nesting when it reads the
    // document back.
    if (_openElements.size() == XMLParser::kMaxDepth)
        raise<IllegalStateException>(kTooDeep);

    _closeStartTag(">");
    _zBuffer.append("<").append(zName);
    _openElements.emplace_back(zName);
    _bInStartTag = _bHasTopElement = true;
}

void XMLSerializer::endElement()
{
    requirePlace(!_openElements.empty());
    // An element without content gets a self-closing tag in a document but a separate end tag in
    // the canonical form.
    if (_bInStartTag && _eForm == eDocument) {
        _closeStartTag("/>");
    } else {
        _closeStartTag(">");
        _zBuffer.append("</").append(_openElements.back()).append(">");
    }

    // Comes after the start tag is closed, since sorting its attributes still needs these
    // namespaces. Declarations made on the second open element carry depth 2 and must go before
    // that element leaves the stack.
    while (!_namespaces.empty() && _namespaces.back().nDepth == _openElements.size())
        _namespaces.pop_back();
    _openElements.pop_back();
    if (_zBuffer.size() >= kFlushSize)
        _flush();
}

void XMLSerializer::addNamespace(std::string_view zURI, std::string_view zPrefix)
{
    std::string zName(kzXMLNS);
    if (!zPrefix.empty())
        zName.append(":").append(zPrefix);
    addAttribute(zName, zURI);
}

void XMLSerializer::addAttribute(std::string_view zName, std::string_view zValue)
{
    requirePlace(_bInStartTag);
    requireName(zName);
    if (std::ranges::find(_attributes, zName, &Attribute::zName) != _attributes.end())
        raise<InvalidParameterException>(kRepeatedAttribute);

    Attribute attribute{std::string(zName), {}};
    appendEscaped(attribute.zEscapedValue, zValue, Place::eAttribute);

    // Only the canonical form tracks namespaces. If an outer element binds p to urn:a, repeating
    // that writes nothing, while binding p to urn:b is written and hides the outer binding until
    // this element ends.
    if (const QualifiedName name(zName); _eForm == eCanonical && name.declaresNamespace()) {
        if (_namespaceOf(name.declaredPrefix()) == zValue)
            return; // The canonical form does not repeat what is in scope.
        _namespaces.push_back({std::string(name.declaredPrefix()), std::string(zValue), _openElements.size()});
    }
    _attributes.push_back(std::move(attribute));
}

void XMLSerializer::addAttribute(std::string_view zName, std::u16string_view zValue)
{
    addAttribute(zName, StringAlgorithm::UTF8Encode(zValue));
}

void XMLSerializer::addAttributeURI(std::string_view zName, std::u16string_view zURI)
{
    addAttribute(zName, StringAlgorithm::PercentEncode(StringAlgorithm::UTF8Encode(zURI), kzURIPunctuation));
}

void XMLSerializer::addCharacters(std::string_view zText)
{
    requirePlace(!_openElements.empty());
    // Empty text leaves the start tag open, so the element can still take attributes or close
    // itself.
    if (zText.empty())
        return;
    _closeStartTag(">");
    appendEscaped(_zBuffer, zText, Place::eContent);
    if (_zBuffer.size() >= kFlushSize)
        _flush();
}

void XMLSerializer::addCharacters(std::u16string_view zText)
{
    addCharacters(StringAlgorithm::UTF8Encode(zText));
}

std::string_view XMLSerializer::_namespaceOf(std::string_view zPrefix) const
{
    // Searches from the innermost declaration outwards, so the nearest binding of a prefix wins.
    const auto found = std::ranges::find(_namespaces.rbegin(), _namespaces.rend(), zPrefix, &Namespace::zPrefix);
    if (found != _namespaces.rend())
        return found->zURI;
    return zPrefix == "xml" ? kzXMLNamespace : std::string_view();
}

// Namespace declarations by prefix, then attributes by namespace and local name.
void XMLSerializer::_sortAttributes()
{
    // The keys are views, taken anew for each comparison. With p bound to urn:x, the order is
    // xmlns:p, then b, then p:a, since an attribute without a prefix has no namespace and comes
    // first among the ordinary ones.
    std::ranges::sort(_attributes, {}, [this](const Attribute& attribute) {
        const QualifiedName name(attribute.zName);
        if (name.declaresNamespace())
            return std::tuple(0, name.declaredPrefix(), std::string_view());
        return std::tuple(1, name.zPrefix.empty() ? std::string_view() : _namespaceOf(name.zPrefix), name.zLocal);
    });
}

void XMLSerializer::_closeStartTag(std::string_view zBracket)
{
    if (!_bInStartTag)
        return;
    // Sorting waits until now because a prefix may be declared after an attribute that uses it.
    if (_eForm == eCanonical)
        _sortAttributes();
    for (const Attribute& attribute : _attributes)
        _zBuffer.append(" ").append(attribute.zName).append("=\"").append(attribute.zEscapedValue).append("\"");
    _zBuffer += zBracket;
    _attributes.clear();
    _bInStartTag = false;
}

void XMLSerializer::_flush()
{
    requirePlace(_pWriter != nullptr);
    if (!_zBuffer.empty() && !_pWriter->writeAll(_zBuffer.data(), _zBuffer.size()))
        raise<IOException>(kWriteFailed);
    _zBuffer.clear();
}

} // namespace veltrix::platform::core::xml
