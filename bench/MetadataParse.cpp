/*
 * Times the parsing of one XML document into a data store against a run of countWithExpat over the
 * same text. The document is built once, before any round, and both sides read that one string.
 * Each Zel round fills a store of its own.
 */
#include "BareExpat.h"
#include "Goal.h"

#include <veltrix/core/io/FixedBufferDataReadStream.h>
#include <zel/design/metadata/IXMLFrontEnd.h>

namespace zel::bench {
namespace {

constexpr unsigned kPrimitives = 100'000;

/// One table of numbers with and without units, texts and flags.
std::string metadataDocument()
{
    std::string zDocument = R"(<Root id="bench"><Table id="default table" base="">)";
    // Each turn writes four primitives, hence the step of 4: at i = 8 they are length8, count8,
    // label8 and visible8. The 25,000 turns make 100,000 primitives, each with its own id.
    for (unsigned i = 0; i < kPrimitives; i += 4) {
        const std::string zNumber = std::to_string(i);
        zDocument += R"(<Double id="length)" + zNumber + R"(" unit="MilliMeter">)" + zNumber + ".250000</Double>";
        zDocument += R"(<Int32 id="count)" + zNumber + R"(">)" + zNumber + "</Int32>";
        zDocument += R"(<String id="label)" + zNumber + R"(">Bracket )" + zNumber + "</String>";
        zDocument += R"(<Bool id="visible)" + zNumber + R"(">true</Bool>)";
    }
    return zDocument + "</Table></Root>";
}

double parseIntoStore(const std::string& zDocument)
{
    const auto spStore = data::IDataStore::make();
    auto pReader = std::make_unique<core::io::FixedBufferDataReadStream>(zDocument);
    // Just the parse is timed, not the making of the store and stream. release() gives the stream
    // up to parse, so nothing here frees it.
    const double nSeconds = seconds([&] { data::IXMLFrontEnd::parse(spStore.get(), pReader.release()); });
    // A lower bound on the records, so that a parse that stops early cannot pass for a fast one.
    require(spStore->recordCount() > kPrimitives, "every primitive has its record");
    return nSeconds;
}

Comparison metadataParse()
{
    const std::string zDocument = metadataDocument();
    return compare([&] { return parseIntoStore(zDocument); },
                   [&] { return seconds([&] { countWithExpat(zDocument); }); });
}

const Goal kMetadataParse("metadata_parse", 5, metadataParse);

} // namespace
} // namespace zel::bench
