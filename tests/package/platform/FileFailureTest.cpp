/*
 * Makes file access fail at one call after another while a package is loaded, edited and updated,
 * and checks that each failure is reported and can be recovered from. The loop restores the file,
 * sets the call that is to fail and runs editAndUpdate(), which is then run again to finish the
 * work. It ends with the first pass in which no failure was reached.
 */
#include "PlatformFixture.h"
#include "support/Bytes.h"
#include "support/FailingAccess.h"

#include <filesystem>

namespace zel::test {
namespace {

using enum Reports::teKind;

class PlatformFileFailure : public PlatformFixture {
protected:
    PlatformFileFailure()
    {
        addResource(*addAsset(*addAsset(*spPackage, u"a"), u"b"), u"r", u"r.bin", zBytes);
        addAsset(*spPackage, u"gone");
        EXPECT_TRUE(spPackage->save(spLocator));
        zOldFile = readFile(zPath);
    }

    bool loadThroughAccess() { return load({Semantics::eReadWrite, 0}, {.spFileAccess = spAccess}); }

    /// Takes up where the call before has failed. Only a stream throws.
    bool editAndUpdate()
    {
        SharedPtr<IDataAsset> spAsset;
        SharedPtr<IDataResource> spResource;
        SharedPtr<IDataStream> spStream;
        // The chain stops at the first step that fails, and a second call reuses the package if
        // one was loaded. The removal is remembered in bRemoved because it is the one edit that
        // cannot be repeated: the asset would no longer be there to remove.
        return (spPackage || loadThroughAccess()) && (bRemoved = bRemoved || spPackage->removeAsset(u"gone")) &&
               spPackage->openAsset(spAsset, u"a", u"b") && setString(containerOf(*spAsset), u"author", u"me") &&
               spAsset->resource(spResource, u"r") && spResource->stream(spStream) && spStream->open() &&
               spStream->writeAll("new", 3) && spStream->close() && spPackage->update();
    }

    const std::string zBytes = noise(100'000);
    const SharedPtr<FailingAccess> spAccess = makeShared<FailingAccess>();
    std::string zOldFile;
    bool bRemoved = false;
};

TEST_F(PlatformFileFailure, WhicheverCallFailsIsReportedAndNothingIsLost)
{
    for (long nCall = 0;; ++nCall) {
        SCOPED_TRACE(nCall);
        spPackage.reset();
        writeFile(zPath, zOldFile);
        reports.clear();
        bRemoved = false;
        spAccess->zCommitCalls.clear();
        spAccess->nUntilFailure = nCall;

        const bool bDone = editAndUpdate();
        // A count that has not gone below zero means the work finished before the failure was due,
        // so each call has had its turn. Requiring nCall > 10 keeps the loop from passing when
        // hardly any call goes through the failing access.
        if (spAccess->nUntilFailure >= 0) {
            EXPECT_TRUE(bDone && nCall > 10);
            break;
        }
        ASSERT_FALSE(bDone || reports.all().empty());
        // The file must still hold its old bytes unless the commit had already got as far as the
        // rename and the sync after it.
        EXPECT_TRUE(readFile(zPath) == zOldFile || spAccess->zCommitCalls.ends_with("rename sync "));
        // One entry in the directory means that only the package file is there and no temporary
        // file was left behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()), {}), 1);

        // The final load() goes without the failing access, so the checks below see what really
        // reached the file.
        ASSERT_TRUE(editAndUpdate() && load());
        EXPECT_EQ(assetPaths(*spPackage), Names{"/a"});
        const SharedPtr<IAsset> spEdited = subAsset(*subAsset(*spPackage, u"a"), u"b");
        EXPECT_EQ(getString(containerOf(*spEdited), u"author"), u"me");
        EXPECT_TRUE(bytesOf(*spEdited, u"r") == "new" + zBytes.substr(3));
    }
}

} // namespace
} // namespace zel::test
