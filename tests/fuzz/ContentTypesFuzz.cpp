// The content types of a package file, read by the client with the rest of a sound file around them, every part asked
// for its type, and the whole saved again.

#include "fuzz/support/RootWalk.h"

namespace zel::test {
namespace {

constexpr const char* kzEntry = "[Content_Types].xml";

} // namespace

Seeds seeds()
{
    // An override for every part, and a default spelled in capitals.
    std::string zMany = R"(<?xml version="1.0" encoding="UTF-8"?>)"
                        R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
                        R"(<Default Extension="rels" )"
                        R"(ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
                        R"(<Default Extension="XML" ContentType="application/xml"/>)";
    for (const auto& [zName, zBytes] : sampleEntries())
        if (zName != kzEntry && !zName.ends_with(".rels"))
            zMany += R"(<Override PartName="/)" + zName + R"(" ContentType="application/octet-stream"/>)";
    Seeds seeds{{"sample", sampleEntries().at(kzEntry)}, {"overrides", zMany + "</Types>"}};
    for (const auto& [zName, zSeed] : seeds)
        require(walkSampleWith({kzEntry}, zSeed), "a seed opens");
    return seeds;
}

void fuzz(std::string_view zInput)
{
    walkSampleWith({kzEntry}, zInput);
}

} // namespace zel::test
