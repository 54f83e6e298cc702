/*
 * Builds the fixture of one big resource and measures Zel against ISA-L on it. The digits, the
 * saved design and the stored bytes are function-local statics, each made at its first use:
 * digits() feeds writeDesign(), designPath() saves through it, and storedBytes() takes the
 * deflated entry out of that file with libzip. The goals' functions call these fixtures before
 * they start a clock, so that making them is not timed.
 */
#include "BigResource.h"

#include "Goal.h"
#include "support/ScratchDirectory.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <zip.h>

namespace zel::bench::bigResource {
namespace {

constexpr std::size_t knChunk = 64 * 1024;

const std::uint8_t* bytesOf(std::string_view zBytes)
{
    return reinterpret_cast<const std::uint8_t*>(zBytes.data());
}

} // namespace

const std::string& digits()
{
    static const std::string zDigits = [] {
        // A xorshift generator: the same digits in every run, and fast enough not to matter.
        std::string zText(knSize, '0');
        // The state must not start at zero: the three shifts would keep it there and the text
        // would be a single digit repeated.
        std::uint64_t nState = 0x9e3779b97f4a7c15u;
        for (char& c : zText) {
            nState ^= nState << 13;
            nState ^= nState >> 7;
            nState ^= nState << 17;
            c = static_cast<char>('0' + (nState >> 32) % 10);
        }
        return zText;
    }();
    return zDigits;
}

void writeDesign(const std::string& zPath)
{
    const std::string& zDigits = digits();
    const auto pBroker = client::createDesignBroker();
    const auto pDesign = client::createDesign(*pBroker);
    const auto pComponent = own(pDesign->createComponent(kzComponent, kzClass));
    const auto pResource = own(pComponent->createResource(kzResource, u"text/plain", std::ssize(zDigits)));
    const auto pWriter = own(pResource->createDataWriter());
    require(pWriter->open(), "the resource cannot be written");
    // The size divides into 4096 whole blocks; the minimum serves a size that does not.
    for (std::size_t nAt = 0; nAt < zDigits.size(); nAt += knChunk)
        require(pWriter->writeAll(&zDigits[nAt], std::min(knChunk, zDigits.size() - nAt)), "a write failed");
    require(pWriter->close(), "the resource was not stored");
    client::saveDesign(*pDesign, zPath);
}

const std::string& designPath()
{
    // Constructed before the path and so destroyed after it; the folder object lasts to the end of
    // the run.
    static const test::ScratchDirectory directory;
    static const std::string zPath = [] {
        std::string zDesign = directory / "big.zel";
        writeDesign(zDesign);
        return zDesign;
    }();
    return zPath;
}

std::unique_ptr<IDesignResource> findResource(IDesignPackage& design)
{
    const auto pComponent = own(design.findComponentByName(kzComponent, kzClass));
    require(pComponent != nullptr, "the component is missing");
    auto pResource = own(pComponent->findResource(WideString(kzResource)));
    require(pResource != nullptr, "the resource is missing");
    return pResource;
}

std::size_t readThrough(IDesignResource& resource)
{
    const auto pReader = own(resource.createDataReader());
    require(pReader->open(), "the resource cannot be read");
    std::string zBlock(knChunk, '\0');
    std::size_t nTotal = 0;
    while (const std::size_t nRead = pReader->read(zBlock.data(), zBlock.size()))
        nTotal += nRead;
    return nTotal;
}

std::string rawEntry(const std::string& zPath, std::string_view zNameEnd, bool bInflated)
{
    zip_t* pZip = zip_open(zPath.c_str(), ZIP_RDONLY, nullptr);
    require(pZip != nullptr, "libzip cannot open the design");
    zip_int64_t nEntry = -1;
    zip_stat_t status;
    // The first match ends the loop before another stat, so status still describes that entry
    // below. The name digits.pwd does not end with digits and is passed over.
    for (zip_int64_t i = 0; i < zip_get_num_entries(pZip, 0) && nEntry < 0; ++i)
        if (zip_stat_index(pZip, i, 0, &status) == 0 && std::string_view(status.name).ends_with(zNameEnd))
            nEntry = i;
    require(nEntry >= 0, "the entry is missing");
    std::string zBytes(bInflated ? status.size : status.comp_size, '\0');
    zip_file_t* pFile = zip_fopen_index(pZip, nEntry, bInflated ? 0 : ZIP_FL_COMPRESSED);
    // The read must fill the buffer exactly: a short or failed zip_fread answers something other
    // than its size and is refused.
    require(pFile && zip_fread(pFile, zBytes.data(), zBytes.size()) == std::ssize(zBytes), "reading the entry");
    zip_fclose(pFile);
    // Closes the archive without writing anything to it.
    zip_discard(pZip);
    return zBytes;
}

const std::string& storedBytes()
{
    static const std::string zStored = rawEntry(designPath(), kzResource);
    return zStored;
}

std::unique_ptr<isal_zstream> fastestDeflate(std::vector<std::uint8_t>& workspace)
{
    // The stream keeps a pointer into the workspace, so the caller must keep the vector alive and
    // unresized as long as the stream is used.
    workspace.assign(ISAL_DEF_LVL1_DEFAULT, 0);
    auto pStream = std::make_unique<isal_zstream>();
    isal_deflate_init(pStream.get());
    pStream->level = 1;
    pStream->level_buf = workspace.data();
    pStream->level_buf_size = workspace.size();
    // With a sync flush a call hands out all that it was given, ended on a byte boundary, instead
    // of holding some back for the next call.
    pStream->flush = SYNC_FLUSH;
    return pStream;
}

std::string deflateDirectly(std::string_view zPlain, std::uint32_t& nChecksum)
{
    std::vector<std::uint8_t> workspace;
    const auto pStream = fastestDeflate(workspace);

    // An eighth and 1 KiB more than the input, for data that does not shrink and for the bytes
    // that each flush adds: 256 MiB gets 288 MiB and 1 KiB.
    std::string zDeflated(zPlain.size() + zPlain.size() / 8 + 1024, '\0');
    pStream->next_out = reinterpret_cast<std::uint8_t*>(zDeflated.data());
    pStream->avail_out = zDeflated.size();
    nChecksum = 0;
    for (std::size_t nAt = 0; nAt < zPlain.size(); nAt += knChunk) {
        const std::string_view zChunk = zPlain.substr(nAt, knChunk);
        nChecksum = crc32_gzip_refl(nChecksum, bytesOf(zChunk), zChunk.size());
        pStream->next_in = const_cast<std::uint8_t*>(bytesOf(zChunk));
        pStream->avail_in = zChunk.size();
        // With 100,000 bytes the chunk at 0 reaches to 65536, which is less, and the one at 65536
        // reaches to 131072, so the second one closes the stream.
        pStream->end_of_stream = nAt + knChunk >= zPlain.size();
        require(isal_deflate(pStream.get()) == COMP_OK && pStream->avail_in == 0, "ISA-L deflates");
    }
    zDeflated.resize(pStream->total_out);
    return zDeflated;
}

std::size_t inflateDirectly(std::string_view zDeflated, std::uint32_t& nChecksum)
{
    const auto pState = std::make_unique<inflate_state>();
    isal_inflate_init(pState.get());
    std::vector<std::uint8_t> output(knChunk);
    std::size_t nTotal = 0;
    nChecksum = 0;
    // Runs until the final block is done, not until the input is used up, since output can still
    // wait inside the state when the last chunk has been taken.
    for (std::size_t nAt = 0; pState->block_state != ISAL_BLOCK_FINISH;) {
        if (pState->avail_in == 0 && nAt < zDeflated.size()) {
            const std::string_view zChunk = zDeflated.substr(nAt, knChunk);
            pState->next_in = const_cast<std::uint8_t*>(bytesOf(zChunk));
            pState->avail_in = zChunk.size();
            nAt += zChunk.size();
        }
        pState->next_out = output.data();
        pState->avail_out = output.size();
        require(isal_inflate(pState.get()) == ISAL_DECOMP_OK, "ISA-L inflates");
        const std::size_t nProduced = output.size() - pState->avail_out;
        // A turn that gave no output, with no input left and no final block seen, would repeat for
        // ever on truncated data.
        require(nProduced > 0 || pState->avail_in > 0 || nAt < zDeflated.size() ||
                    pState->block_state == ISAL_BLOCK_FINISH,
                "the deflated data ends early");
        nChecksum = crc32_gzip_refl(nChecksum, output.data(), nProduced);
        nTotal += nProduced;
    }
    return nTotal;
}

namespace {

/// Creating the design, writing its resource and saving it, fsync included, against deflating and checksumming the
/// bytes in memory.
Comparison writeAndSave()
{
    const std::string& zDigits = digits();
    const test::ScratchDirectory directory;
    const auto withZel = [&] { writeDesign(directory / "design.zel"); };
    const auto directly = [&] {
        std::uint32_t nChecksum = 0;
        require(deflateDirectly(zDigits, nChecksum).size() < zDigits.size(), "ISA-L deflates");
    };
    return compare([&] { return seconds(withZel); }, [&] { return seconds(directly); }, 3);
}

/// Loading the design and reading the resource through, against inflating and checksumming its stored bytes.
Comparison loadAndRead()
{
    const std::string& zPath = designPath();
    const std::string& zStored = storedBytes();
    const auto withZel = [&] {
        const auto pBroker = client::createDesignBroker();
        const auto pDesign = client::loadDesign(*pBroker, zPath);
        require(readThrough(*findResource(*pDesign)) == knSize, "bytes are missing");
    };
    const auto directly = [&] {
        std::uint32_t nChecksum = 0;
        require(inflateDirectly(zStored, nChecksum) == knSize, "bytes are missing");
    };
    return compare([&] { return seconds(withZel); }, [&] { return seconds(directly); }, 3);
}

// Each goal is given the function, not a result, so passing it builds nothing of the fixture.
const Goal kWriteAndSave("big_write_save", 1.2, writeAndSave);
const Goal kLoadAndRead("big_load_read", 1.3, loadAndRead);

} // namespace
} // namespace zel::bench::bigResource
