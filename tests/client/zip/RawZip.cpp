/*
 * Writes, reads and edits ZIP files through libzip, so a test can hold the library's files against
 * another reader and prepare files the library did not make. Each of those functions opens the
 * archive and closes it again within the call. `directoryOf` does without libzip: it walks the raw
 * bytes back from the end of the file, which gives the offsets a test needs to damage them.
 */
#include "RawZip.h"

#include <gtest/gtest.h>
#include <zip.h>

namespace zel::test {

void writeZip(const std::string& zPath, const Entries& entries)
{
    zip_t* pZip = zip_open(zPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    for (const auto& [zName, zBytes] : entries) {
        // The source only points to the bytes, which its last argument leaves with the caller, so
        // they must live until `zip_close` has written them.
        zip_source_t* pSource = zip_source_buffer(pZip, zBytes.data(), zBytes.size(), 0);
        if (const auto nEntry = zip_file_add(pZip, zName.c_str(), pSource, 0); nEntry >= 0)
            zip_set_file_compression(pZip, static_cast<zip_uint64_t>(nEntry), ZIP_CM_STORE, 0);
        else
            zip_source_free(pSource);
    }
    ASSERT_EQ(zip_close(pZip), 0);
}

Entries readZip(const std::string& zPath)
{
    Entries entries;
    zip_t* pZip = zip_open(zPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, nullptr);
    EXPECT_TRUE(pZip) << zPath;
    for (zip_int64_t nEntry = 0; nEntry < zip_get_num_entries(pZip, 0); ++nEntry) {
        std::string& zBytes = entries[zip_get_name(pZip, nEntry, 0)];
        zip_file_t* pFile = zip_fopen_index(pZip, nEntry, 0);
        char block[16384];
        for (zip_int64_t nRead = 0; (nRead = zip_fread(pFile, block, sizeof block)) > 0;)
            zBytes.append(block, nRead);
        EXPECT_EQ(zip_fclose(pFile), 0);
    }
    zip_discard(pZip);
    return entries;
}

std::vector<DirectoryEntry> directoryOf(const std::string& zFile)
{
    const auto field = [&](std::size_t nAt, int nBytes = 2) {
        std::size_t nValue = 0;
        for (int n = nBytes - 1; n >= 0; --n)
            nValue = nValue << 8 | static_cast<unsigned char>(zFile.at(nAt + n));
        return nValue;
    };
    std::vector<DirectoryEntry> entries;
    // Without a comment the end record is the last 22 bytes: the number of entries lies 12 bytes
    // before the end, the directory's offset 6.
    const std::size_t nEntries = field(zFile.size() - 12);
    for (std::size_t nAt = field(zFile.size() - 6, 4); entries.size() < nEntries;) {
        const std::size_t nNameSize = field(nAt + 28), nLocal = field(nAt + 42, 4);
        // The local header may have an extra field of another length than the directory's, so its
        // own lengths at 26 and 28 lead to the data.
        entries.push_back({zFile.substr(nAt + 46, nNameSize), nAt + 46,
                           nLocal + 30 + field(nLocal + 26) + field(nLocal + 28), field(nAt + 20, 4)});
        nAt += 46 + nNameSize + field(nAt + 30) + field(nAt + 32);
    }
    return entries;
}

void editEntry(const std::string& zPath, const std::string& zName, const std::optional<std::string>& zNewBytes)
{
    zip_t* pZip = zip_open(zPath.c_str(), 0, nullptr);
    ASSERT_TRUE(pZip) << zPath;
    const zip_int64_t nEntry = zip_name_locate(pZip, zName.c_str(), 0);
    ASSERT_GE(nEntry, 0) << zName;
    if (zNewBytes) {
        zip_source_t* pSource = zip_source_buffer(pZip, zNewBytes->data(), zNewBytes->size(), 0);
        EXPECT_EQ(zip_file_replace(pZip, static_cast<zip_uint64_t>(nEntry), pSource, 0), 0);
    } else {
        EXPECT_EQ(zip_delete(pZip, static_cast<zip_uint64_t>(nEntry)), 0);
    }
    EXPECT_EQ(zip_close(pZip), 0);
}

} // namespace zel::test
