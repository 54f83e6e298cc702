/*
 * Writes a ZIP file through libzip from entries that ISA-L has deflated beforehand. Each such
 * entry becomes a Deflated in memory, and readDeflated serves it to libzip as a source that calls
 * itself compressed. libzip reads its sources in zip_close, so the entries and the deflated
 * results have to live until then. Last, the file and its directory are synced.
 */
#include "BareZip.h"

#include "Goal.h"

#include <algorithm>
#include <cstdint>

#include <fcntl.h>
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <unistd.h>
#include <zip.h>

namespace zel::bench {
namespace {

// The size and checksum are those of the plain bytes, which ZIP records beside the deflated ones;
// the offset is how far libzip has read.
struct Deflated {
    std::string zBytes;
    zip_uint64_t nSize;
    zip_uint32_t nChecksum;
    zip_uint64_t nOffset = 0;
};

Deflated deflateEntry(const std::string& zBytes, std::vector<std::uint8_t>& workspace)
{
    isal_zstream stream;
    isal_deflate_init(&stream);
    stream.level = 1;
    stream.level_buf = workspace.data();
    stream.level_buf_size = workspace.size();
    stream.end_of_stream = 1;
    // The extra 1024 bytes leave room for data that does not shrink and for an empty entry, which
    // still yields a deflate block.
    Deflated deflated{std::string(zBytes.size() + 1024, '\0'), zBytes.size(),
                      crc32_gzip_refl(0, reinterpret_cast<const std::uint8_t*>(zBytes.data()), zBytes.size())};
    stream.next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(zBytes.data()));
    stream.avail_in = zBytes.size();
    stream.next_out = reinterpret_cast<std::uint8_t*>(deflated.zBytes.data());
    stream.avail_out = deflated.zBytes.size();
    // One call has to finish the stream, as there is no loop to hand over more room.
    require(isal_deflate(&stream) == COMP_OK && stream.avail_in == 0 && stream.internal_state.state == ZSTATE_END,
            "ISA-L deflates");
    deflated.zBytes.resize(stream.total_out);
    return deflated;
}

/// A source that tells libzip its bytes are deflated already, so that it copies them.
zip_int64_t readDeflated(void* pState, void* pData, zip_uint64_t nLength, zip_source_cmd_t eCommand)
{
    auto& deflated = *static_cast<Deflated*>(pState);
    switch (eCommand) {
    case ZIP_SOURCE_OPEN:
        deflated.nOffset = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // With 100 bytes held and 64 asked for each time, the reads answer 64, 36 and then 0,
        // which libzip takes as the end.
        const zip_uint64_t nRead = std::min<zip_uint64_t>(nLength, deflated.zBytes.size() - deflated.nOffset);
        std::copy_n(deflated.zBytes.data() + deflated.nOffset, nRead, static_cast<char*>(pData));
        deflated.nOffset += nRead;
        return static_cast<zip_int64_t>(nRead);
    }
    case ZIP_SOURCE_STAT: {
        auto& stat = *static_cast<zip_stat_t*>(pData);
        zip_stat_init(&stat);
        stat.valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
        stat.size = deflated.nSize;
        stat.comp_size = deflated.zBytes.size();
        stat.comp_method = ZIP_CM_DEFLATE;
        stat.crc = deflated.nChecksum;
        return sizeof stat;
    }
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    // Nothing to release: the Deflated belongs to the vector in saveWithLibzip.
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    default:
        return -1;
    }
}

void synchronise(const std::string& zPath)
{
    const int nDescriptor = ::open(zPath.c_str(), O_RDONLY);
    require(nDescriptor >= 0 && ::fsync(nDescriptor) == 0 && ::close(nDescriptor) == 0, "the file reaches the disk");
}

} // namespace

void saveWithLibzip(const std::string& zPath, const std::vector<ZipEntry>& entries)
{
    std::vector<std::uint8_t> workspace(ISAL_DEF_LVL1_DEFAULT);
    std::vector<Deflated> deflated;
    // Each source keeps the address of its element, so the vector must not reallocate while
    // entries are added.
    deflated.reserve(entries.size());
    zip_t* pZip = zip_open(zPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    require(pZip != nullptr, "libzip cannot create the file");
    for (const auto& [zName, zBytes, bDeflate] : entries) {
        zip_source_t* pSource =
            bDeflate ? zip_source_function(pZip, readDeflated, &deflated.emplace_back(deflateEntry(zBytes, workspace)))
                     : zip_source_buffer(pZip, zBytes.data(), zBytes.size(), 0);
        const zip_int64_t nIndex = zip_file_add(pZip, zName.c_str(), pSource, 0);
        require(nIndex >= 0 && (bDeflate || zip_set_file_compression(pZip, nIndex, ZIP_CM_STORE, 0) == 0),
                "libzip adds the entry");
    }
    require(zip_close(pZip) == 0, "writing the entries");
    synchronise(zPath);
    // A new file's name is durable once its folder is synced too: /tmp/a/b.zip gives /tmp/a.
    synchronise(zPath.substr(0, zPath.rfind('/')));
}

} // namespace zel::bench
