/*
 * Measures Zel against bare libzip on a design of 100,000 small resources, once for the time to
 * save and once for the peak memory of loading. Both goals first build the design file in a
 * scratch directory with createDesign. The save goal then reads the entries back out of that file,
 * so that the baseline writes the same names and bytes as Zel did. The memory goal gives the one
 * file to both readers, and each of them counts the resources it read, so a side that skips work
 * fails instead of looking cheap.
 */
#include "BareZip.h"
#include "Goal.h"
#include "support/ScratchDirectory.h"

#include <zel/client/DesignServices.h>

#include <fstream>
#include <vector>

#include <zip.h>

namespace zel::bench {
namespace {

constexpr std::size_t knKiB = 1024;

using ZipArchive = std::unique_ptr<zip_t, decltype(&zip_discard)>;

// The deleter is zip_discard, which closes an archive without writing changes to it, so the file
// stays as it was found. After a failed open the pointer is null, no deleter runs, and require
// throws.
ZipArchive openZip(const std::string& zPath, int nFlags)
{
    ZipArchive pZip(zip_open(zPath.c_str(), nFlags, nullptr), zip_discard);
    require(pZip != nullptr, "libzip cannot open the file");
    return pZip;
}

/// Creates and saves a design of one component, whose resources each link to it and back.
void createDesign(const std::string& zPath, int nResources)
{
    // sampleXML gives at least this many bytes, and the cut makes it exactly 1024. Both readers
    // recognise a resource by that exact size, so a change here must reach them too.
    const std::string zBytes = sampleXML(knKiB).substr(0, knKiB);
    const auto pBroker = client::createDesignBroker();
    const auto pPackage = client::createDesign(*pBroker);
    const auto pComponent = own(pPackage->createComponent(u"frame", u"Assembly"));
    for (int i = 0; i < nResources; ++i) {
        const auto pResource = own(pComponent->createResource("part" + std::to_string(i), u"application/xml", knKiB));
        const auto pWriter = own(pResource->createDataWriter());
        require(pWriter->open() && pWriter->writeAll(zBytes.data(), zBytes.size()) && pWriter->close(),
                "a resource was not stored");
    }
    client::saveDesign(*pPackage, zPath);
}

// Unpacks every entry into memory, so the timed baseline later reads nothing from disk.
std::vector<ZipEntry> entriesOf(const std::string& zPath)
{
    const ZipArchive pZip = openZip(zPath, ZIP_RDONLY);
    std::vector<ZipEntry> entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(pZip.get(), 0); ++i) {
        zip_stat_t stat;
        require(zip_stat_index(pZip.get(), i, 0, &stat) == 0, "an entry has no size");
        // libzip's size is the uncompressed one, and zip_fopen_index without flags inflates as it
        // reads, so the buffer fits the content exactly.
        std::string zBytes(stat.size, '\0');
        const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> pFile(zip_fopen_index(pZip.get(), i, 0), zip_fclose);
        require(zip_fread(pFile.get(), zBytes.data(), stat.size) == static_cast<zip_int64_t>(stat.size),
                "an entry cannot be read");
        // The last field tells whether the entry was compressed in Zel's file. It has to be taken
        // here, as the bytes themselves are already inflated.
        entries.push_back({stat.name, std::move(zBytes), stat.comp_method != ZIP_CM_STORE});
    }
    return entries;
}

Comparison designSave()
{
    constexpr int knResources = 100'000;
    const test::ScratchDirectory directory;
    const std::string zPath = directory / "design.zel";
    createDesign(zPath, knResources);
    const std::vector<ZipEntry> entries = entriesOf(zPath);
    // Each resource must account for more than one entry of its own: 100,000 resources have to
    // give at least 200,001 entries.
    require(entries.size() > 2 * knResources, "entries are missing");

    // Zel's figure includes building the design as well as saving it, while libzip starts from
    // finished entries. Every round writes over the file of the round before.
    return compare([&] { return seconds([&] { createDesign(zPath, knResources); }); },
                   [&] { return seconds([&] { saveWithLibzip(directory / "bare.zip", entries); }); });
}

/// How far the work raises the process's peak above what it holds when it starts.
double addedPeak(const std::function<void()>& work)
{
    core::memory::PooledHeap::compact();
    // On Linux, writing 5 to clear_refs sets the peak, VmHWM, back to the current resident size.
    // Without it the peak of createDesign or of an earlier round would be charged to this work.
    // The flush forces the write out before fail() is asked.
    require(!(std::ofstream("/proc/self/clear_refs") << "5" << std::flush).fail(), "the peak cannot be reset");
    // Read after the reset and before the work. If 300 MiB are resident here and the peak reaches
    // 420 MiB, the answer is 120 MiB.
    const double nBefore = memoryFigure("VmRSS:");
    work();
    return memoryFigure("VmHWM:") - nBefore;
}

void readWithZel(const std::string& zPath, int nResources)
{
    const auto pBroker = client::createDesignBroker();
    const auto pPackage = client::loadDesign(*pBroker, zPath);
    const auto pComponent = own(pPackage->findComponentByName(u"frame", u"Assembly"));
    // Room for four times the expected size, so that an answer of exactly 1024 is not merely the
    // limit of the buffer.
    char block[4 * knKiB];
    for (const auto& pResource : eachOwned(pComponent->enumerateResources())) {
        const auto pReader = own(pResource->createDataReader());
        require(pReader->open() && pReader->read(block, sizeof block) == knKiB, "a resource cannot be read");
        --nResources;
    }
    // The count went down once per resource, so a missing one leaves it above zero and a surplus
    // one below.
    require(nResources == 0, "resources are missing");
}

void readWithLibzip(const std::string& zPath, int nResources)
{
    const ZipArchive pZip = openZip(zPath, ZIP_RDONLY);
    char block[4 * knKiB];
    for (zip_int64_t i = 0; i < zip_get_num_entries(pZip.get(), 0); ++i) {
        const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> pFile(zip_fopen_index(pZip.get(), i, 0), zip_fclose);
        // The archive also holds entries that are not resources. All are read, but just those that
        // yield exactly 1 KiB count.
        if (zip_fread(pFile.get(), block, sizeof block) == knKiB)
            --nResources;
    }
    // Another entry may happen to be 1 KiB long as well, so the count may fall below zero; above
    // zero, resources are missing.
    require(nResources <= 0, "entries are missing");
}

Comparison designLoadMemory()
{
    constexpr int knResources = 100'000;
    const test::ScratchDirectory directory;
    const std::string zPath = directory / "design.zel";
    createDesign(zPath, knResources);

    // Two rounds instead of the default five. The file is built once, before the first reset of
    // the peak.
    return compare([&] { return addedPeak([&] { readWithZel(zPath, knResources); }); },
                   [&] { return addedPeak([&] { readWithLibzip(zPath, knResources); }); }, 2);
}

const Goal kDesignSave("design_save", 1.6, designSave);
const Goal kDesignLoadMemory("design_load_memory", 2.5, designLoadMemory);

} // namespace
} // namespace zel::bench
