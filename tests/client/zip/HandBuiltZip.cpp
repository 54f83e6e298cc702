/*
 * Builds zip files byte by byte for tests, so that a local header or data descriptor can be made
 * to disagree with the directory. Entries are written one after another while their directory
 * records are gathered beside them, and the directory and the end record follow. Values are
 * written as the entry gives them, without a check. The helpers supply matching checksums and raw
 * deflate data.
 */
#include "HandBuiltZip.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace zel::test {
namespace {

// Appends the low nBytes bytes of the value, lowest first: 0x1234 in two bytes becomes 34 12.
// Higher bytes are dropped.
void put(std::string& zOut, std::uint64_t nValue, int nBytes)
{
    for (int n = 0; n < nBytes; ++n, nValue >>= 8)
        zOut += static_cast<char>(nValue & 0xff);
}

} // namespace

HandBuiltEntry storedEntry(std::string zName, std::string zBytes)
{
    // Size and checksum are taken before the bytes are moved into the result.
    const auto nSize = static_cast<std::uint32_t>(zBytes.size());
    const std::uint32_t nChecksum = checksumOf(zBytes);
    return {std::move(zName), std::move(zBytes), nSize, nChecksum};
}

std::string handBuiltZip(const std::vector<HandBuiltEntry>& entries)
{
    std::string zFile;
    std::string zDirectory;
    for (const HandBuiltEntry& entry : entries) {
        const auto nStored = static_cast<std::uint32_t>(entry.zStored.size());
        // Unless the entry overrides them, the local header repeats the checksum, stored size and
        // original size that the directory gives.
        const std::array<std::uint32_t, 3> local =
            entry.local.value_or(std::array{entry.nChecksum, nStored, entry.nSize});
        // Taken before the local header is written, because the directory record must point to its
        // first byte.
        const std::size_t nOffset = zFile.size();
        zFile += std::string("PK\3\4", 4);
        for (const std::uint64_t nField :
             {20u, unsigned(entry.localFlags.value_or(entry.nFlags)), unsigned(entry.nMethod), 0u, 0u})
            put(zFile, nField, 2);
        for (const std::uint32_t nField : local)
            put(zFile, nField, 4);
        put(zFile, entry.zName.size(), 2);
        put(zFile, 0, 2);
        zFile += entry.zName + entry.zStored;
        if (entry.descriptor) {
            zFile += std::string("PK\7\b", 4);
            for (const std::uint32_t nField : *entry.descriptor)
                put(zFile, nField, 4);
        }

        zDirectory += std::string("PK\1\2", 4);
        for (const std::uint64_t nField : {20u, 20u, unsigned(entry.nFlags), unsigned(entry.nMethod), 0u, 0u})
            put(zDirectory, nField, 2);
        for (const std::uint32_t nField : {entry.nChecksum, nStored, entry.nSize})
            put(zDirectory, nField, 4);
        put(zDirectory, entry.zName.size(), 2);
        // Lengths of the extra field and the comment, the disk number and the internal attributes,
        // all zero.
        for (int nField = 0; nField < 4; ++nField)
            put(zDirectory, 0, 2);
        put(zDirectory, 0, 4);
        put(zDirectory, nOffset, 4);
        zDirectory += entry.zName;
    }
    const std::size_t nDirectoryAt = zFile.size();
    zFile += zDirectory + std::string("PK\5\6", 4);
    put(zFile, 0, 4);
    // Written twice, as the format counts the entries on this disk and those in total.
    put(zFile, entries.size(), 2);
    put(zFile, entries.size(), 2);
    put(zFile, zDirectory.size(), 4);
    put(zFile, nDirectoryAt, 4);
    put(zFile, 0, 2);
    return zFile;
}

std::uint32_t checksumOf(std::string_view zBytes)
{
    return static_cast<std::uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(zBytes.data()), zBytes.size()));
}

std::string deflated(std::string_view zBytes, bool bFinished)
{
    z_stream stream{};
    // The negative window size gives raw deflate data without the zlib header and trailer, as zip
    // entries hold it.
    EXPECT_EQ(deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The output must fit in one call. The 16 spare bytes leave room for the marker that a sync
    // flush adds.
    std::string zOut(deflateBound(&stream, zBytes.size()) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zBytes.data()));
    stream.avail_in = static_cast<uInt>(zBytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(zOut.data());
    stream.avail_out = static_cast<uInt>(zOut.size());
    // When bFinished is false, the flush writes out all the input but no final block, so the
    // stream has no proper end.
    EXPECT_EQ(::deflate(&stream, bFinished ? Z_FINISH : Z_SYNC_FLUSH), bFinished ? Z_STREAM_END : Z_OK);
    zOut.resize(stream.total_out);
    deflateEnd(&stream);
    return zOut;
}

} // namespace zel::test
