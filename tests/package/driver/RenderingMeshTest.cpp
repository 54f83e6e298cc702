/*
 * Checks that a mesh object and the vertex set beneath it agree on how channels and tessellations
 * are stored. The fixture makes the mesh; geometry() opens the vertex set that holds its data, so
 * a test can inspect or damage it, and reopened() fetches the mesh again by name to read what was
 * stored. The mesh counts in records and primitives, while the stored channels count bytes and the
 * stored arrays count single elements.
 */
#include "package/driver/AssetFixture.h"

#include <numeric>
#include <thread>

namespace zel::test {
namespace {

using Indices = std::vector<std::uint32_t>;
using enum Reports::teKind;

constexpr std::uint32_t kLargest = ~std::uint32_t{0};

class RenderingMesh : public EitherDriver {
protected:
    SharedPtr<IRenderingMesh> reopened() const { return spAsset->find<IRenderingMesh>(u"mesh"); }
    SharedPtr<IVertexSet> geometry() const { return spMesh->find<IVertexSet>(u"default"); }

    // Members are built in this order and destroyed in reverse, so the reports exist before the
    // mesh is made and outlast it.
    const Reports reports;
    const SharedPtr<IRenderingMesh> spMesh = spAsset->child<IRenderingMesh>(u"mesh");
    const WideString zPoint = declarePoint(*driver().schemaLocator());
};

TEST_P(RenderingMesh, ChannelsReadRangesOfRecords)
{
    const Points points{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    for (const char* zLink : {"", "points.bin"}) {
        SCOPED_TRACE(zLink);
        IRenderingMesh::Channel& channel = *spMesh->addChannel(zPoint, zLink);
        EXPECT_EQ(channel.count(), 0u);
        ASSERT_TRUE(channel.resize(3));
        ASSERT_TRUE(channel.write(points.data(), 0, 3));
        EXPECT_FALSE(channel.write(nullptr, 0, 1));
        EXPECT_FALSE(channel.write(points.data(), 0, 0));
        // Start 4294967295 plus one record wraps to 0 in 32 bits, so a range check made on that
        // sum would let the write through.
        EXPECT_FALSE(channel.write(points.data(), kLargest, 1));
        // A record has three components, so 2147483647 of them need at least 6442450941 bytes,
        // more than 32 bits can count.
        EXPECT_FALSE(channel.resize(kLargest / 2));

        EXPECT_EQ(read(channel, 1, 1), Points{points[1]});
        EXPECT_EQ(read(channel, 1, 9), (Points{points[1], points[2]}));
        const void* pBlock = channel.data();
        // A read that starts behind the last record gives 0 and keeps the block of the read before
        // it.
        EXPECT_EQ(channel.read(4, 1), 0u);
        EXPECT_EQ(channel.data(), pBlock);
        EXPECT_EQ(channel.read(3, 0), 0u);
        channel.release();
        EXPECT_EQ(channel.data(), nullptr);

        EXPECT_EQ(read(*reopened()->channel(spMesh->channelCount() - 1)), points);
    }
    EXPECT_EQ(geometry()->channel(1)->name(), u"channel #1");
    EXPECT_EQ(geometry()->channel(1)->size(), 0u);
}

TEST_P(RenderingMesh, ObjectsOnSeveralThreadsReadOneLinkedChannel)
{
    const Points points(100, {1, 2, 3});
    ASSERT_TRUE(spMesh->addChannel(zPoint, u"points.bin")->write(points.data(), 0, 100));

    // Declared after points, so the jthread destructors join before points goes away.
    std::vector<std::jthread> threads;
    for (int nThread = 0; nThread < 3; ++nThread) {
        // The capture is initialised on the test's own thread; each thread then reads through its
        // own pointer. A failed ASSERT_EQ returns from this lambda and leaves the other threads
        // running.
        threads.emplace_back([&, spOwn = reopened()] {
            for (int i = 0; i < 50; ++i)
                ASSERT_EQ(read(*spOwn->channel(0)), points);
        });
    }
}

TEST_P(RenderingMesh, AChannelOfAnUnknownFormatIsEmptyAndKeepsItsBytes)
{
    EXPECT_FALSE(spMesh->addChannel(u"formats.unknown", {})->isNull());
    const auto spGeometry = geometry();
    spGeometry->channel(0)->write("bytes", 0, 5);

    // With no known format there is no record size to divide the five bytes by, so the count is 0
    // and writes are refused.
    EXPECT_EQ(spMesh->channel(0)->count(), 0u);
    EXPECT_FALSE(spMesh->channel(0)->write("x", 0, 1));
    EXPECT_FALSE(spMesh->channel(0)->resize(1));
    EXPECT_EQ(spGeometry->channel(0)->size(), 5u);
}

TEST_P(RenderingMesh, TessellationsKeepWholePrimitivesBehindTheirDegree)
{
    Indices indices(12);
    std::iota(indices.begin(), indices.end(), 100);
    for (const char* zLink : {"", "faces.bin"}) {
        SCOPED_TRACE(zLink);
        IRenderingMesh::Tessellation& faces = *spMesh->addTessellation(3, WideString(u"faces ") + zLink, zLink);
        EXPECT_EQ(faces.count(), 0u);
        ASSERT_TRUE(faces.resize(4));
        // Takes 103 to 111 as primitives 1 to 3 and leaves primitive 0 as resize() made it.
        ASSERT_TRUE(faces.write(indices.data() + 3, 1, 3));
        EXPECT_FALSE(faces.write(indices.data(), kLargest, 1));
        // 1431655766 primitives of three indices are 4294967298, which wraps to 2 in 32 bits.
        EXPECT_FALSE(faces.resize(kLargest / 3 + 1));

        const auto spOther = reopened();
        IRenderingMesh::Tessellation& same = *spOther->tessellation(spMesh->tessellationCount() - 1);
        EXPECT_EQ(same.degree(), 3u);
        // read() answers in bytes: three primitives of three four-byte indices are 36.
        ASSERT_EQ(same.read(1), 36u);
        EXPECT_EQ(Indices(same.data(), same.data() + 9), Indices(indices.begin() + 3, indices.end()));
        EXPECT_EQ(same.read(5), 0u);
    }
    // One element for the degree in front, then four primitives of three indices: 1 + 12 = 13.
    EXPECT_EQ(geometry()->array(0)->count(), 13u);
    EXPECT_TRUE(spMesh->addTessellation(2, u"faces ", {})->isNull());
}

TEST_P(RenderingMesh, AttributesAreMadeOnFirstUse)
{
    IRenderingMesh::Tessellation& faces = *spMesh->addTessellation(3, u"faces", {});
    EXPECT_TRUE(faces.attributes()->isNull());
    IRenderingMesh::Attributes* pAttributes = faces.createAttributes();
    EXPECT_EQ(faces.createAttributes(), pAttributes);
    // The mapping is a tessellation of degree 1 and ends the nesting, as it gets no attributes of
    // its own.
    EXPECT_EQ(pAttributes->mapping()->degree(), 1u);
    EXPECT_TRUE(pAttributes->mapping()->createAttributes()->isNull());

    const Points normals{{0, 0, 1}};
    ASSERT_TRUE(pAttributes->addChannel(zPoint, u"normals.bin")->write(normals.data(), 0, 1));
    const auto spOther = reopened();
    EXPECT_EQ(spOther->channelCount(), 0u);
    EXPECT_EQ(read(*spOther->tessellation(0)->attributes()->channel(0)), normals);
}

TEST_P(RenderingMesh, PlaceholdersAndDamagedIndexArraysAreHarmless)
{
    const auto spGeometry = geometry();
    const Indices degreeless{0, 1, 2, 3};
    // The first element is the degree, so this array claims primitives of 0 indices, and a plain
    // count would divide by zero.
    fieldsOf(spGeometry)->createPrimitive(u"degree 0", eUInt32)->write(degreeless.data(), 0, 4);
    fieldsOf(spGeometry)->createPrimitive(u"no elements", eUInt32);
    fieldsOf(spGeometry)->createPrimitive(u"bad link", eUInt32)->link(u"../outside");

    const auto spDamaged = reopened();
    EXPECT_TRUE(reports.has(eError, "A mesh tessellation has no degree"));
    EXPECT_TRUE(reports.has(eError, "The part of a mesh tessellation is missing: ../outside"));
    for (std::uint32_t nPosition = 0; nPosition <= 3; ++nPosition) {
        IRenderingMesh::Tessellation& faces = *spDamaged->tessellation(nPosition);
        // The three damaged arrays keep positions 0 to 2 as empty tessellations; position 3 is
        // behind the end and gives the null object.
        EXPECT_EQ(faces.isNull(), nPosition == 3);
        EXPECT_EQ(faces.count(), 0u);
        EXPECT_EQ(faces.read(0), 0u);
        EXPECT_FALSE(faces.write(degreeless.data(), 0, 1));
        EXPECT_FALSE(faces.resize(1));
    }

    IRenderingMesh::Attributes& none = *spMesh->tessellation(0)->createAttributes();
    EXPECT_EQ(none.mapping(), nullptr);
    for (IRenderingMesh::Channel* pChannel : {spMesh->channel(0), none.channel(0), none.addChannel(zPoint, {})}) {
        EXPECT_TRUE(pChannel->isNull());
        EXPECT_EQ(pChannel->read(0, 0), 0u);
        EXPECT_FALSE(pChannel->resize(1));
    }

    IRenderingMesh::Tessellation& emptied = *spMesh->addTessellation(3, u"emptied", {});
    // Takes away even the degree; a count that subtracts it from a size of 0 would wrap.
    findPrimitive(fieldsOf(spGeometry), u"emptied")->resize(0);
    EXPECT_EQ(emptied.count(), 0u);

    EXPECT_TRUE(spMesh->addTessellation(3, u"unreachable", u"../outside")->isNull());
    EXPECT_FALSE(fieldsOf(spGeometry)->property(u"unreachable"));
}

TEST_P(RenderingMesh, StoredDataThatDoesNotFitIsReportedByThePartItLiesIn)
{
    const Points points{{1, 2, 3}, {4, 5, 6}};
    const Indices faces{0, 1, 2, 2, 1, 0};
    spMesh->addChannel(zPoint, {})->write(points.data(), 0, 2);
    spMesh->addChannel(zPoint, u"points.bin")->write(points.data(), 0, 2);
    spMesh->addTessellation(3, u"faces", {})->write(faces.data(), 0, 2);
    EXPECT_EQ(reopened()->tessellation(0)->count(), 2u);
    ASSERT_TRUE(reports.isEmpty());

    const auto spGeometry = geometry();
    spGeometry->channel(0)->format(u"formats.unknown");
    spGeometry->channel(1)->link(u"gone.bin");
    // Cuts the seven elements to six: the degree, one whole triangle and two indices left over,
    // hence a count of 1.
    spGeometry->array(0)->resize(6);
    const auto spDamaged = reopened();
    EXPECT_TRUE(reports.has(eError, "A mesh channel has a format that no schema has, \"formats.unknown\""));
    EXPECT_TRUE(reports.has(eError, "The part of a mesh channel is missing"));
    EXPECT_TRUE(reports.has(eError, "gone.bin"));
    EXPECT_TRUE(reports.has(eError, "A mesh tessellation is cut inside a primitive"));
    EXPECT_EQ(spDamaged->tessellation(0)->count(), 1u);
}

INSTANTIATE_TEST_SUITE_P(, RenderingMesh, EitherDriver::both(), EitherDriver::nameOf);

} // namespace
} // namespace zel::test
