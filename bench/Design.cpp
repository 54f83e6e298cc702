/*
 * Measures designs of many small resources, and the memory that one large resource takes.
 * writeDesign and sumOverResources are the building blocks, and designOf keeps one saved file for
 * each number of resources, from which the load, touch and update goals work. The same operations
 * are done with bare libzip on that file for comparison, while the growth goals set Zel at 100,000
 * resources against itself at 10,000.
 */
#include "Goal.h"
#include "support/Bytes.h"
#include "support/ScratchDirectory.h"

#include <zel/client/DesignServices.h>

#include <fstream>
#include <map>

#include <fcntl.h>
#include <unistd.h>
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
    // The full size is declared before the first write, in 64 bits: 1024 blocks of 1 MiB make 1
    // GiB.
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

// The fixed block keeps the reading side's own share of memory the same however big the resource
// is, which designMemory relies on.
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
        // Each resource counts as 1 without being read, so the sum is their number.
        const std::size_t nFound = sumOverResources(directory / "design.zel", [](IDesignResource&) { return 1; });
        require(std::cmp_equal(nFound, nResources), "resources are missing");
    });
}

Comparison designGrowth()
{
    // Ten times the resources: a cost in step with their number gives about 10, a quadratic one
    // would near 100.
    return compare([] { return roundTrip(100'000); }, [] { return roundTrip(10'000); }, 3);
}

/// A design of that many resources of 1 KiB, written once for the whole run.
const std::string& designOf(int nResources)
{
    static const test::ScratchDirectory directory;
    // A map leaves its elements where they are when others are added, so the references handed out
    // stay valid for the run.
    static std::map<int, std::string> paths;
    if (const auto found = paths.find(nResources); found != paths.end())
        return found->second;
    const std::string zPath = directory / ("design" + std::to_string(nResources) + ".zel");
    // Cut to exactly 1 KiB, since callers check the bytes they read against the number of
    // resources times 1024.
    writeDesign(zPath, nResources, sampleXML(knKiB).substr(0, knKiB));
    return paths[nResources] = zPath;
}

/// The name of the resource that a touch reads and an update changes.
std::string touchedName(int nResources)
{
    // The middle one: 100,000 resources give part50000. Zel and libzip must go for the same
    // resource, so both sides take the name from here.
    return "part" + std::to_string(nResources / 2);
}

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;
using ArchiveEntry = std::unique_ptr<zip_file_t, decltype(&zip_fclose)>;

Archive openArchive(const std::string& zPath, int nFlags)
{
    // The deleter discards: unless zip_close is called, changes are dropped and the file is left
    // as it was.
    Archive pZip(zip_open(zPath.c_str(), nFlags, nullptr), zip_discard);
    require(pZip != nullptr, "libzip cannot open the file");
    return pZip;
}

std::size_t readEntry(zip_t& zip, zip_int64_t nEntry)
{
    const ArchiveEntry pEntry(zip_fopen_index(&zip, nEntry, 0), zip_fclose);
    require(pEntry != nullptr, "libzip cannot open an entry");
    char block[64 * knKiB];
    std::size_t nTotal = 0;
    // An error, -1, ends the loop as the end of the entry does, so the callers check the total.
    for (zip_int64_t nRead; (nRead = zip_fread(pEntry.get(), block, sizeof block)) > 0;)
        nTotal += nRead;
    return nTotal;
}

std::size_t readEveryEntry(const std::string& zPath)
{
    const Archive pZip = openArchive(zPath, ZIP_RDONLY);
    std::size_t nTotal = 0;
    for (zip_int64_t i = 0; i < zip_get_num_entries(pZip.get(), 0); ++i)
        nTotal += readEntry(*pZip, i);
    return nTotal;
}

double loadWithZel(int nResources)
{
    // Fetched before the clock starts, as the first call for a number writes the design.
    const std::string& zPath = designOf(nResources);
    return seconds([&] { require(sumOverResources(zPath, readThrough) == nResources * knKiB, "bytes are missing"); });
}

double touchWithZel(int nResources)
{
    const std::string& zPath = designOf(nResources);
    return seconds([&] {
        const auto pBroker = client::createDesignBroker();
        const auto pPackage = client::loadDesign(*pBroker, zPath);
        const auto pComponent = own(pPackage->findComponentByName(u"frame", u"Assembly"));
        const auto pResource = own(pComponent->findResource(WideString(touchedName(nResources))));
        require(pResource && readThrough(*pResource) == knKiB, "the resource is missing");
    });
}

/// Each round changes the resource of a copy of its own, so that every round starts from the same file.
double updateWithZel(int nResources)
{
    const test::ScratchDirectory directory;
    const std::string zPath = directory / "design.zel";
    test::writeFile(zPath, test::readFile(designOf(nResources)));
    // Loading stays outside the clock, so changing the resource and update() are what is timed;
    // updateWithLibzip likewise opens its archive beforehand.
    const auto pBroker = client::createDesignBroker();
    const auto pPackage = client::loadDesign(*pBroker, zPath);
    const auto pComponent = own(pPackage->findComponentByName(u"frame", u"Assembly"));
    const std::string zChanged(knKiB, 'c');
    return seconds([&] {
        const auto pResource = own(pComponent->findResource(WideString(touchedName(nResources))));
        const auto pWriter = own(pResource->createDataWriter());
        require(pWriter->open() && pWriter->writeAll(zChanged.data(), zChanged.size()) && pWriter->close(),
                "a write failed");
        pPackage->update();
    });
}

/// Makes what lies in the file and in its directory durable, as an update does.
void synchronise(const std::string& zPath)
{
    // The folder is the path up to its last slash. Syncing the file alone does not make its name
    // in the folder durable.
    for (const std::string& zName : {zPath, zPath.substr(0, zPath.rfind('/'))}) {
        const int nDescriptor = ::open(zName.c_str(), O_RDONLY);
        require(nDescriptor >= 0 && ::fsync(nDescriptor) == 0 && ::close(nDescriptor) == 0, "fsync failed");
    }
}

double updateWithLibzip(int nResources)
{
    const test::ScratchDirectory directory;
    const std::string zPath = directory / "bare.zip";
    test::writeFile(zPath, test::readFile(designOf(nResources)));
    Archive pZip = openArchive(zPath, 0);
    // The resource's place in the file: class, component and then resource name, so
    // Assembly/frame.assets/part50000 for 100,000 resources.
    const std::string zEntry = "Assembly/frame.assets/" + touchedName(nResources);
    const std::string zChanged(knKiB, 'c');
    return seconds([&] {
        const zip_int64_t nEntry = zip_name_locate(pZip.get(), zEntry.c_str(), 0);
        // The source points at zChanged without copying it, and zip_close reads it, so the string
        // has to outlive the close.
        zip_source_t* pSource = zip_source_buffer(pZip.get(), zChanged.data(), zChanged.size(), 0);
        require(nEntry >= 0 && zip_file_replace(pZip.get(), nEntry, pSource, 0) == 0, "libzip cannot replace");
        require(zip_close(pZip.get()) == 0, "libzip cannot write the file");
        // A successful zip_close has freed the archive; letting go of the pointer keeps the
        // deleter from freeing it a second time.
        std::ignore = pZip.release();
        synchronise(zPath);
    });
}

/// How many resources the design of the load, touch and update goals holds.
constexpr int knResources = 100'000;

Comparison designLoad()
{
    return compare([] { return loadWithZel(knResources); },
                   [] {
                       const std::string& zPath = designOf(knResources);
                       // Greater, not equal: the entries that describe the design are counted
                       // along with the 102,400,000 bytes of the resources.
                       return seconds(
                           [&] { require(readEveryEntry(zPath) > knResources * knKiB, "entries are missing"); });
                   });
}

Comparison designTouch()
{
    return compare([] { return touchWithZel(knResources); },
                   [] {
                       const std::string zEntry = "Assembly/frame.assets/" + touchedName(knResources);
                       return seconds([&] {
                           const Archive pZip = openArchive(designOf(knResources), ZIP_RDONLY);
                           const zip_int64_t nEntry = zip_name_locate(pZip.get(), zEntry.c_str(), 0);
                           require(nEntry >= 0 && readEntry(*pZip, nEntry) == knKiB, "the entry is missing");
                       });
                   });
}

Comparison designUpdate()
{
    return compare([] { return updateWithZel(knResources); }, [] { return updateWithLibzip(knResources); });
}

/// Zel's own figure at 100,000 resources against that at 10,000.
Comparison growthOf(double (*measure)(int))
{
    return compare([=] { return measure(100'000); }, [=] { return measure(10'000); }, 3);
}

// Read while statics are initialised, before main, as the figure of a process that has done hardly
// any work yet.
const double knMemoryAtStart = memoryFigure("VmRSS:");

/// The peak of a process that does nothing else: what earlier goals left resident is not counted.
double peakMemory(std::size_t nMiB)
{
    const test::ScratchDirectory directory;
    // The size has to be exactly 1 MiB, as the bytes read back are compared with nMiB times that.
    const std::string zBlock = test::noise(knMiB / 2) + sampleXML(knMiB / 2).substr(0, knMiB / 2);
    core::memory::PooledHeap::compact();
    // Writing 5 there sets VmHWM back to what is resident now; the flush makes the write happen
    // here, so that fail() can see it refused.
    require(!(std::ofstream("/proc/self/clear_refs") << "5" << std::flush).fail(), "the peak cannot be reset");
    const double nBefore = memoryFigure("VmRSS:");

    writeDesign(directory / "design.zel", 1, zBlock, nMiB);
    require(sumOverResources(directory / "design.zel", readThrough) == nMiB * knMiB, "bytes are missing");
    // With 10 MiB at the start, 50 before the work and a peak of 90, the rise is 40 and the answer
    // 50 MiB, as if the work had run in a fresh process.
    return knMemoryAtStart + memoryFigure("VmHWM:") - nBefore;
}

Comparison designMemory()
{
    // 64 times the data: memory that stays bounded gives two figures close to each other, while
    // holding the resource whole would add about 1 GiB to the first.
    return compare([] { return peakMemory(1024); }, [] { return peakMemory(16); }, 2);
}

const Goal kDesignGrowth("design_growth", 12, designGrowth);
const Goal kDesignLoad("design_load", 1.25, designLoad);
const Goal kDesignTouch("design_touch", 1.3, designTouch);
const Goal kDesignUpdate("design_update", 1.3, designUpdate);
// growthOf takes an argument, so a lambda wraps it into a function without one, like those of the
// other goals.
const Goal kDesignLoadGrowth("design_load_growth", 12, [] { return growthOf(loadWithZel); });
const Goal kDesignTouchGrowth("design_touch_growth", 12, [] { return growthOf(touchWithZel); });
const Goal kDesignUpdateGrowth("design_update_growth", 12, [] { return growthOf(updateWithZel); });
const Goal kDesignMemory("design_memory", 1.5, designMemory);

} // namespace
} // namespace zel::bench
