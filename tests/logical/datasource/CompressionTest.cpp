/*
 * Sends bytes through CompressionReader and back through DecompressionWriter or the bare Inflater,
 * and compares the outcome with the input and with zlib's own deflate. The fixture supplies the
 * path: bytes go into a data source, come out compressed in reads of a chosen size, and are
 * written in pieces of a chosen size into a memory source. The remaining tests break that path on
 * purpose, with damaged data, a busy source, a limit on file size and failing allocations.
 */
#include "logical/datasource/Sources.h"
#include "logical/package/FailingAllocation.h"
#include "support/Bytes.h"
#include "support/Reports.h"
#include "support/ScratchDirectory.h"

#include <zel/logical/datasource/CompressionReader.h>
#include <zel/logical/datasource/DecompressionWriter.h>
#include <zel/logical/datasource/Inflater.h>

#include <zlib.h>

namespace zel::test {
namespace {

// GoogleTest builds a new fixture for each test, so no source carries over from one test to the
// next.
struct Compression : testing::Test {
    /// A memory source is compressed where it lies, any other through its reader.
    SharedPtr<IDataSource> sourceOf(std::string_view zBytes, DataSourceSet* pSet = nullptr)
    {
        // A null set stands for the memory set.
        auto spSource = (pSet ? *pSet : memory).createDataSource();
        fill(*spSource, zBytes);
        return spSource;
    }

    std::string compress(std::string_view zBytes, unsigned nMode, std::size_t nReadSize = 4096,
                         DataSourceSet* pSet = nullptr)
    {
        CompressionReader reader(sourceOf(zBytes, pSet), nMode);
        std::string zCompressed;
        // The block is reused, so just the count that read() returns is appended; a short last
        // read would otherwise drag in bytes of the block before.
        for (std::string zBlock(nReadSize, '\0'); reader.hasMore();)
            zCompressed.append(zBlock, 0, reader.read(zBlock.data(), nReadSize));
        return zCompressed;
    }

    std::string inflate(std::string_view zCompressed, std::size_t nWriteSize)
    {
        const auto spTarget = memory.createDataSource();
        {
            // The writer has to be gone before contentOf() reads the target, since a source lends
            // no reader while its writer is open.
            DecompressionWriter writer(spTarget);
            // The write size must not be zero, or the loop would never advance. Ten bytes in
            // writes of 3 go as 3, 3, 3 and 1.
            for (std::size_t i = 0; i < zCompressed.size(); i += nWriteSize)
                writer.write(zCompressed.data() + i, std::min(nWriteSize, zCompressed.size() - i));
            EXPECT_TRUE(writer.isAtBlockEnd());
        }
        return contentOf(*spTarget);
    }

    MemBufDataSourceSet memory;
    TempFileDataSourceSet files;
};

} // namespace

TEST_F(Compression, EveryModeAndBlockSizeRoundTrips)
{
    // A stored deflate block holds at most 65535 bytes, so 65536 needs a second one and 140000 a
    // third. Mode 99 has no name and must work too. Two sets, six modes, four samples and three
    // block sizes make 144 round trips.
    const std::string samples[] = {"x", noise(65536), noise(140000), std::string(16384 * 20, 'z')};
    for (DataSourceSet* pSet : std::initializer_list<DataSourceSet*>{&memory, &files})
        for (const unsigned nMode : {0, 1, 2, 3, 4, 99})
            for (const std::string& zBytes : samples)
                for (const std::size_t nBlock : {3, 1000, 1 << 20})
                    ASSERT_TRUE(inflate(compress(zBytes, nMode, nBlock, pSet), nBlock) == zBytes)
                        << "mode " << nMode << ", " << zBytes.size() << " bytes in blocks of " << nBlock;
}

TEST_F(Compression, TheStreamEndsWithASyncMarkerAndIsEmptyForAnEmptyPart)
{
    const std::string zBytes(10000, 'z');
    for (const unsigned nMode : {eStore, eFastest, eFast, eNormal, eMax}) {
        const std::string zCompressed = compress(zBytes, nMode);
        // The marker is an empty stored block: length 0, then its complement. The view needs the
        // explicit 4 because the literal begins with a null character.
        EXPECT_TRUE(zCompressed.ends_with(std::string_view("\0\0\xFF\xFF", 4)));
        // Stored blocks add headers and save nothing, so eStore alone must come out longer than
        // the 10000 bytes.
        EXPECT_EQ(zCompressed.size() > zBytes.size(), nMode == eStore);
        EXPECT_EQ(compress("", nMode), "");
    }
}

TEST_F(Compression, EachModeDeflatesAtItsLevel)
{
    /// What raw deflate at the level makes of the bytes, flushed to a byte boundary once.
    const auto deflated = [](const std::string& zBytes, int nLevel) {
        z_stream stream{};
        // Negative window bits ask zlib for raw deflate, without its header and checksum, as the
        // reader produces it.
        EXPECT_EQ(deflateInit2(&stream, nLevel, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
        // One call to deflate has to finish the job, so the room is generous: 30000 bytes of input
        // get 60064.
        std::string zOutput(zBytes.size() * 2 + 64, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zBytes.data()));
        stream.avail_in = static_cast<uInt>(zBytes.size());
        stream.next_out = reinterpret_cast<Bytef*>(zOutput.data());
        stream.avail_out = static_cast<uInt>(zOutput.size());
        // A sync flush writes no final block, just as the reader leaves its stream open. For such
        // an unfinished stream deflateEnd may return Z_DATA_ERROR, so its result is not checked.
        EXPECT_EQ(deflate(&stream, Z_SYNC_FLUSH), Z_OK);
        zOutput.resize(stream.total_out);
        deflateEnd(&stream);
        return zOutput;
    };

    std::string zText;
    // The words repeat while the numbers jump (0, 919, 838 and so on), which gives the levels
    // different matches to find.
    for (int i = 0; zText.size() < 30000; ++i)
        zText += "part " + std::to_string(i * 7919 % 1000) + " of folder " + std::to_string(i % 13) + "; ";
    // The unnamed mode 99 must behave like eNormal, at level 6.
    const std::pair<unsigned, int> levels[] = {{eStore, 0}, {eFast, 3}, {eNormal, 6}, {eMax, 9}, {99, 6}};
    for (const auto& [nMode, nLevel] : levels)
        EXPECT_TRUE(compress(zText, nMode, 1 << 20) == deflated(zText, nLevel)) << "mode " << nMode;
    // Shows that the text tells the levels apart; if it did not, the comparison above would pass
    // with a wrong level.
    EXPECT_NE(deflated(zText, 3), deflated(zText, 6));
    EXPECT_NE(deflated(zText, 6), deflated(zText, 9));
}

TEST_F(Compression, AReadAllThatFailsConsumesNothing)
{
    const std::string zBytes = noise(1000);
    CompressionReader reader(sourceOf(zBytes), eNormal);
    char buffer[2000];
    // A thousand bytes cannot fill a buffer of 2000, so readAll() must refuse. The same reader
    // must then still deliver the stream from its first byte.
    EXPECT_FALSE(reader.readAll(buffer, sizeof buffer));
    EXPECT_EQ(inflate(core::io::readToEnd(reader), 100), zBytes);
}

TEST_F(Compression, FailuresAreExceptions)
{
    // The low three bits of 0x07 announce a final block of type 3, which deflate reserves.
    EXPECT_TRUE(throws<Exception>([&] { inflate("\x07garbage", 100); }, "Error occured while compressing data"));

    const auto spBusy = sourceOf("abc");
    // Held until the end of the test so that the source has no reader to lend to the constructor
    // below.
    const auto spWriter = spBusy->writer();
    EXPECT_THROW(CompressionReader(spBusy, eFast), Exception);

    const std::string zCompressed = compress(noise(100000), eFast);
    DecompressionWriter writer(files.createDataSource());
    // Set after the compressing is done, so that it hits the write alone; the writer's target is a
    // file for the same reason.
    const FileSizeLimit limit(1000);
    EXPECT_TRUE(throws<Exception>([&] { writer.writeAll(zCompressed.data(), zCompressed.size()); },
                                  "Failed to commit Decompressed data"));
}

TEST_F(Compression, RunningOutOfMemoryIsAMemoryException)
{
    const auto spSource = sourceOf("abc");
    const auto spTarget = memory.createDataSource();
    for (const unsigned nMode : {eFastest, eNormal}) {
        bool bMade = false;
        for (long nAllocations = 0; !bMade && nAllocations < 100; ++nAllocations) {
            // The count rises by one each round, so every allocation of the two constructors fails
            // in turn until a round gets through. A hundred rounds without success fail the test.
            tnAllocationsBeforeFailure = nAllocations;
            try {
                const CompressionReader reader(spSource, nMode);
                const DecompressionWriter writer(spTarget);
                bMade = true;
            } catch (const MemoryException&) {
            } catch (const std::bad_alloc&) {
                // A bare bad_alloc means that a failed allocation got out without being turned
                // into the library's exception.
                ADD_FAILURE() << "mode " << nMode << ", allocation " << nAllocations;
            }
            tnAllocationsBeforeFailure = -1;
        }
        EXPECT_TRUE(bMade) << nMode;
    }
}

TEST_F(Compression, TheInflaterTakesAnyPiecesAndStopsAtTheEndOrAtDamage)
{
    /// Feeds the data in pieces and gives out room in pieces; answers what came and how it ended.
    const auto inflateInPieces = [](std::string_view zData, std::size_t nPiece, std::size_t nRoom) {
        Inflater inflater;
        std::string zOutput;
        std::string zRoom(nRoom, '\0');
        std::size_t nAt = 0;
        for (;;) {
            const std::size_t nInput = std::min(nPiece, zData.size() - nAt);
            const Inflater::Step step = inflater.inflate(zData.data() + nAt, nInput, zRoom.data(), nRoom);
            // The inflater may take less than it was offered; the rest is offered again in the
            // next round.
            nAt += step.nTaken;
            zOutput.append(zRoom, 0, step.nGiven);
            // A full room may hide more output, so the loop goes on even when the input is used
            // up. With a room of 7 and 14 bytes to come, the third call gives 0 and ends it.
            if (step.eOutcome != Inflater::eGoing || (nAt == zData.size() && step.nGiven < nRoom))
                return std::tuple(zOutput, step.eOutcome, nAt, inflater.isAtBlockEnd());
        }
    };

    const std::string zBytes = noise(100'000) + std::string(200'000, 'z');
    for (const unsigned nMode : {eStore, eFastest, eNormal}) {
        // What a part stores has no final block; a ZIP entry adds one, after which nothing more is taken.
        const std::string zUnended = compress(zBytes, nMode, 65536);
        // The two bytes 03 00 are an empty final block with fixed codes. The length 10 counts them
        // and the eight letters, as the null would otherwise cut the literal short.
        const std::string zWhole = zUnended + std::string("\x03\x00trailing", 10);
        for (const auto& [nPiece, nRoom] : {std::pair<std::size_t, std::size_t>{1, 7}, {4096, 1}, {1 << 20, 65536}}) {
            SCOPED_TRACE(std::to_string(nMode) + " " + std::to_string(nPiece) + " " + std::to_string(nRoom));
            const auto [zUnendedOutput, eUnended, nUnendedTaken, bUnendedAtBlockEnd] =
                inflateInPieces(zUnended, nPiece, nRoom);
            // Compared inside EXPECT_TRUE so that a failure does not print 300000 bytes.
            EXPECT_TRUE(zUnendedOutput == zBytes);
            EXPECT_EQ(eUnended, Inflater::eGoing);
            EXPECT_EQ(nUnendedTaken, zUnended.size());
            EXPECT_TRUE(bUnendedAtBlockEnd);
            const auto [zInflated, eOutcome, nTaken, bAtBlockEnd] = inflateInPieces(zWhole, nPiece, nRoom);
            EXPECT_TRUE(zInflated == zBytes && eOutcome == Inflater::eEnded && bAtBlockEnd);
            EXPECT_LE(nTaken, zUnended.size() + 2 + 8);
        }
    }

    // A block type that does not exist.
    const std::string zDamaged = "\x07" + noise(1000);
    EXPECT_EQ(std::get<1>(inflateInPieces(zDamaged, 100, 100)), Inflater::eDamaged);
    // Input that breaks off inside a block is not damage: the outcome stays eGoing, and
    // isAtBlockEnd() alone tells that something is missing.
    const auto cut = inflateInPieces(compress(zBytes, eFastest).substr(0, 5000), 4096, 1000);
    EXPECT_TRUE(std::get<1>(cut) == Inflater::eGoing && !std::get<3>(cut));
    // A checksum carried from the first 1000 bytes into the remaining 299000 must equal zlib's
    // over the whole.
    EXPECT_EQ(crc32(crc32(0, zBytes.data(), 1000), zBytes.data() + 1000, zBytes.size() - 1000),
              ::crc32(0, reinterpret_cast<const Bytef*>(zBytes.data()), zBytes.size()));
}

} // namespace zel::test
