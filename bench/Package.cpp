/*
 * Measures opening and saving a zip package of small parts against bare libzip. makePackage builds
 * the package for both goals from entryName and contentOf, and the same two functions supply the
 * expected bytes and the baseline's entries. Opening is timed with the reading of one part, while
 * saving starts from content that is already in memory.
 */
#include "BareZip.h"
#include "Goal.h"
#include "support/ScratchDirectory.h"

#include <zel/client/ZipRoot.h>

#include <zip.h>

namespace zel::bench {
namespace {

using client::ZipRoot;

constexpr std::size_t knPartSize = 1024;
constexpr int knPartsPerFolder = 100;

// Integer division groups the parts by hundreds: part 250 is "folder2/part250.xml".
std::string entryName(int nPart)
{
    return "folder" + std::to_string(nPart / knPartsPerFolder) + "/part" + std::to_string(nPart) + ".xml";
}

/// Each part has a slice of its own.
std::string_view contentOf(int nPart)
{
    // Built on the first call, which makePackage makes before any timing starts. The views
    // returned point into it and stay valid because it is static.
    static const std::string zText = sampleXML(1000 * knPartSize);
    // The slices repeat after 1000 parts: part 1002 starts at 2 * 1024 = 2048, as part 2 does. The
    // text has at least 1000 * 1024 bytes, so the last slice is full as well.
    return std::string_view(zText).substr(nPart % 1000 * knPartSize, knPartSize);
}

// The parts' data sources come from the caller's set; both callers declare it first, so it
// outlives the package.
SharedPtr<ZipRoot> makePackage(int nParts, logical::datasource::DataSourceSet& set)
{
    const SharedPtr<ZipRoot> spRoot = ZipRoot::create();
    spRoot->open();
    for (int nPart = 0; nPart < nParts; ++nPart) {
        const WideString zName = '/' + entryName(nPart);
        // The folder is found by the full name, but the part is created under what follows the
        // last slash: "part250.xml" for "/folder2/part250.xml".
        const auto spPart = spRoot->parentFolder(zName)->createPart(zName.substr(zName.rfind(u'/') + 1), u"text/xml");
        const auto spWriter = set.createDataSource(spPart, true)->writer();
        require(spWriter->writeAll(contentOf(nPart).data(), knPartSize) && spWriter->close(), "writing a part");
    }
    return spRoot;
}

Comparison packageOpen()
{
    constexpr int knParts = 100'000;
    const test::ScratchDirectory directory;
    const std::string zPath = directory / "package.zel";
    logical::datasource::MemBufDataSourceSet memory;
    makePackage(knParts, memory)->save(zPath);

    // A part from the middle, number 50,000. Reading just one keeps the cost of opening 100,000
    // entries in the foreground.
    const std::string zWanted = entryName(knParts / 2);
    const auto withZel = [&] {
        const SharedPtr<ZipRoot> spRoot = ZipRoot::create();
        spRoot->openFile(zPath);
        const std::string zBytes = core::io::readToEnd(*spRoot->part('/' + zWanted)->dataSource()->reader());
        require(zBytes == contentOf(knParts / 2), "reading a part");
    };
    const auto withLibzip = [&] {
        zip_t* pZip = zip_open(zPath.c_str(), ZIP_RDONLY, nullptr);
        zip_file_t* pFile = zip_fopen(pZip, zWanted.c_str(), 0);
        // Twice the part's size, so an entry that is too long shows up as a wrong count.
        char buffer[2 * knPartSize];
        require(zip_fread(pFile, buffer, sizeof buffer) == knPartSize, "reading an entry");
        zip_fclose(pFile);
        zip_discard(pZip);
    };
    return compare([&] { return seconds(withZel); }, [&] { return seconds(withLibzip); });
}

/// Both sides start from memory, deflate with the same engine at its fastest, and wait for the disk.
Comparison packageSave()
{
    constexpr int knParts = 10'000;
    const test::ScratchDirectory directory;
    logical::datasource::MemBufDataSourceSet memory;
    const SharedPtr<ZipRoot> spRoot = makePackage(knParts, memory);
    // Names and contents are copied before timing, so the baseline does not pay for making them.
    std::vector<ZipEntry> entries;
    for (int nPart = 0; nPart < knParts; ++nPart)
        entries.push_back({entryName(nPart), std::string(contentOf(nPart))});

    return compare([&] { return seconds([&] { spRoot->save(directory / "package.zel"); }); },
                   [&] { return seconds([&] { saveWithLibzip(directory / "bare.zip", entries); }); });
}

const Goal kPackageOpen("package_open", 2, packageOpen);
const Goal kPackageSave("package_save", 1.5, packageSave);

} // namespace
} // namespace zel::bench
