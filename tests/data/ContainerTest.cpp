/*
 * Tests containers, their properties and their types on top of a data store. Each test starts with
 * the fixture's empty top container and small schema, builds a tree through handles, and then
 * looks at it again through the same handles, a saved image or XML. Handles refer to records in
 * the shared store, so several tests check what happens to a handle, an iterator or a record count
 * when something is removed. Refusals show up as null or false.
 */
#include "data/StoreFixture.h"
#include "support/Reports.h"

#include <thread>

namespace veltrix::platform::data::test {
namespace {

using Containers = StoreFixture;

std::string namesOf(const IContainer& parent)
{
    std::string zNames;
    // A new spChild is fetched on each pass, and the loop ends when current has no child left to
    // give.
    for (const auto spChildren = parent.children(); const auto spChild = spChildren->current(); spChildren->next())
        zNames += spChild->name().utf8() + ' ';
    return zNames;
}

TEST_F(Containers, ChildrenKeepTheirOrderThroughRemovalsAndImages)
{
    // Created from "l" down to "a", so that creation order differs from alphabetical order.
    for (char name = 'l'; name >= 'a'; --name)
        ASSERT_TRUE(spTop->createChild(IContainer::eObject, std::string(1, name)));
    EXPECT_TRUE(spTop->removeChild(u"k"));
    EXPECT_TRUE(spTop->removeChild(u"c"));
    EXPECT_FALSE(spTop->removeChild(u"c"));
    EXPECT_FALSE(spTop->hasChild(u"c"));

    // A loaded store fills the gaps that removals left, which must not move the newcomer forward.
    const auto spLoaded = throughImage(*spStore);
    // "k" was an object before its removal. Its return as a link at the end of the list shows that
    // nothing of the old child is left.
    IContainerFrontEnd::find(spLoaded, u"")->createChild(IContainer::eLink, u"k");
    const auto spAgain = IContainerFrontEnd::find(throughImage(*spLoaded), u"");
    EXPECT_EQ(namesOf(*spAgain), "l j i h g f e d b a k ");
    EXPECT_EQ(spAgain->child(u"k")->kind(), IContainer::eLink);
}

TEST_F(Containers, ManyChildrenStayFindableWhileOthersGo)
{
    for (int i = 0; i < 1000; ++i)
        spTop->createChild(IContainer::eObject, std::to_string(i));
    for (int i = 0; i < 1000; i += 2)
        ASSERT_TRUE(spTop->removeChild(std::to_string(i)));
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(spTop->hasChild(std::to_string(i)), i % 2 == 1) << i;
}

TEST_F(Containers, ANameBelongsToOneChildAndOneProperty)
{
    spTop->createChild(IContainer::eGroup, u"a")->text(u"en-us", u"first");
    // Asking again with the same kind, name and type returns the existing child, as its text
    // proves. A different kind or type under that name gives null.
    EXPECT_EQ(spTop->createChild(IContainer::eGroup, u"a")->text(u"en-us"), u"first");
    EXPECT_FALSE(spTop->createChild(IContainer::eLink, u"a"));
    EXPECT_FALSE(spTop->createChild(IContainer::eGroup, u"a", type(u"shapes.shape").get()));
    EXPECT_FALSE(spTop->createChild(IContainer::eGroup, u""));

    // Children and properties have separate names, so "a" is still free here, but a primitive and
    // a table cannot share it.
    EXPECT_TRUE(spTop->createPrimitive(u"a", eBool));
    EXPECT_FALSE(spTop->createTable(u"a"));
    EXPECT_FALSE(spTop->createPrimitive(u"b", static_cast<metadata::teValueType>(25)));
}

TEST_F(Containers, HandlesOutliveRemovalAndKeepTheStoreAlive)
{
    const auto spFirst = spTop->createChild(IContainer::eObject, u"first");
    const auto spValue = spFirst->createTable(u"table")->createPrimitive(u"value", eUInt8);
    spTop->createChild(IContainer::eObject, u"second");
    const auto spChildren = spTop->children();
    // owner passes over the table in between and gives the container.
    EXPECT_EQ(spValue->owner()->name(), u"first");

    spTop->removeChild(u"first");
    // The table and the value went with their container, leaving the top and "second".
    EXPECT_EQ(spStore->recordCount(), 2u);
    // The old handle must not come back to life through a new child of the same name.
    spTop->createChild(IContainer::eObject, u"first");
    spStore.reset();
    spTop.reset();

    EXPECT_FALSE(spFirst->createChild(IContainer::eObject, u"late"));
    EXPECT_FALSE(spValue->resize(1));
    EXPECT_FALSE(spValue->owner());
    EXPECT_EQ(spChildren->current()->name(), u"second");
    // The iterator ran before the new "first" was added, skips the removed one and does not pick
    // up the newcomer.
    EXPECT_FALSE(spChildren->next());
}

TEST_F(Containers, PrimitivesGrowOnWriteAndNeverReadPastTheirEnd)
{
    const auto spValue = spTop->createPrimitive(u"value", eUInt16);
    const std::uint16_t nSeven = 7;
    std::array<std::uint16_t, 3> values{1, 1, 1};
    EXPECT_FALSE(spValue->read(values.data(), 0, 1));

    // Writing at index 2 grows the empty value to three elements and zeroes the two before it.
    // Positions count elements, while size counts bytes, hence the 6 at the end.
    ASSERT_TRUE(spValue->write(&nSeven, 2, 1));
    ASSERT_TRUE(spValue->format(u"a longer record head"));
    ASSERT_TRUE(spValue->read(values.data(), 0, 3));
    EXPECT_EQ(values, (std::array<std::uint16_t, 3>{0, 0, 7}));

    // Each breaks a different sum: doubled for two-byte elements, 2^31 becomes 2^32 and 2^63 wraps
    // to 0, while the largest value plus 1 wraps to 0 as well.
    for (const std::uint64_t nHuge : {std::uint64_t{1} << 31, std::uint64_t{1} << 63, ~std::uint64_t{0}}) {
        EXPECT_FALSE(spValue->read(values.data(), 1, nHuge));
        EXPECT_FALSE(spValue->write(&nSeven, nHuge, 1));
        EXPECT_FALSE(spValue->resize(nHuge));
    }
    EXPECT_EQ(spValue->size(), 6u);
}

TEST_F(Containers, OnlyEditsCountAsChanges)
{
    const auto spValue = spTop->createPrimitive(u"value", eUInt8);
    // The order matters, because the second edit removes what the first created.
    const std::function<void()> edits[] = {[&] { spTop->createChild(IContainer::eGroup, u"a"); },
                                           [&] { spTop->removeChild(u"a"); },
                                           [&] { spTop->text(u"en-us", u"top"); },
                                           [&] { spValue->resize(2); },
                                           [&] { spValue->write("x", 0, 1); },
                                           [&] { spValue->link(u"elsewhere"); }};
    for (const auto& edit : edits) {
        // From here to the edit everything only reads, and looking for an absent container must
        // not create it.
        spStore->markWritten();
        toXML(spStore);
        IContainerFrontEnd::toplevel(spStore, u"")->properties();
        EXPECT_FALSE(IContainerFrontEnd::find(spStore, u"absent"));
        EXPECT_FALSE(spStore->hasChanges());
        edit();
        EXPECT_TRUE(spStore->hasChanges());
    }
}

TEST_F(Containers, ConformToTheirTypeItsBasesAndItsViewButNotToALookalike)
{
    // Has the same property as "shape" but no declared relation to it, and equal layout alone must
    // not make a type conform.
    spShapes->createTable(u"lookalike")->createPrimitive(u"scale", eDouble);
    spShapes->createTable(u"outline");
    // The view is set on "shape", yet "circle" has to conform to "outline" too, through its base.
    ITable::to(spShapes->property(u"shape"))->viewAs(*type(u"shapes.outline"));
    const auto spCircle = spTop->createChild(IContainer::eObject, u"circle", type(u"shapes.circle").get());
    const auto spShape = spTop->createChild(IContainer::eObject, u"shape", type(u"shapes.shape").get());

    for (const char* zType : {"shapes.circle", "shapes.shape", "shapes.outline"})
        EXPECT_TRUE(spCircle->conforms(type(zType).get())) << zType;
    for (const char* zType : {"shapes.circle", "shapes.lookalike", "shapes.unknown"})
        EXPECT_FALSE(spShape->conforms(type(zType).get())) << zType;
    EXPECT_FALSE(spTop->conforms(type(u"shapes.shape").get()));

    double nScale = 0;
    // Both properties come from the type without being created here: "scale" from the base stands
    // first and carries the 1 that the fixture wrote.
    ASSERT_EQ(spCircle->properties().size(), 2u);
    EXPECT_TRUE(IPrimitive::to(spCircle->properties().front())->read(&nScale, 0, 1));
    EXPECT_EQ(nScale, 1);
    EXPECT_EQ(type(u"shapes.circle")->size(), sizeof(double) + sizeof(float));
    // A type that contained itself would never end.
    EXPECT_FALSE(ITable::to(spShapes->property(u"shape"))->createTable(u"self", type(u"shapes.shape").get()));
}

TEST_F(Containers, WhateverCanBeNestedCanBeReadBack)
{
    // Starts at 1 for the top container. The loop ends when createChild returns null at the depth
    // limit.
    unsigned nDepth = 1;
    for (auto spLast = spTop; (spLast = spLast->createChild(IContainer::eObject, u"in")); ++nDepth)
        spLast->createPrimitive(u"value", eBool);
    EXPECT_EQ(nDepth, IContainer::kMaxDepth);
    EXPECT_TRUE(fromXML(toXML(spStore)));
}

TEST_F(Containers, DamagedRecordsAreRefusedOrReadSafely)
{
    spTop->createChild(IContainer::eObject, u"circle", type(u"shapes.circle").get())->text(u"en-us", u"round");
    zel::test::Reports reports;
    for (IDataStore::Offset nOffset = 0; nOffset < spStore->endOffset(); ++nOffset) {
        for (std::size_t nByte = 0; nByte < spStore->size(nOffset); ++nByte) {
            for (const int nMask : {0x01, 0x04, 0xFF}) {
                // A new clone for every change keeps the damage to a single byte.
                const auto spDamaged = IDataStore::clone(*spStore);
                spDamaged->edit(nOffset)[nByte] ^= static_cast<std::byte>(nMask);
                // Either the damaged store is refused here, or whatever can still be read from it
                // must survive the way through XML.
                if (IContainerFrontEnd::toplevel(spDamaged, u"")) {
                    EXPECT_TRUE(fromXML(toXML(spDamaged)));
                }
            }
        }
    }
    EXPECT_TRUE(reports.has(zel::test::Reports::eError, "sound tree"));
}

TEST_F(Containers, ThreadsShareOneStoreAndOneSchema)
{
    std::vector<std::jthread> threads;
    for (int nThread = 0; nThread < 4; ++nThread) {
        // nThread is captured by copy because the loop goes on changing it. It also keeps the
        // names apart: thread 2 uses 200 to 299.
        threads.emplace_back([&, nThread] {
            for (int i = 0; i < 100; ++i) {
                const std::string zName = std::to_string(nThread * 100 + i);
                const auto spChild = spTop->createChild(IContainer::eObject, zName, type(u"shapes.circle").get());
                EXPECT_TRUE(spChild->conforms(type(u"shapes.shape").get()));
                // Each thread keeps its first child and removes the rest, so four circles remain
                // with three records each, plus the top: 13.
                EXPECT_TRUE(i == 0 || spTop->removeChild(zName));
                namesOf(*spTop);
            }
        });
    }
    // Destroying a jthread joins it, so the count below is taken after all work is done.
    threads.clear();
    EXPECT_EQ(spStore->recordCount(), 1u + 4 * 3);
}

} // namespace
} // namespace veltrix::platform::data::test
