// A relationships document of a package file, as the package's own and as a part's, read by the client with the rest
// of a sound file around it, every relationship followed, and the whole saved again.

#include "fuzz/support/RootWalk.h"

namespace zel::test {
namespace {

constexpr const char* kzPackage = "_rels/.rels";
constexpr const char* kzPart = "a/_rels/document.xml.rels";

} // namespace

Seeds seeds()
{
    const Entries& sample = sampleEntries();
    // Targets relative and absolute, up and out of the package, to parts missing and to the document itself.
    std::string zMany = R"(<?xml version="1.0" encoding="UTF-8"?>)"
                        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    constexpr const char* kzTargets[] = {"data.bin", "/a/data.bin",       "../a/other.xml",
                                         "../../x",  "missing.bin",       "document.xml",
                                         "/",        "%2E%2E/a/data.bin", "data.bin#frag"};
    int nId = 0;
    for (const char* zTarget : kzTargets)
        zMany += R"(<Relationship Id="r)" + std::to_string(++nId) + R"(" Type="urn:t" Target=")" + zTarget + R"("/>)";
    zMany += R"(<Relationship Id="far" Type="urn:far" Target="http://example.com/" TargetMode="External"/>)";
    Seeds seeds{
        {"package", sample.at(kzPackage)}, {"part", sample.at(kzPart)}, {"targets", zMany + "</Relationships>"}};
    for (const auto& [zName, zSeed] : seeds)
        require(walkSampleWith({kzPackage}, zSeed) && walkSampleWith({kzPart}, zSeed), "a seed opens");
    return seeds;
}

void fuzz(std::string_view zInput)
{
    walkSampleWith({kzPackage}, zInput);
    walkSampleWith({kzPart}, zInput);
}

} // namespace zel::test
