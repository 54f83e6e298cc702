/*
 * Turns an input into a file on disk: one that starts with the entry mark is parsed as a listing
 * and packed, any other is written byte for byte. The listing made from a ZIP file has the same
 * format, so it can be fed back as an input. The ZIP seeds are derived from a copy stored without
 * compression.
 */
#include "fuzz/support/PackageFile.h"

#include "client/zip/RawZip.h"
#include "fuzz/support/ZipLayout.h"

namespace zel::test {
namespace {

constexpr std::string_view kzMark = "\n@@ ";

/// Takes off the text up to the separator, or all of it, and the separator.
std::string takeUntil(std::string_view& zRest, std::string_view zSeparator)
{
    // Without a separator, find answers npos and substr takes all that is left; the sum below then
    // exceeds the size, and min limits it.
    const std::string_view zTaken = zRest.substr(0, zRest.find(zSeparator));
    zRest.remove_prefix(std::min(zRest.size(), zTaken.size() + zSeparator.size()));
    return std::string(zTaken);
}

Entries entriesOf(std::string_view zListing)
{
    Entries entries;
    takeUntil(zListing, kzMark);
    while (!zListing.empty()) {
        const std::string zName = takeUntil(zListing, "\n");
        // A name that occurs twice keeps the bytes of its last entry.
        entries[zName] = takeUntil(zListing, kzMark);
    }
    return entries;
}

} // namespace

PackageFile::PackageFile(std::string_view zInput)
{
    if (zInput.starts_with(kzMark))
        writeZip(path(), entriesOf(zInput));
    else
        writeFile(path(), zInput);
}

std::string PackageFile::listingOf(const std::string& zPath)
{
    std::string zListing;
    for (const auto& [zName, zBytes] : readZip(zPath))
        zListing.append(kzMark).append(zName).append("\n").append(zBytes);
    return zListing;
}

Seeds zipSeeds(const std::string& zPath)
{
    constexpr int knDamages = 8;
    const std::string zStoredPath = zPath + ".stored";
    writeZip(zStoredPath, readZip(zPath));
    const std::string zStored = readFile(zStoredPath);

    Seeds seeds{{"zip", readFile(zPath)}, {"zip-stored", zStored}};
    const std::vector<zipLayout::Entry> entries = zipLayout::entriesOf(zStored);
    for (std::size_t nEntry = 0; nEntry < entries.size(); ++nEntry) {
        std::string zRenamed = zStored;
        // Only the last character changes, so "a.xml" becomes "a.xm~" at the same length.
        zipLayout::rename(zRenamed, entries[nEntry], entries[nEntry].nNameLength - 1, '~', true);
        seeds["zip-renamed-" + std::to_string(nEntry)] = zRenamed;
    }
    // The fixed seed makes the same damages in every run.
    std::minstd_rand random(1);
    for (int nDamage = 0; nDamage < knDamages; ++nDamage) {
        std::string zDamaged = zStored;
        zipLayout::damage(zDamaged, random);
        seeds["zip-damaged-" + std::to_string(nDamage)] = zDamaged;
    }
    return seeds;
}

} // namespace zel::test
