/*
 * Checks that the streams over a part's data source edit in place, seek, report failed writes and
 * can be reopened. Each test starts with a bare owner on which a temporary-file source is
 * installed; a stream is given the owner and not the source, so a test can exchange the source
 * beneath a stream that exists already.
 */
#include "logical/datasource/Sources.h"
#include "support/Bytes.h"
#include "support/ScratchDirectory.h"

#include <zel/logical/datasource/PartStreams.h>

namespace zel::test {
namespace {

using core::io::readToEnd;

struct PartStreams : testing::Test {
    TempFileDataSourceSet files;
    SharedPtr<Owner> spPart = makeShared<Owner>();
    SharedPtr<IDataSource> spSource = files.createDataSource(spPart, true);
};

} // namespace

TEST_F(PartStreams, AStreamEditsInPlaceAtTwoPositions)
{
    PartStream stream(spPart);
    ASSERT_TRUE(stream.open());
    EXPECT_FALSE(PartReader(spPart).open());
    stream.write("0123456789", 10);
    char buffer[11];
    // Ten bytes are there, so asking for eleven fails and must leave the read position at 0: the
    // next two bytes are 01, and the rest after the edit is 2x.
    EXPECT_FALSE(stream.readAll(buffer, 11));
    EXPECT_TRUE(stream.readAll(buffer, 2));

    stream.seekWrite(3, eFromStart);
    stream.write("x", 1);
    EXPECT_TRUE(stream.truncate());
    EXPECT_EQ(readToEnd(stream), "2x");

    EXPECT_TRUE(stream.close());
    EXPECT_FALSE(stream.close());
    EXPECT_EQ(spPart->size(), 4);
}

TEST_F(PartStreams, OffsetsHave64Bits)
{
    // 5 * 2^30 is 5,368,709,120, more than 32 bits hold, so an offset narrowed on its way would
    // come back as another number.
    constexpr std::int64_t knFar = std::int64_t{5} << 30;
    PartStream stream(spPart);
    ASSERT_TRUE(stream.open());
    EXPECT_EQ(stream.seekWrite(knFar, eFromStart), knFar);
    stream.write("far", 3);
    EXPECT_EQ(stream.seekRead(-3, eFromEnd), knFar);
    EXPECT_EQ(readToEnd(stream), "far");
}

TEST_F(PartStreams, AFailedWriteIsNoSuccess)
{
    const std::string zBytes = noise(100000);
    const FileSizeLimit limit(1000);
    {
        PartStream stream(spPart);
        ASSERT_TRUE(stream.open());
        EXPECT_FALSE(stream.writeAll(zBytes.data(), zBytes.size()));
        EXPECT_FALSE(stream.hasRoom());
    }
    PartWriter writer(spPart);
    ASSERT_TRUE(writer.open());
    EXPECT_FALSE(writer.writeAll(zBytes.data(), zBytes.size()));
    EXPECT_FALSE(writer.close());
}

TEST_F(PartStreams, AReopenedReaderFollowsThePartToItsNewSource)
{
    fill(*spSource, "old");
    PartReader reader(spPart);
    EXPECT_EQ(readToEnd(reader), "");
    ASSERT_TRUE(reader.open());
    EXPECT_TRUE(reader.close());

    spSource = files.createDataSource(spPart, true);
    fill(*spSource, "new");
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(readToEnd(reader), "new");
}

} // namespace zel::test
