#include "Goal.h"
#include "support/Bytes.h"
#include "support/ScratchDirectory.h"

#include <zel/client/DesignServices.h>

#include <fstream>

#include <zip.h>

namespace zel::bench {
namespace {

constexpr std::size_t knKiB = 1024;
constexpr std::size_t knMiB = 1024 * knKiB;

/// Writes a design of one component whose resources each hold the block that many times.
void writeDesign(const std::string& zPath, int nResources, const std::string& zBlock, std::size_t nBlocks = 1)
{
    const auto pBroker = client::createDesignBroker();
    const auto pPackage = client::createDesign(*pBroker);
    const auto pComponent = own(pPackage->createComponent(u"frame", u"Assembly"));
    const auto nSize = static_cast<std::int64_t>(zBlock.size() * nBlocks);
    for (int i = 0; i < nResources; ++i) {
        const auto pResource = own(pComponent->createResource("part" + std::to_string(i), u"application/xml", nSize));
        const auto pWriter = own(pResource->createDataWriter());
        require(pWriter->open(), "a resource cannot be written");
        for (std::size_t nBlock = 0; nBlock < nBlocks; ++nBlock)
            require(pWriter->writeAll(zBlock.data(), zBlock.size()), "a write failed");
        require(pWriter->close(), "a resource was not stored");
    }
    client::saveDesign(*pPackage, zPath);
}

/// Loads that design and answers the sum of what `measure` says of each resource.
std::size_t sumOverResources(const std::string& zPath, const std::function<std::size_t(IDesignResource&)>& measure)
{
    const auto pBroker = client::createDesignBroker();
    const auto pPackage = client::loadDesign(*pBroker, zPath);
    const auto pComponent = own(pPackage->findComponentByName(u"frame", u"Assembly"));
    std::size_t nSum = 0;
    for (const auto& pResource : eachOwned(pComponent->enumerateResources()))
        nSum += measure(*pResource);
    return nSum;
}

std::size_t readThrough(IDesignResource& resource)
{
    const auto pReader = own(resource.createDataReader());
    require(pReader->open(), "a resource cannot be read");
    char block[64 * knKiB];
    std::size_t nTotal = 0;
    while (const std::size_t nRead = pReader->read(block, sizeof block))
        nTotal += nRead;
    return nTotal;
}

double roundTrip(int nResources)
{
    const test::ScratchDirectory directory;
    return seconds([&] {
        writeDesign(directory / "design.zel", nResources, "<part/>");
        const std::size_t nFound = sumOverResources(directory / "design.zel", [](IDesignResource&) { return 1; });
        require(std::cmp_equal(nFound, nResources), "resources are missing");
    });
}

Comparison designGrowth()
{
    return compare([] { return roundTrip(100'000); }, [] { return roundTrip(10'000); }, 3);
}

std::size_t readEveryEntry(const std::string& zPath)
{
    const std::unique_ptr<zip_t, decltype(&zip_discard)> pZip(zip_open(zPath.c_str(), ZIP_RDONLY, nullptr),
                                                              zip_discard);
    require(pZip != nullptr, "libzip cannot open the file");
    char block[64 * knKiB];
    std::size_t nTotal = 0;
    for (zip_int64_t i = 0; i < zip_get_num_entries(pZip.get(), 0); ++i) {
        const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> pEntry(zip_fopen_index(pZip.get(), i, 0), zip_fclose);
        for (zip_int64_t nRead; (nRead = zip_fread(pEntry.get(), block, sizeof block)) > 0;)
            nTotal += nRead;
    }
    return nTotal;
}

Comparison designLoad()
{
    constexpr int knResources = 10'000;
    const test::ScratchDirectory directory;
    const std::string zPath = directory / "design.zel";
    writeDesign(zPath, knResources, sampleXML(knKiB).substr(0, knKiB));

    return compare(
        [&] {
            return seconds(
                [&] { require(sumOverResources(zPath, readThrough) == knResources * knKiB, "bytes are missing"); });
        },
        [&] { return seconds([&] { require(readEveryEntry(zPath) > knResources * knKiB, "entries are missing"); }); });
}

/// A figure of the process's memory, such as "VmRSS:", in bytes.
double memoryFigure(const std::string& zLabel)
{
    std::ifstream status("/proc/self/status");
    for (std::string zLine; std::getline(status, zLine);) {
        if (zLine.starts_with(zLabel))
            return std::stod(zLine.substr(zLabel.size())) * knKiB;
    }
    return 0;
}

const double knMemoryAtStart = memoryFigure("VmRSS:");

/// The peak of a process that does nothing else: what earlier goals left resident is not counted.
double peakMemory(std::size_t nMiB)
{
    const test::ScratchDirectory directory;
    const std::string zBlock = test::noise(knMiB / 2) + sampleXML(knMiB / 2).substr(0, knMiB / 2);
    core::memory::PooledHeap::compact();
    require(!(std::ofstream("/proc/self/clear_refs") << "5" << std::flush).fail(), "the peak cannot be reset");
    const double nBefore = memoryFigure("VmRSS:");

    writeDesign(directory / "design.zel", 1, zBlock, nMiB);
    require(sumOverResources(directory / "design.zel", readThrough) == nMiB * knMiB, "bytes are missing");
    return knMemoryAtStart + memoryFigure("VmHWM:") - nBefore;
}

Comparison designMemory()
{
    return compare([] { return peakMemory(1024); }, [] { return peakMemory(16); }, 2);
}

const Goal kDesignGrowth("design_growth", 12, designGrowth);
const Goal kDesignLoad("design_load", 3, designLoad);
const Goal kDesignMemory("design_memory", 1.5, designMemory);

} // namespace
} // namespace zel::bench
