/*
 * Times the library's XML parser against Expat on one generated document held in memory. Both must
 * arrive at the same count before anything is timed, so neither can seem fast by skipping input.
 */
#include "BareExpat.h"
#include "Goal.h"

#include <veltrix/core/io/FixedBufferDataReadStream.h>
#include <veltrix/core/xml/XMLParser.h>
#include <zel/Types.h>

namespace zel::bench {
namespace {

/// Both sides count the tags and the bytes of text.
struct Counter : core::xml::XMLCallback {
    // For `<a>hi</a>` the count is 1 + 2 + 1 = 4. Text adds its bytes, not its calls, so a parser
    // may deliver it in pieces of any length.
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
