/*
 * Tests the read and write streams and the temporary files of the core. Read streams are compared
 * with a plain memory stream under random reads and seeks. The TempFile tests fork children that
 * exit or are killed, then look into a temporary directory of their own to see which files
 * remained. Limits on file size and on descriptors make the system calls fail on purpose.
 */
#include "support/Bytes.h"
#include "support/Reports.h"
#include "support/ScratchDirectory.h"

#include <veltrix/core/io/CachedDataReadStream.h>
#include <veltrix/core/io/DynamicBufferDataWriteStream.h>
#include <veltrix/core/io/FixedBufferDataReadStream.h>
#include <veltrix/core/io/TempFile.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zel::test {
namespace {

using namespace core::io;
namespace fs = std::filesystem;

// Cuts the result to the number of bytes read, so a short read shows as a shorter string.
std::string take(IDataReader& reader, std::size_t nBytes)
{
    std::string zBytes(nBytes, '\0');
    zBytes.resize(reader.read(zBytes.data(), nBytes));
    return zBytes;
}

/// Random reads and seeks, past both ends too, must give what they give on plain memory.
void expectReadsLikeMemory(IDataReadStream& stream, std::string_view zBytes)
{
    FixedBufferDataReadStream model(zBytes);
    std::mt19937 random(7);
    ASSERT_TRUE(stream.open());
    for (int i = 0; i < 5000; ++i) {
        const std::size_t nBytes = random() % 40;
        // Gives offsets from -120 to 119, enough to pass both ends of 100 bytes. The cast must
        // come before the subtraction, because the random number is unsigned and would wrap around
        // below zero.
        const std::int64_t nOffset = static_cast<std::int64_t>(random() % 240) - 120;
        const auto eOrigin = static_cast<teOrigin>(random() % 3);
        // Holds the largest read, as nBytes is at most 39.
        char buffer[40];
        switch (random() % 3) {
        case 0:
            ASSERT_EQ(take(stream, nBytes), take(model, nBytes));
            break;
        case 1:
            ASSERT_EQ(stream.readAll(buffer, nBytes), model.readAll(buffer, nBytes));
            break;
        default:
            ASSERT_EQ(stream.seek(nOffset, eOrigin), model.seek(nOffset, eOrigin));
        }
        ASSERT_EQ(stream.hasMore(), model.hasMore());
    }
}

std::ptrdiff_t openDescriptors()
{
    // The iterator's own descriptor is counted too, so only a comparison of two results means
    // anything.
    return std::distance(fs::directory_iterator("/proc/self/fd"), {});
}

/// For its lifetime this process can open nothing more.
class NoDescriptorsLeft {
public:
    NoDescriptorsLeft()
    {
        ::getrlimit(RLIMIT_NOFILE, &_before);
        // Lowers only the soft limit. The hard limit stays, so the destructor may raise the soft
        // one again, and descriptors that are already open go on working.
        const rlimit none{0, _before.rlim_max};
        ::setrlimit(RLIMIT_NOFILE, &none);
    }
    // A copy would lift the limit at its own end, while the original still relies on it.
    NoDescriptorsLeft(const NoDescriptorsLeft&) = delete;
    NoDescriptorsLeft& operator=(const NoDescriptorsLeft&) = delete;
    ~NoDescriptorsLeft() { ::setrlimit(RLIMIT_NOFILE, &_before); }

private:
    rlimit _before{};
};

/// A process that has ended.
pid_t goneProcess()
{
    // Waiting for the child also removes its entry from the process table, so the number returned
    // no longer names even a zombie.
    const pid_t nChild = ::fork();
    if (nChild == 0)
        std::_Exit(0);
    ::waitpid(nChild, nullptr, 0);
    return nChild;
}

} // namespace

TEST(FixedBufferDataReadStream, SeeksStopAtTheEnds)
{
    FixedBufferDataReadStream stream("0123456789");
    EXPECT_EQ(stream.seek(-5, eFromStart), 0);
    EXPECT_EQ(stream.seek(20, eFromStart), 10);
    // The position is 10 already, so simply adding the offset would overflow.
    EXPECT_EQ(stream.seek(INT64_MAX, eFromCurrent), 10);
    EXPECT_EQ(stream.seek(-3, eFromEnd), 7);
    char buffer[4];
    // Only three bytes are left after position 7. The failed call must not use them up, as the
    // next read still gets "789".
    EXPECT_FALSE(stream.readAll(buffer, 4));
    EXPECT_EQ(take(stream, 4), "789");
}

TEST(DynamicBufferDataWriteStream, GrowsAndEndsAtItsPosition)
{
    const std::string zBytes = noise(3000);
    DynamicBufferDataWriteStream stream;
    stream.open();
    EXPECT_TRUE(stream.writeAll(zBytes.data(), zBytes.size()));
    // The expected 14,048 is 1024 plus twice the 3000 bytes written, and all of that doubled.
    EXPECT_EQ(stream.capacity(), (1024u + 6000) * 2);
    EXPECT_EQ(stream.content(), zBytes);
    // The content ends at the position, so moving back to 5 also drops what lies behind it.
    stream.seek(5, eFromStart);
    EXPECT_EQ(stream.content(), zBytes.substr(0, 5));
}

TEST(DynamicBufferDataWriteStream, BytesNeverWrittenReadAsZero)
{
    // nLength is the offset at which the z lands: 100 as asked, but 1024 both for the far target
    // 5000 and for -1.
    for (const auto& [nTarget, nLength] : {std::pair{100, 100}, {5000, 1024}, {-1, 1024}}) {
        DynamicBufferDataWriteStream stream;
        stream.write("ab", 2);
        stream.seek(nTarget, eFromStart);
        stream.write("z", 1);
        EXPECT_EQ(stream.content(), "ab" + std::string(nLength - 2, '\0') + "z");
    }
}

TEST(CachedDataReadStream, ReadsItsSourceInBlocksAndSeeksInsideOneWithoutIt)
{
    // Records the size of each read and the number of seeks that get through the cache to the
    // source.
    struct CountingSource : FixedBufferDataReadStream {
        using FixedBufferDataReadStream::FixedBufferDataReadStream;
        std::size_t read(void* pBuffer, std::size_t nBytes) override
        {
            reads.push_back(nBytes);
            return FixedBufferDataReadStream::read(pBuffer, nBytes);
        }
        std::int64_t seek(std::int64_t nOffset, teOrigin eOrigin) override
        {
            ++nSeeks;
            return FixedBufferDataReadStream::seek(nOffset, eOrigin);
        }
        std::vector<std::size_t> reads;
        int nSeeks = 0;
    };
    const std::string zBytes = noise(100);
    auto pSource = std::make_unique<CountingSource>(zBytes);
    // Taken before the move. The cached stream owns the source from then on, so the reference is
    // good for as long as that stream lives.
    const CountingSource& source = *pSource;
    CachedDataReadStream cached(std::move(pSource), 16);
    ASSERT_TRUE(cached.open());

    EXPECT_EQ(take(cached, 3), zBytes.substr(0, 3));
    EXPECT_EQ(take(cached, 3), zBytes.substr(3, 3));
    // Goes back inside the 16 bytes already fetched, so the source must see no seek.
    EXPECT_EQ(cached.seek(1, eFromStart), 1);
    EXPECT_EQ(take(cached, 2), zBytes.substr(1, 2));
    EXPECT_EQ(source.nSeeks, 0);

    // What is left in the cache comes first, then the rest straight from the source.
    EXPECT_EQ(take(cached, 40), zBytes.substr(3, 40));
    // The first read fetched a block of 16. At position 3 the cache still has 13 bytes, so 40 - 13
    // = 27 are asked of the source directly.
    EXPECT_EQ(source.reads, (std::vector<std::size_t>{16, 27}));
}

TEST(ReadStreams, CachedAndFileStreamsReadLikeMemory)
{
    const std::string zBytes = noise(100);
    // Covers no cache at all, a cache of one byte, one smaller than the 100 bytes and one larger
    // than all of them.
    for (const std::size_t nCacheSize : {0, 1, 16, 1000}) {
        CachedDataReadStream cached(std::make_unique<FixedBufferDataReadStream>(zBytes), nCacheSize);
        expectReadsLikeMemory(cached, zBytes);
    }

    const ScratchDirectory directory;
    writeFile(directory / "file", zBytes);
    FileDataReadStream file(directory / "file");
    expectReadsLikeMemory(file, zBytes);
}

TEST(FileDataReadStream, OpensOnlyRegularFiles)
{
    const ScratchDirectory directory;
    // A plain open of a pipe for reading waits for a writer, so a stream that did not guard
    // against this would hang here.
    ASSERT_EQ(::mkfifo((directory / "pipe").c_str(), 0600), 0);
    for (const std::string& zPath : {directory / "pipe", directory / "missing", directory.path(), {"/dev/zero"}})
        EXPECT_FALSE(FileDataReadStream(zPath).open()) << zPath;
}

TEST(FileDataReadStream, AFileThatShrinksIsAFailureAndNoEarlyEnd)
{
    const ScratchDirectory directory;
    writeFile(directory / "file", noise(100));
    FileDataReadStream file(directory / "file");
    ASSERT_TRUE(file.open());
    // The file was 100 bytes long when it was opened. Reaching its end at byte 50 must not look
    // like a complete read.
    fs::resize_file(directory / "file", 50);
    EXPECT_THROW(readToEnd(file), IOException);
}

TEST(TempFile, IsPrivateHoldsNoDescriptorAndGoesWithItsObject)
{
    // The process holds one descriptor for its folder of temporary files.
    const auto pFirst = TempFile::Create();
    // Counted after the first file was made, so the descriptor for the folder is already included
    // and the second file must add none.
    const std::ptrdiff_t nDescriptors = openDescriptors();
    auto pFile = TempFile::Create();
    const std::string zPath = pFile->path();
    pFile->outputStream()->write("abcd", 4);

    EXPECT_EQ(fs::status(zPath).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(openDescriptors(), nDescriptors);
    const auto pReader = pFile->inputStream();
    EXPECT_EQ(take(*pReader, 2), "ab");
    // A new input stream starts at the beginning with a position of its own, so pReader still goes
    // on with "cd".
    EXPECT_EQ(take(*pFile->inputStream(), 9), "abcd");
    EXPECT_EQ(take(*pReader, 2), "cd");

    pFile.reset();
    EXPECT_FALSE(fs::exists(zPath));
}

TEST(TempFile, PassesWriteErrorsOn)
{
    const auto pFile = TempFile::Create();
    // A small write may fail only when a buffer is flushed and a large one at once. In both cases
    // close() must report it.
    for (const std::size_t nBytes : {200, 100000}) {
        const FileSizeLimit limit(100);
        const auto pWriter = pFile->outputStream();
        pWriter->write(noise(nBytes).data(), nBytes);
        EXPECT_FALSE(pWriter->close());
    }
}

TEST(TempFile, ASecretOneHasNoNameAndLastsAsLongAsItsStreams)
{
    const TemporaryDirectory temporary;
    auto pFile = TempFile::Create(-1, TempFile::eSecret);
    ASSERT_TRUE(pFile);
    EXPECT_EQ(pFile->path(), "");
    const auto pWriter = pFile->outputStream();
    ASSERT_TRUE(pWriter->writeAll("plaintext", 9) && pWriter->close());
    EXPECT_FALSE(temporary.holds("plaintext"));

    // Leaves "plain" of the nine bytes, which both streams opened below then see.
    ASSERT_TRUE(pFile->truncate(5));
    const auto pStream = pFile->stream();
    const auto pReader = pFile->inputStream();
    // The file has no name to be opened by again, so from here on only the streams keep its
    // content alive.
    pFile.reset();
    EXPECT_EQ(take(*pReader, 9), "plain");
    EXPECT_EQ(pStream->write("PL", 2), 2u);
    // The write has moved on by two bytes, so reading has to be set back to the start to see "PL"
    // in front of "ain".
    EXPECT_EQ(pStream->seekRead(0, eFromStart), 0);
    EXPECT_EQ(take(*pStream, 9), "PLain");
}

TEST(TempFile, AKilledProcessLeavesNoSecretAndItsOtherFilesGoWithTheNextProcess)
{
    const TemporaryDirectory temporary;
    const pid_t nChild = ::fork();
    if (nChild == 0) {
        const auto pOrdinary = TempFile::Create();
        const auto pSecret = TempFile::Create(-1, TempFile::eSecret);
        pOrdinary->outputStream()->write("ordinary", 8);
        pSecret->outputStream()->write("plaintext", 9);
        // SIGKILL runs no destructors, so whatever disappears does so because the system closed
        // the child's descriptors.
        std::raise(SIGKILL);
    }
    int nStatus = 0;
    ASSERT_EQ(::waitpid(nChild, &nStatus, 0), nChild);
    ASSERT_TRUE(WIFSIGNALED(nStatus));
    EXPECT_TRUE(temporary.holds("ordinary"));
    EXPECT_FALSE(temporary.holds("plaintext"));

    // Making a file in this process sweeps the folder of the killed one, which leaves only the
    // folder of the new file.
    const auto pFile = TempFile::Create();
    EXPECT_EQ(temporary.names(), std::vector{fs::path(pFile->path()).parent_path().filename().string()});
    EXPECT_FALSE(temporary.holds("ordinary"));
}

TEST(TempFile, AForkedChildThatLetsGoOfItsCopyLeavesTheFileToTheParent)
{
    const TemporaryDirectory temporary;
    auto pFile = TempFile::Create();
    ASSERT_TRUE(pFile && pFile->outputStream()->writeAll("parent's", 8));
    const pid_t nChild = ::fork();
    if (nChild == 0) {
        // Destroys the child's copy of the object. The file belongs to the process that made it,
        // so it must stay on disk.
        pFile.reset();
        std::_Exit(0);
    }
    ASSERT_EQ(::waitpid(nChild, nullptr, 0), nChild);

    const auto pReader = pFile->inputStream();
    ASSERT_TRUE(pReader);
    EXPECT_EQ(take(*pReader, 9), "parent's");
}

TEST(TempFile, AForkedChildKeepsTheFilesOfItsParentFromTheSweepWhileItLives)
{
    const TemporaryDirectory temporary;
    // The pipe made tells the middle process that its child has made a file. The pipe done keeps
    // that child alive until the test closes the last write end.
    int made[2];
    int done[2];
    ASSERT_TRUE(::pipe(made) == 0 && ::pipe(done) == 0);
    const pid_t nParent = ::fork();
    if (nParent == 0) {
        // Made before the second fork, so the grandchild inherits the hold on the folder that this
        // file lies in.
        const auto pInherited = TempFile::Create();
        pInherited->outputStream()->writeAll("inherited", 9);
        char c = 0;
        if (::fork() == 0) {
            // The child makes a file of its own while its parent lives, and then outlives the parent.
            ::close(done[1]);
            const auto pOwn = TempFile::Create();
            ::write(made[1], &c, 1);
            ::read(done[0], &c, 1);
            std::_Exit(0);
        }
        ::read(made[0], &c, 1);
        // Leaves without destructors, so the inherited file stays behind in the folder of a
        // process that is gone.
        std::_Exit(0);
    }
    ::close(made[1]);
    ::close(done[0]);
    EXPECT_EQ(::waitpid(nParent, nullptr, 0), nParent);

    // The process that made the folder has ended, but its child still waits on the pipe, so this
    // sweep must spare the folder.
    const auto pSweeping = TempFile::Create();
    EXPECT_TRUE(temporary.holds("inherited"));
    ::close(done[1]);
    ::close(made[0]);
}

TEST(TempFile, OnlyFoldersOfOursWhoseProcessIsGoneAreSwept)
{
    const TemporaryDirectory temporary;
    const ScratchDirectory outside;
    writeFile(outside / "kept", "kept");
    // Begins a folder name with the number of a process that no longer exists.
    const std::string zGone = "zel-" + std::to_string(goneProcess()) + "-";
    const auto folder = [&](const std::string& zName, fs::perms ePermissions) {
        fs::create_directory(temporary / zName);
        writeFile(temporary / zName + "/file", "file");
        // Permissions are set last and explicitly, so the umask has no say in them.
        fs::permissions(temporary / zName, ePermissions);
    };
    // The first folder is the model of one to be swept. The others differ from it in one respect:
    // a link, open permissions, a living process, a suffix of seven characters, no process number,
    // or another owner.
    const struct {
        std::string zName;
        std::function<void(const std::string&)> make;
        bool bSwept;
    } kFolders[] = {
        {zGone + "Abc123", [&](const std::string& zName) { folder(zName, fs::perms::owner_all); }, true},
        {zGone + "link00",
         [&](const std::string& zName) { fs::create_directory_symlink(outside.path(), temporary / zName); }, false},
        {zGone + "open00", [&](const std::string& zName) { folder(zName, fs::perms::all); }, false},
        {"zel-1-Abc123", [&](const std::string& zName) { folder(zName, fs::perms::owner_all); }, false},
        {zGone + "Abc1234", [&](const std::string& zName) { folder(zName, fs::perms::owner_all); }, false},
        {"zel-Abc123", [&](const std::string& zName) { folder(zName, fs::perms::owner_all); }, false},
        {zGone + "other0",
         [&](const std::string& zName) {
             folder(zName, fs::perms::owner_all);
             // Only root can give a folder away. For other users the folder stays their own and is
             // swept like the first, which is why bSwept depends on the user here.
             if (::geteuid() == 0) {
                 EXPECT_EQ(::chown((temporary / zName).c_str(), ::geteuid() + 1, -1), 0);
             }
         },
         ::geteuid() != 0},
    };
    for (const auto& planted : kFolders)
        planted.make(planted.zName);

    // The file itself is not needed, as making it sets off the sweep.
    TempFile::Create();
    // symlink_status looks at the planted link itself and not at the folder it leads to.
    for (const auto& planted : kFolders)
        EXPECT_NE(fs::exists(fs::symlink_status(temporary / planted.zName)), planted.bSwept) << planted.zName;
    // The sweep must not have followed the link and emptied the folder outside.
    EXPECT_EQ(readFile(outside / "kept"), "kept");
}

TEST(TempFile, WhicheverCallFailsThereIsNoFileAndNothingLeftBehind)
{
    const TemporaryDirectory temporary;
    writeFile(temporary / "file", "");
    const struct {
        const char* zCase;
        std::string zTemporary;
        bool bNoDescriptors;
    } kFailures[] = {
        {"no temporary directory", temporary / "missing", false},
        {"a file in its place", temporary / "file", false},
        {"no descriptor left", temporary.path(), true},
    };
    for (const auto& [zCase, zTemporary, bNoDescriptors] : kFailures)
        for (const TempFile::teContent eContent : {TempFile::eOrdinary, TempFile::eSecret}) {
            ::setenv("TMPDIR", zTemporary.c_str(), 1);
            // Built in place, since the type cannot be copied. The limit ends with the round, so
            // the next one starts with descriptors available.
            const std::optional<NoDescriptorsLeft> failing =
                bNoDescriptors ? std::make_optional<NoDescriptorsLeft>() : std::nullopt;
            EXPECT_FALSE(TempFile::Create(-1, eContent)) << zCase << ' ' << eContent;
        }
    ::setenv("TMPDIR", temporary.path().c_str(), 1);

    const auto pSecret = TempFile::Create(-1, TempFile::eSecret);
    {
        const NoDescriptorsLeft failing;
        // Each new stream needs a descriptor of its own, so with none to be had all three must
        // come back empty.
        EXPECT_FALSE(pSecret->inputStream() || pSecret->outputStream() || pSecret->stream());
    }
    // The failed attempts must not have harmed the file, which gives out streams again once the
    // limit is lifted.
    EXPECT_TRUE(pSecret->outputStream());
    // pSecret is still alive here, yet the directory lists only the file planted at the start.
    EXPECT_EQ(temporary.names(), std::vector<std::string>{"file"});
}

TEST(TempFile, AFolderThatWasRemovedIsMadeAgain)
{
    const TemporaryDirectory temporary;
    // The temporary TempFile lives to the end of the statement, so it is destroyed after its
    // folder has been removed.
    fs::remove_all(fs::path(TempFile::Create()->path()).parent_path());
    EXPECT_TRUE(TempFile::Create());
}

} // namespace zel::test
