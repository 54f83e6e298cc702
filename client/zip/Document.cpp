#include "zip/Document.h"

#include <veltrix/core/io/DynamicBufferDataWriteStream.h>
#include <veltrix/core/xml/XMLParser.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>

namespace zel::client {
namespace {

using core::xml::XMLParser;

/// A document is read ahead whole up to this size, so that its form is known before any item is handed on. A longer
/// one goes to the parser as it is read.
constexpr std::size_t knReadAhead = 64 * 1024 * 1024;
constexpr std::size_t knFirstStep = 4096;

constexpr std::string_view kzDeclaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";

/// The most attributes that an item of the written form has.
constexpr std::size_t knMostAttributes = 8;

/// Which bytes make a name, and which stand in an attribute's value as a parser hands them on: printable ASCII but for
/// the quote and what starts markup or a reference.
enum teByteClass : unsigned char { eOther, eValue, eName };

constexpr std::array<teByteClass, 256> kByteClasses = [] {
    std::array<teByteClass, 256> classes{};
    for (int c = ' '; c <= '~'; ++c)
        classes[c] = c == '"' || c == '<' || c == '&' ? eOther : eValue;
    for (int c = 'a'; c <= 'z'; ++c)
        classes[c] = classes[c - 'a' + 'A'] = eName;
    return classes;
}();

bool isNameByte(char c)
{
    return kByteClasses[static_cast<unsigned char>(c)] == eName;
}

bool isPlainValueByte(char c)
{
    return kByteClasses[static_cast<unsigned char>(c)] != eOther;
}

/// Where the plain bytes of a value that starts there end. Eight at a time, as most values are long.
const char* plainValueEnd(const char* pAt, const char* const pEnd)
{
    constexpr std::uint64_t knOnes = 0x0101010101010101;
    constexpr std::uint64_t knHighs = 0x8080808080808080;
    const auto holdsBelow = [](std::uint64_t nBytes, std::uint64_t nBound) {
        return (nBytes - knOnes * nBound) & ~nBytes & knHighs;
    };
    const auto holds = [&](std::uint64_t nBytes, char c) { return holdsBelow(nBytes ^ (knOnes * std::uint8_t(c)), 1); };
    for (std::uint64_t nBytes = 0; pEnd - pAt >= 8; pAt += 8) {
        std::memcpy(&nBytes, pAt, sizeof nBytes);
        if (holdsBelow(nBytes, ' ') | (nBytes & knHighs) | holds(nBytes, '\x7F') | holds(nBytes, '"') |
            holds(nBytes, '<') | holds(nBytes, '&'))
            break;
    }
    while (pAt < pEnd && isPlainValueByte(*pAt))
        ++pAt;
    return pAt;
}

/// Names that XML keeps for itself, such as those that declare namespaces.
bool isReserved(std::string_view zName)
{
    return zName.size() >= 3 && (zName[0] | 0x20) == 'x' && (zName[1] | 0x20) == 'm' && (zName[2] | 0x20) == 'l';
}

/// What was read ahead, then the rest of the reader, or the failure that ended the reading ahead where it came.
class ReadAhead final : public IDataReader {
public:
    ReadAhead(std::string_view zRead, IDataReader& rest, std::exception_ptr failure)
        : _zRead(zRead), _rest(rest), _failure(std::move(failure))
    {}

    bool open() override { return true; }
    bool close() override { return true; }
    bool hasMore() override { return !_zRead.empty() || _failure || _rest.hasMore(); }

    std::size_t read(void* pBuffer, std::size_t nBytes) override
    {
        if (!_zRead.empty()) {
            const std::size_t nGiven = std::min(nBytes, _zRead.size());
            std::memcpy(pBuffer, _zRead.data(), nGiven);
            _zRead.remove_prefix(nGiven);
            return nGiven;
        }
        if (_failure)
            std::rethrow_exception(_failure);
        return _rest.read(pBuffer, nBytes);
    }

    bool readAll(void* pBuffer, std::size_t nBytes) override
    {
        return core::io::readFully(*this, pBuffer, nBytes) == nBytes;
    }

private:
    std::string_view _zRead;
    IDataReader& _rest;
    std::exception_ptr _failure;
};

} // namespace

std::string DocumentReader::read(IDataReader& reader)
{
    std::string zDocument;
    std::exception_ptr failure;
    bool bWhole = false;
    while (!bWhole && !failure && zDocument.size() < knReadAhead) {
        const std::size_t nHeld = zDocument.size();
        const std::size_t nStep = std::max(knFirstStep, nHeld);
        zDocument.resize(nHeld + nStep);
        // In the pieces that the parser asks for, so that what came before a failure is kept, and the parser judges
        // it first as it would have without reading ahead.
        std::size_t nRead = 0;
        try {
            while (!bWhole && nRead < nStep) {
                const std::size_t nAt = nHeld + nRead;
                const std::size_t nPiece = reader.read(
                    zDocument.data() + nAt, std::min(nStep - nRead, XMLParser::kChunk - nAt % XMLParser::kChunk));
                bWhole = nPiece == 0;
                nRead += nPiece;
            }
        } catch (...) {
            failure = std::current_exception();
        }
        zDocument.resize(nHeld + nRead);
    }
    if (bWhole && _readWritten(zDocument))
        return _zFault;

    XMLParser parser(*this);
    ReadAhead document(zDocument, reader, failure);
    if (!(bWhole ? parser.parseDocument(zDocument) : parser.parseDocument(document)))
        _refuse(parser.error());
    return _zFault;
}

bool DocumentReader::_readWritten(std::string& zDocument)
{
    char* const pEnd = zDocument.data() + zDocument.size();
    return _walkWritten<false>(zDocument.data(), pEnd) && _walkWritten<true>(zDocument.data(), pEnd);
}

// The declaration, the top element with its namespace as the only attribute, and empty items whose attributes have
// plain names and values, with nothing between them: a parser would hear in it what is handed on here. The first walk
// only checks; the second ends each name and value with a zero in place, as attributes are handed on as texts that end
// with one.
template <bool bDeliver>
bool DocumentReader::_walkWritten(char* pAt, char* const pEnd)
{
    const auto takes = [&](std::string_view zText) {
        if (static_cast<std::size_t>(pEnd - pAt) < zText.size() || std::string_view(pAt, zText.size()) != zText)
            return false;
        pAt += zText.size();
        return true;
    };
    const auto name = [&] {
        char* const pStart = pAt;
        while (pAt < pEnd && isNameByte(*pAt))
            ++pAt;
        return std::string_view(pStart, static_cast<std::size_t>(pAt - pStart));
    };

    if (!takes(kzDeclaration) || !takes("<") || !takes(_zTopElement))
        return false;
    if (!_zNamespace.empty() && !(takes(R"( xmlns=")") && takes(_zNamespace) && takes(R"(")")))
        return false;
    if (takes("/>"))
        return pAt == pEnd;
    if (!takes(">"))
        return false;

    for (;;) {
        if (takes("</"))
            return takes(_zTopElement) && takes(">") && pAt == pEnd;
        if (!takes("<"))
            return false;
        const std::string_view zName = name();
        if (zName.empty() || isReserved(zName))
            return false;

        std::array<std::string_view, knMostAttributes> names;
        std::array<const char*, 2 * knMostAttributes + 1> pairs{};
        // Where each name and value ends: markup that has been read once the tag is whole.
        std::array<char*, 2 * knMostAttributes> ends{};
        std::size_t nAttributes = 0;
        while (takes(" ")) {
            const std::string_view zAttribute = name();
            const auto pastNames = names.begin() + static_cast<std::ptrdiff_t>(nAttributes);
            if (zAttribute.empty() || isReserved(zAttribute) || nAttributes == knMostAttributes ||
                std::find(names.begin(), pastNames, zAttribute) != pastNames)
                return false;
            ends[2 * nAttributes] = pAt;
            if (!takes(R"(=")"))
                return false;
            pairs[2 * nAttributes] = zAttribute.data();
            pairs[2 * nAttributes + 1] = pAt;
            // The walk that delivers has only to find the quote that the walk before found.
            if constexpr (bDeliver)
                pAt = static_cast<char*>(std::memchr(pAt, '"', static_cast<std::size_t>(pEnd - pAt)));
            else
                pAt += plainValueEnd(pAt, pEnd) - pAt;
            ends[2 * nAttributes + 1] = pAt;
            names[nAttributes++] = zAttribute;
            if (!takes(R"(")"))
                return false;
        }
        if (!takes("/>"))
            return false;

        if constexpr (bDeliver) {
            for (std::size_t i = 0; i < 2 * nAttributes; ++i)
                *ends[i] = '\0';
            if (_zFault.empty())
                _item(zName, XMLAttributes(pairs.data()));
        }
    }
}

void DocumentReader::_refuse(const std::string& zReason)
{
    if (_zFault.empty())
        _zFault = "malformed: " + zReason;
}

std::string_view DocumentReader::_required(const XMLAttributes& attributes, std::string_view zName)
{
    const std::string_view zValue = attributes.value(zName);
    if (zValue.empty())
        _refuse("an element has no " + std::string(zName));
    return zValue;
}

void DocumentReader::startElement(std::string_view zName, const XMLAttributes& attributes)
{
    const std::size_t nColon = zName.find(':');
    const std::string_view zLocalName = zName.substr(nColon + 1);
    ++_nDepth;
    if (_nDepth == 1 && zLocalName != _zTopElement)
        _refuse("the top element is not " + std::string(_zTopElement));

    if (_nDepth == 1 && !_zNamespace.empty()) {
        const std::string zPrefix(nColon == zName.npos ? "" : ':' + std::string(zName.substr(0, nColon)));
        if (const auto zNamespace = attributes.find("xmlns" + zPrefix); zNamespace && *zNamespace != _zNamespace)
            _refuse("the top element is in the namespace " + std::string(*zNamespace));
    }
    if (_nDepth == 2 && _zFault.empty())
        _item(zLocalName, attributes);
}

void DocumentReader::characters(std::string_view zText)
{
    if (_nDepth >= 2 && _zFault.empty())
        _text(zText);
}

std::string writeDocument(std::string_view zTopElement, const std::function<void(core::xml::XMLSerializer&)>& fill)
{
    core::io::DynamicBufferDataWriteStream buffer;
    core::xml::XMLSerializer serializer;
    buffer.open();
    serializer.attach(buffer);
    serializer.emitHeader();
    serializer.startElement(zTopElement);
    fill(serializer);
    serializer.detach();
    return std::string(buffer.content());
}

} // namespace zel::client
