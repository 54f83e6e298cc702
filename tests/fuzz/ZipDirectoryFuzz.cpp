// A ZIP file as it lies on the disk, opened through the client alone: its end records, its directory and its local
// headers, then every entry read to its end, and the whole saved again.

#include "fuzz/support/PackageFile.h"
#include "fuzz/support/RootWalk.h"
#include "fuzz/support/Target.h"
#include "support/Bytes.h"

namespace zel::test {
namespace {

/// A directory longer than one 64 KiB block of the reader.
constexpr int knManyEntries = 1'200;

/// An entry whose bytes cross two 64 KiB blocks, in a file that stays under the target's input cap.
constexpr std::size_t knLargeEntry = 140'000;

std::string zipOf(const Entries& entries)
{
    const ScratchDirectory directory;
    writeZip(directory / "seed.zip", entries);
    return readFile(directory / "seed.zip");
}

bool walkInput(std::string_view zInput)
{
    const ScratchDirectory directory;
    writeFile(directory / "input.zip", zInput);
    return walkFile(directory / "input.zip", directory / "copy.zip");
}

} // namespace

Seeds seeds()
{
    const ScratchDirectory directory;
    writeSamplePackage(directory / "sample.zip");
    Seeds seeds = zipSeeds(directory / "sample.zip");
    const Entries sample = readZip(directory / "sample.zip");

    Entries many = sample;
    for (int nEntry = 0; nEntry < knManyEntries; ++nEntry)
        many["many/" + std::to_string(nEntry) + ".bin"] = std::to_string(nEntry);
    seeds["many-entries"] = zipOf(many);

    Entries large = sample;
    large["a/data.bin"] = noise(knLargeEntry);
    seeds["large-entry"] = zipOf(large);
    for (const char* zSound : {"zip", "zip-stored", "many-entries", "large-entry"})
        require(walkInput(seeds.at(zSound)), "a sound seed opens");
    return seeds;
}

void fuzz(std::string_view zInput)
{
    walkInput(zInput);
}

} // namespace zel::test
