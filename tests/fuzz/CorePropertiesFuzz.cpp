// The core properties of a package file, read by the client with the rest of a sound file around them, one of them
// changed, and the whole saved again.

#include "fuzz/support/RootWalk.h"

#include <algorithm>

namespace zel::test {
namespace {

/// The entry that the package's core-properties relationship leads to.
const std::string& entryName()
{
    static const std::string zName = [] {
        const auto entry = std::ranges::find_if(sampleEntries(),
                                                [](const auto& entry) { return entry.first.starts_with("docProps/"); });
        require(entry != sampleEntries().end(), "the sample has core properties");
        return entry->first;
    }();
    return zName;
}

} // namespace

Seeds seeds()
{
    // Every property, with the forms of time and the markup that the readers of other programs write.
    constexpr const char* kzAll =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" )"
        R"(xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" )"
        R"(xmlns:dcmitype="http://purl.org/dc/dcmitype/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)"
        R"(<cp:category>c</cp:category><cp:contentStatus>s</cp:contentStatus><cp:contentType>t</cp:contentType>)"
        R"(<dcterms:created xsi:type="dcterms:W3CDTF">2008-01-31T17:45:30Z</dcterms:created>)"
        R"(<dc:creator>me</dc:creator><dc:description>d</dc:description><dc:identifier>i</dc:identifier>)"
        R"(<cp:keywords xml:lang="en">k<cp:value xml:lang="de">w</cp:value></cp:keywords><dc:language>en</dc:language>)"
        R"(<cp:lastModifiedBy>you</cp:lastModifiedBy><cp:lastPrinted>2008-01-31T17:45</cp:lastPrinted>)"
        R"(<dcterms:modified xsi:type="dcterms:W3CDTF">2008-01-31T17:45:30.5+01:00</dcterms:modified>)"
        R"(<cp:revision>3</cp:revision><dc:subject>s</dc:subject><dc:title>&lt;t&amp;&#233;</dc:title>)"
        R"(<cp:version>1.0</cp:version></cp:coreProperties>)";
    Seeds seeds{{"sample", sampleEntries().at(entryName())}, {"all", kzAll}};
    for (const auto& [zName, zSeed] : seeds)
        require(walkSampleWith({entryName().c_str()}, zSeed), "a seed opens");
    return seeds;
}

void fuzz(std::string_view zInput)
{
    walkSampleWith({entryName().c_str()}, zInput);
}

} // namespace zel::test
