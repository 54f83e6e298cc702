#include "fuzz/support/PackageFile.h"

#include "client/zip/RawZip.h"

namespace zel::test {
namespace {

constexpr std::string_view kzMark = "\n@@ ";

/// Takes off the text up to the separator, or all of it, and the separator.
std::string takeUntil(std::string_view& zRest, std::string_view zSeparator)
{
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

} // namespace zel::test
