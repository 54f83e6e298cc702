/*
 * Saves a small zip file through a file access that can fail, or kill the process, at a chosen
 * call, and checks that the path then holds the whole old file or the whole new one. The fixture
 * writes a file of two parts, remembers its bytes and leaves spRoot as a fresh root that goes
 * through spAccess. A test opens zPath on that root, changes a part and calls update(), often in a
 * loop that lets one more call succeed per round. Other tests cover leftover temporary files, open
 * readers, concurrent saves, links, permissions and damaged parts.
 */
#include "RawZip.h"
#include "support/Bytes.h"
#include "support/FailingAccess.h"
#include "support/Reports.h"
#include "support/ZipFixture.h"

#include <csignal>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zel::test {
namespace {

namespace fs = std::filesystem;
using client::ZipRoot;

class ZipSaveTest : public ZipFixture {
protected:
    // The file is written with the root that ZipFixture supplies. Its bytes are recorded before
    // spRoot is replaced, so the tests begin with a root that has no file open yet.
    ZipSaveTest()
    {
        // The relationship lets a test reach this part by type instead of by name, which adds the
        // relationship lookup to the reads that can fail.
        spRoot->addRelationship(addPart(*spRoot, u"/kept", zKept), u"urn:test");
        addPart(*spRoot, u"/edited", "old");
        spRoot->save(zPath);
        zOldFile = readFile(zPath);
        spRoot = ZipRoot::create(spAccess);
    }

    // Compares the bytes and counts the directory's entries, where a count of 1 means that zPath
    // stands alone.
    void expectUntouched() const
    {
        EXPECT_TRUE(readFile(zPath) == zOldFile);
        EXPECT_EQ(std::distance(fs::directory_iterator(directory.path()), {}), 1) << "a temporary file was left";
    }

    /// Saves in a child process that is killed at the chosen call. False when the save ended before that.
    bool isKilledWhileSaving(long nCall)
    {
        // The child works on its own copy of spRoot, so the parent's root keeps its unsaved change
        // and can be forked again for the next call number.
        const pid_t nChild = ::fork();
        if (nChild == 0) {
            spAccess->nUntilFailure = nCall;
            spAccess->bKills = true;
            // _Exit skips destructors, so the child does not clean up the fixture that the parent
            // still uses. An exception becomes exit code 1, which the status check below rejects.
            std::_Exit(throws<Exception>([&] { spRoot->update(); }) ? 1 : 0);
        }
        int nStatus = 0;
        EXPECT_EQ(::waitpid(nChild, &nStatus, 0), nChild);
        EXPECT_TRUE(nStatus == 0 || (WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGKILL)) << nStatus;
        return WIFSIGNALED(nStatus);
    }

    // Large enough for the system to copy it.
    const std::string zKept = noise(1'100'000);
    const SharedPtr<FailingAccess> spAccess = makeShared<FailingAccess>();
    std::string zOldFile;
};

TEST_F(ZipSaveTest, WhicheverCallFailsTheOldFileIsIntactAndTheNextSaveWorks)
{
    const std::string zNew = noise(400'000, 2);
    spRoot->openFile(zPath);
    writePart(spRoot->part(u"/edited"), zNew);

    // The text still describes the previous round when the condition is tested. A failure after
    // the rename therefore ends the loop before expectUntouched() could compare the replaced file
    // with the old one.
    for (long nCall = 0; !spAccess->zCommitCalls.ends_with("rename sync "); ++nCall) {
        expectUntouched();
        spAccess->nUntilFailure = nCall;
        // Without this the calls of several rounds would run together, and the exact comparison
        // after the loop could not hold.
        spAccess->zCommitCalls.clear();
        ASSERT_TRUE(throws<IOException>([&] { spRoot->update(); }, "Input/output error")) << nCall;
    }

    // The last call, which makes the new name durable, is the only one that fails after the file was replaced.
    EXPECT_EQ(spAccess->zCommitCalls, "sync rename sync ");
    // The same root saves again after all those failures, so the change to /edited must have
    // stayed pending in it.
    spRoot->update();
    spRoot = openRoot(zPath);
    EXPECT_TRUE(readPart(spRoot->part(u"/edited")) == zNew && readPart(spRoot->part(u"/kept")) == zKept);
}

TEST_F(ZipSaveTest, WhereverASaveIsKilledTheFileIsTheOldOneOrTheNew)
{
    const std::string zNew = noise(400'000, 2);
    spRoot->openFile(zPath);
    writePart(spRoot->part(u"/edited"), zNew);

    long nKills = 0;
    long nOldFiles = 0;
    // nKills is both the call to be killed at and the number of kills so far. The loop ends with
    // the first child that completes its save.
    for (; isKilledWhileSaving(nKills); ++nKills) {
        const bool bOld = readFile(zPath) == zOldFile;
        nOldFiles += bOld;
        const auto spFound = openRoot(zPath);
        ASSERT_TRUE(readPart(spFound->part(u"/kept")) == zKept) << nKills;
        // The content of /edited must agree with the bytes: an unchanged file has "old", and a
        // changed one must already have all of zNew.
        ASSERT_TRUE(readPart(spFound->part(u"/edited")) == (bOld ? "old" : zNew)) << nKills;
    }

    // Only the last call comes after the rename.
    EXPECT_GT(nOldFiles, 0);
    // With 12 kills, at calls 0 to 11, 11 would have to show the old file and one the new.
    EXPECT_EQ(nOldFiles, nKills - 1);
    // What the killed saves left beside the file, the next save takes away.
    EXPECT_EQ(std::distance(fs::directory_iterator(directory.path()), {}), 1);
}

TEST_F(ZipSaveTest, ASaveTakesAwayOnlyWhatGoneSavesLeft)
{
    // A save that is killed before it renames its file leaves it empty, under its starting name.
    const std::string zLeft = directory / ".0b8e4c7a-1f2d-4e5a-9c3b-6d7e8f901234.tmp";
    const std::string zLeftStarting = directory / ".1c9f5d8b-2a3e-4f6b-8d4c-7e8f9a012345.new";
    // Named just like zLeft, so that only the lock taken below tells the two apart.
    const std::string zHeld = directory / ".5a6b7c8d-9e0f-4a1b-8c2d-3e4f5a6b7c8d.tmp";
    const std::string zOther = directory / ".other.tmp";
    // Has the form of a starting name but goes on after it, so a match on the beginning alone
    // would wrongly remove it.
    const std::string zOtherStarting = directory / ".5a6b7c8d-9e0f-4a1b-8c2d-3e4f5a6b7c8d.new.txt";
    for (const std::string& zFile : {zLeft, zHeld, zOther, zOtherStarting})
        writeFile(zFile, "partial");
    writeFile(zLeftStarting, "");
    // A flock belongs to the open file, so it also conflicts with another open of the same file in
    // this process. The descriptor must stay open until update() has returned, because closing it
    // gives up the lock.
    const int nHeld = ::open(zHeld.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(nHeld, LOCK_EX), 0);

    spRoot->openFile(zPath);
    spRoot->update();
    ::close(nHeld);
    EXPECT_FALSE(fs::exists(zLeft) || fs::exists(zLeftStarting));
    EXPECT_TRUE(fs::exists(zHeld) && fs::exists(zOther) && fs::exists(zOtherStarting));
}

TEST_F(ZipSaveTest, WhicheverReadFailsItIsReportedAndCanBeTriedAgain)
{
    // Serves both the first try and the repeat. If opening failed there is no back end and the
    // file is opened again; if a later read failed, the open root is kept and only the read is
    // repeated.
    const auto load = [&] {
        if (!spRoot->backEnd())
            spRoot->openFile(zPath);
        EXPECT_TRUE(readPart(spRoot->part(spRoot->firstRelationship(u"urn:test")->target())) == zKept);
    };
    load();
    // Reads the counter as one that starts at -1 and drops by one per call: a value of -11 gives
    // 10 calls.
    const long nCalls = -1 - spAccess->nUntilFailure;

    for (long nCall = 0; nCall < nCalls; ++nCall) {
        // A new root makes the round start with opening the file, so that call number nCall falls
        // at the same place as in the counted run.
        spRoot = ZipRoot::create(spAccess);
        spAccess->nUntilFailure = nCall;
        EXPECT_TRUE(throws<IOException>(load, "Input/output error")) << nCall;
        // Runs on the root that has just failed, which must not have kept anything half read.
        load();
    }
}

TEST_F(ZipSaveTest, APartThatIsNotWholeFailsTheSave)
{
    spRoot->openFile(zPath);
    const auto spPart = spRoot->part(u"/edited");
    ASSERT_TRUE(spPart->prepareForWrite());
    {
        // The limit is far below the 1,100,000 bytes of zKept, so the part cannot be written
        // whole.
        const FileSizeLimit fullDisk(10'000);
        const auto spWriter = spPart->dataSource()->writer();
        EXPECT_TRUE(throws<IOException>([&] { spRoot->update(); }, "/edited is open for writing"));
        // Either call may be the one to report the failure, since bytes can wait in a buffer until
        // close().
        EXPECT_FALSE(spWriter->writeAll(zKept.data(), zKept.size()) && spWriter->close());
    }
    // The limit and the writer have both ended here, yet the save is still refused, because what
    // the part holds was cut short.
    EXPECT_TRUE(throws<IOException>([&] { spRoot->update(); }, "/edited"));
    expectUntouched();
}

TEST_F(ZipSaveTest, ReadersCarryOnAcrossSavesInPlace)
{
    spRoot->openFile(zPath);
    const auto spReader = spRoot->part(u"/kept")->dataSource()->reader();
    spReader->seek(100, eFromStart);
    // The second round saves over a file that the first has already replaced, while the reader
    // still depends on the one it was opened on.
    for (const char* zBytes : {"first", "second"}) {
        writePart(spRoot->part(u"/edited"), zBytes);
        spRoot->update();
        EXPECT_EQ(readPart(openRoot(zPath)->part(u"/edited")), zBytes);
    }
    // The reader was moved to byte 100 before the saves and must go on from there with the old
    // content.
    EXPECT_TRUE(core::io::readToEnd(*spReader) == zKept.substr(100));
}

TEST_F(ZipSaveTest, WhoeverOpensDuringASaveFindsAWholeFile)
{
    // The threads are joined when this vector is destroyed at the end of the test, while zPath and
    // zKept still exist.
    std::vector<std::jthread> threads;
    for (int nThread = 0; nThread < 4; ++nThread)
        threads.emplace_back([&] {
            for (int i = 0; i < 5; ++i) {
                // The threads share the path but no root, so what is tested is the replacement of
                // the file and not the use of one root by several threads.
                const auto spOwn = openRoot(zPath);
                EXPECT_TRUE(readPart(spOwn->part(u"/kept")) == zKept);
                spOwn->update();
            }
        });
}

TEST_F(ZipSaveTest, UpdateNeedsAFileThatIsOpenForWriting)
{
    EXPECT_TRUE(throws<IllegalStateException>([&] { newRoot()->update(); }, "no file"));
    spRoot->openFile(zPath, ZipRoot::eReadOnly);
    EXPECT_TRUE(throws<IllegalStateException>([&] { spRoot->update(); }, "not open for writing"));
    EXPECT_TRUE(spRoot->reOpenForWriting());
    spRoot->update();
    EXPECT_TRUE(spRoot->reOpenForReading() && !spRoot->isOpenForWriting());
}

TEST_F(ZipSaveTest, SavingKeepsLinksAndPermissionsAndReplacesOnlyFiles)
{
    constexpr fs::perms kPermissions = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(zPath, kPermissions);
    fs::create_symlink(zPath, directory / "link");
    // Saves an empty root through the link. The empty part list below then proves that the link's
    // target was replaced.
    newRoot()->save(directory / "link");

    EXPECT_TRUE(fs::is_symlink(directory / "link"));
    EXPECT_EQ(fs::status(zPath).permissions(), kPermissions);
    EXPECT_TRUE(openRoot(zPath)->partList(true).empty());
    EXPECT_TRUE(throws<IOException>([&] { newRoot()->save(directory.path()); }, "not a regular file"));
    EXPECT_TRUE(throws<IOException>([&] { newRoot()->save(directory / "missing/file"); }, "No such file"));
}

TEST_F(ZipSaveTest, SavingThroughADanglingLinkMakesItsTarget)
{
    fs::create_directory(directory / "sub");
    // A relative target counts from the directory that holds the link, not from the working
    // directory. The target file does not exist yet.
    fs::create_symlink("sub/target.zel", directory / "link");
    fs::create_symlink(directory / "link", directory / "link to link");
    spRoot = newRoot();
    addPart(*spRoot, u"/new", "new");
    spRoot->save(directory / "link to link");

    EXPECT_TRUE(fs::is_symlink(directory / "link") && fs::is_symlink(directory / "link to link"));
    EXPECT_EQ(readPart(openRoot(directory / "link")->part(u"/new")), "new");

    // A link to itself can never be resolved, so the save must report it and leave the link in
    // place.
    fs::create_symlink("loop", directory / "loop");
    EXPECT_TRUE(throws<IOException>([&] { spRoot->save(directory / "loop"); }, "symbolic links"));
    EXPECT_TRUE(fs::is_symlink(directory / "loop"));
}

TEST_F(ZipSaveTest, ADamagedStoredPartKeepsItsChecksumWhicheverCallOfAnUpdateFails)
{
    const std::string zBytes = noise(300'000, 3);
    {
        const auto spMade = openRoot(zPath);
        // Stored without compression, the part can take a changed byte that no decompressor would
        // notice, so only the checksum reveals it.
        addPart(*spMade, u"/damaged", zBytes)->compressionMode(0);
        spMade->update();
    }
    std::string zFile = readFile(zPath);
    // Flips the lowest bit of one byte inside the 300,000 bytes of the part and leaves the
    // checksum in the file as it was.
    for (const DirectoryEntry& entry : directoryOf(zFile))
        if (entry.zName == "damaged")
            zFile[entry.nDataAt + 200'000] ^= 1;
    // The damaged file becomes the old file that expectUntouched() compares with.
    writeFile(zPath, zOldFile = zFile);

    spRoot->openFile(zPath);
    writePart(spRoot->part(u"/edited"), "new");
    for (long nCall = 0; !spAccess->zCommitCalls.ends_with("rename sync "); ++nCall) {
        expectUntouched();
        spAccess->nUntilFailure = nCall;
        spAccess->zCommitCalls.clear();
        ASSERT_TRUE(throws<IOException>([&] { spRoot->update(); }, "Input/output error")) << nCall;
    }
    spRoot->update();
    spRoot = openRoot(zPath);
    EXPECT_EQ(readPart(spRoot->part(u"/edited")), "new");
    // Had the save worked out a new checksum while copying the part, the damage would now pass as
    // good data.
    EXPECT_TRUE(throws<IOException>([&] { readPart(spRoot->part(u"/damaged")); }, "CRC error"));
}

} // namespace
} // namespace zel::test
