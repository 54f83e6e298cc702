#include "Goal.h"

#include <veltrix/core/io/FixedBufferDataReadStream.h>
#include <veltrix/core/xml/XMLParser.h>
#include <zel/Types.h>

#include <expat.h>

namespace zel::bench {
namespace {

/// Both sides count the tags and the bytes of text.
struct Counter : core::xml::XMLCallback {
    void startElement(std::string_view, const core::xml::XMLAttributes&) override { ++nCount; }
    void endElement(std::string_view) override { ++nCount; }
    void characters(std::string_view zText) override { nCount += zText.size(); }

    std::size_t nCount = 0;
};

std::size_t countWithZel(std::string_view zDocument)
{
    Counter counter;
    core::io::FixedBufferDataReadStream reader(zDocument);
    require(core::xml::XMLParser(counter).parseDocument(reader), "the document parses");
    return counter.nCount;
}

std::size_t countWithExpat(std::string_view zDocument)
{
    constexpr std::size_t kChunk = 64 * 1024;
    std::size_t nCount = 0;
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> pExpat(XML_ParserCreate(nullptr),
                                                                              &XML_ParserFree);
    XML_SetUserData(pExpat.get(), &nCount);
    XML_SetElementHandler(
        pExpat.get(), [](void* pCount, const char*, const char**) { ++*static_cast<std::size_t*>(pCount); },
        [](void* pCount, const char*) { ++*static_cast<std::size_t*>(pCount); });
    XML_SetCharacterDataHandler(pExpat.get(), [](void* pCount, const char*, int nLength) {
        *static_cast<std::size_t*>(pCount) += static_cast<std::size_t>(nLength);
    });

    while (!zDocument.empty()) {
        const std::string_view zChunk = zDocument.substr(0, kChunk);
        zDocument.remove_prefix(zChunk.size());
        require(XML_Parse(pExpat.get(), zChunk.data(), static_cast<int>(zChunk.size()), zDocument.empty()) ==
                    XML_STATUS_OK,
                "the document parses");
    }
    return nCount;
}

Comparison xmlParse()
{
    const std::string zDocument = sampleXML(32 << 20);
    require(countWithZel(zDocument) == countWithExpat(zDocument), "both parsers see the same document");
    return compare([&] { return seconds([&] { countWithZel(zDocument); }); },
                   [&] { return seconds([&] { countWithExpat(zDocument); }); });
}

const Goal kXMLParse("xml_parse", 1.2, xmlParse);

} // namespace
} // namespace zel::bench
