#include "fuzz/support/ZipLayout.h"

#include "client/zip/RawZip.h"
#include "support/ScratchDirectory.h"

#include <gtest/gtest.h>

namespace zel::test {
namespace {

using namespace zipLayout;

/// A stored file of two entries, as the mutator meets it.
std::string twoEntries()
{
    const ScratchDirectory directory;
    writeZip(directory / "two.zip", {{"first.txt", "first"}, {"second.txt", "second"}});
    return readFile(directory / "two.zip");
}

TEST(ZipLayout, DirectoryRecordWhoseNameOverrunsTheFileIsNoLayout)
{
    std::string zFile = twoEntries();
    const std::vector<Entry> entries = entriesOf(zFile);
    ASSERT_EQ(entries.size(), 2u);
    // Short enough for the local header, which lies far before the directory record.
    const std::size_t nEnd = zFile.size() - knEndSize;
    setNumber(zFile, entries[1].nCentral + 28, 2, nEnd - knLocalName - entries[1].nLocal);
    EXPECT_TRUE(entriesOf(zFile).empty());
}

TEST(ZipLayout, DamageKeepsEveryEditInsideTheFile)
{
    std::minstd_rand random(1);
    std::string zFile = twoEntries();
    for (int nRound = 0; nRound < 2'000; ++nRound) {
        if (!damage(zFile, random))
            zFile = twoEntries();
    }
    EXPECT_FALSE(zFile.empty());
}

} // namespace
} // namespace zel::test
