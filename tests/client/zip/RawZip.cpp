#include "RawZip.h"

#include <gtest/gtest.h>
#include <zip.h>

namespace zel::test {

void writeZip(const std::string& zPath, const Entries& entries)
{
    zip_t* pZip = zip_open(zPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    for (const auto& [zName, zBytes] : entries) {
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

} // namespace zel::test
