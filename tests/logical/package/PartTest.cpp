/*
 * Checks the parts of a package and the relationships between them: order, lookup and removal of
 * relationships, thumbnails, the change from stored bytes to a working source, and use by several
 * threads. reopen() puts the package through its file, so a test can tell what was stored from
 * what existed only in memory. Where relationships are changed in bulk, a plain list is kept
 * beside the package as the model that the lookups must agree with. Reports, file size limits and
 * a missing temporary directory serve to provoke and observe failures.
 */
#include "support/Reports.h"
#include "support/Threads.h"
#include "support/ZipFixture.h"

#include <veltrix/core/memory/Ownership.h>
#include <zel/logical/RelationshipTypes.h>
#include <zel/logical/datasource/CompressionMode.h>
#include <zel/logical/datasource/PartStreams.h>
#include <zel/logical/package/RelationshipContainer.h>

#include <algorithm>
#include <thread>

namespace zel::test {
namespace {

using namespace logical::package;
using Names = std::vector<std::string>;
using PartTest = ZipFixture;

constexpr const char16_t* kzUses = u"urn:test:uses";
constexpr const char16_t* kzOwns = u"urn:test:owns";

Names targetsOf(RelationshipEnumeration* pEnumeration)
{
    // Keeps order and repeated targets, so a test can tell two relationships to one part from a
    // single one.
    Names targets;
    for (const auto& spRelationship : each(pEnumeration))
        targets.push_back(spRelationship->target().utf8());
    return targets;
}

/// For its lifetime no temporary file can be made.
class NoTemporaryDirectory {
public:
    // /dev/null is no directory, so no file can be created beneath it. The variable belongs to the
    // whole process, so the object should live no longer than the call under test.
    NoTemporaryDirectory() { ::setenv(kzVariable, "/dev/null", 1); }
    ~NoTemporaryDirectory() { ::setenv(kzVariable, _zBefore.c_str(), 1); }

private:
    static constexpr const char* kzVariable = "TMPDIR";
    // Members are initialised before the constructor's body runs, so this still sees the earlier
    // value. If the variable was not set, P_tmpdir takes its place and the destructor sets it to
    // that.
    const std::string _zBefore = std::getenv(kzVariable) ? std::getenv(kzVariable) : P_tmpdir;
};

TEST_F(PartTest, RelationshipsKeepTheirOrderAndEnumerateAsSnapshots)
{
    const auto spA = addPart(*spRoot, u"/a"), spB = addPart(*spRoot, u"/b"), spC = addPart(*spRoot, u"/c");
    // A part without relationships gives a null pointer and not an empty enumeration, with a key
    // as well as without.
    EXPECT_EQ(spA->relationships(), nullptr);
    EXPECT_EQ(spA->relationships(0), nullptr);

    const auto spFirst = spA->addRelationship(spC, kzUses);
    const auto spSecond = spA->addRelationship(spB, kzOwns);
    const auto spThird = spA->addRelationship(spB, kzUses);
    spA->addKeyedRelationship(7, spThird);
    spA->addKeyedRelationship(7, spFirst);
    spA->addKeyedRelationship(8, spSecond);
    EXPECT_EQ(spA->firstRelationship(kzUses), spFirst);
    EXPECT_EQ(spA->relationshipsTo(u"/b"), (std::vector{spSecond, spThird}));
    // The order under a key is the order of keying: the third relationship, to /b, was keyed
    // before the first, to /c.
    EXPECT_EQ(targetsOf(spA->relationships(7)), (Names{"/b", "/c"}));

    // This enumeration is taken before the removal and read after it, and must still list all
    // three targets.
    RelationshipEnumeration* pBefore = spA->relationships();
    spA->removeRelationship(spFirst);
    // Removing a relationship twice, or one that belongs to another part, must leave this part's
    // list alone.
    spA->removeRelationship(spFirst);
    spB->addRelationship(spA, kzUses);
    spA->removeRelationship(spB->addRelationship(spC, kzOwns));
    EXPECT_EQ(targetsOf(pBefore), (Names{"/c", "/b", "/b"}));
    EXPECT_EQ(spA->relationshipList(), (std::vector{spSecond, spThird}));
    EXPECT_EQ(spA->firstRelationship(kzUses), spThird);
    const auto spContainer = spRoot->relationshipContainer(u"/a", false);
    EXPECT_TRUE(spContainer->isModified());
    spA->_clearModified();
    EXPECT_FALSE(spContainer->isModified());

    reopen();
    EXPECT_EQ(own(spRoot->partsByRelationshipType(kzOwns))->last(), spRoot->part(u"/b"));
    EXPECT_FALSE(own(spRoot->partsByRelationshipType(u"urn:other"))->valid());
}

TEST_F(PartTest, ARelationshipWithoutTypeOrToAnotherPackageIsRefused)
{
    const Reports reports;
    const auto spA = addPart(*spRoot, u"/a");
    const auto spOtherRoot = newRoot();
    const auto spForeign = addPart(*spOtherRoot, u"/b");
    // The operands are evaluated one after the other only as long as each is null, so three
    // refusals are needed to get through the chain.
    EXPECT_FALSE(spA->addRelationship(spForeign, kzUses) || spA->addRelationship(spA, u"") ||
                 spRoot->addRelationship(spForeign, kzUses));
    EXPECT_TRUE(
        reports.has(Reports::eError, "No relationship is added from [/a] to [/b]: the target belongs to another"));
    EXPECT_TRUE(reports.has(Reports::eError, "No relationship is added from [/a] to [/a]: it has no type."));

    reopen();
    // The refused attempts must have left nothing that the save could write.
    EXPECT_EQ(spRoot->part(u"/a")->relationships(), nullptr);
    EXPECT_TRUE(spRoot->relationshipsTo(u"/b").empty());
}

TEST_F(PartTest, ManyRelationshipsKeepTheirOrderThroughRemovalsAndLostTargets)
{
    const auto spSource = addPart(*spRoot, u"/source");
    std::vector<SharedPtr<Part>> targets;
    for (int n = 0; n < 12; ++n)
        targets.push_back(addPart(*spRoot, WideString("/t" + std::to_string(n))));
    std::vector<SharedPtr<Relationship>> expected;
    // 7 and 12 have no common factor, so the targets come in the scattered order 0, 7, 2, 9 and
    // each of the twelve gets five of the 60 relationships. Every third one, 20 in all, is of type
    // kzOwns, the other 40 of type kzUses.
    for (int n = 0; n < 60; ++n)
        expected.push_back(spSource->addRelationship(targets[n * 7 % 12], n % 3 ? kzUses : kzOwns));

    // Every lookup agrees with a walk through the list.
    const auto check = [&](const char* zStep) {
        SCOPED_TRACE(zStep);
        EXPECT_EQ(spSource->relationshipList(), expected);
        for (const WideString& zType : {WideString(kzUses), WideString(kzOwns)}) {
            // The model is searched from front to back, so the lookup by type must yield the
            // earliest relationship that is left and not just any of that type.
            const auto first = std::find_if(expected.begin(), expected.end(),
                                            [&](const auto& spOne) { return spOne->type() == zType; });
            EXPECT_EQ(spSource->firstRelationship(zType), first == expected.end() ? nullptr : *first);
        }
        for (const auto& spTarget : targets) {
            std::vector<SharedPtr<Relationship>> to;
            std::copy_if(expected.begin(), expected.end(), std::back_inserter(to),
                         [&](const auto& spOne) { return spOne->target() == spTarget->name(); });
            EXPECT_EQ(spSource->relationshipsTo(spTarget->name()), to);
        }
    };
    check("added");

    // Removing the first of a type, again and again, also compacts the entries on the way.
    for (int n = 0; n < 35; ++n) {
        // Even rounds take from kzOwns and odd ones from kzUses: 18 and 17 in 35 rounds, which
        // leaves 2 of 20 and 23 of 40.
        const auto spFirst = spSource->firstRelationship(n % 2 ? kzUses : kzOwns);
        spSource->removeRelationship(spFirst);
        std::erase(expected, spFirst);
        if (n % 5 == 0)
            check("removing");
    }
    check("removed");

    // Removing a part also takes away the relationships that lead to it, although they belong to
    // another part.
    spRoot->removePart(targets[3]->name());
    std::erase_if(expected, [&](const auto& spOne) { return spOne->targetPart() == targets[3]; });
    check("target lost");
    // One to the removed part is lost as soon as it is added.
    for (int n = 0; n < 20; ++n)
        if (const auto spAdded = spSource->addRelationship(targets[n % 12], kzOwns); n % 12 != 3)
            expected.push_back(spAdded);
    check("added again");
}

TEST_F(PartTest, RemovingPartsLeavesEveryOtherOneFound)
{
    std::vector<bool> removed(300, false);
    for (int n = 0; n < 300; ++n)
        addPart(*spRoot, WideString("/p/" + std::to_string(n)));
    // The step is 5 after a multiple of 7 and 2 otherwise, which removes 0, 5, 7, 12, 14, 19, 21
    // and so on. The uneven gaps leave both single parts and longer runs that must still be found.
    for (int n = 0; n < 300; n += n % 7 ? 2 : 5) {
        spRoot->removePart(WideString("/p/" + std::to_string(n)));
        removed[n] = true;
    }
    for (int n = 0; n < 300; ++n) {
        const WideString zName("/p/" + std::to_string(n));
        EXPECT_EQ(spRoot->part(zName) == nullptr, removed[n]) << zName;
    }
}

TEST_F(PartTest, ANamesakeInheritsNothingFromARemovedPart)
{
    // The removed part is first one that was only made in memory, then one that was loaded from
    // the file.
    for (const bool bStored : {false, true}) {
        spRoot = newRoot();
        const auto spMade = addPart(*spRoot, u"/gone", "old");
        // The old part gets everything a namesake could inherit: a relationship of its own, one
        // that leads to it, and the role of the root's thumbnail.
        spMade->addRelationship(addPart(*spRoot, u"/other"), kzUses);
        spRoot->part(u"/other")->addRelationship(spMade, kzUses);
        spRoot->thumbnail(spMade);
        if (bStored)
            reopen();

        const auto spOld = spRoot->part(u"/gone");
        spRoot->removePart(u"/gone");
        EXPECT_FALSE(spRoot->part(u"/gone"));
        // An object that a client still holds stays readable after its part was removed, but takes
        // no new relationships, even though a part of its name is in the package again.
        EXPECT_EQ(readPart(spOld), "old");
        addPart(*spRoot, u"/gone", "new");
        EXPECT_FALSE(spOld->addRelationship(spRoot->part(u"/other"), kzOwns));

        // The second pass runs on the saved package, where a leftover relationship would bind to
        // the new part by its name.
        for (int nPass = 0; nPass < 2; ++nPass, reopen()) {
            EXPECT_EQ(readPart(spRoot->part(u"/gone")), "new");
            EXPECT_EQ(spRoot->part(u"/gone")->relationships(), nullptr);
            EXPECT_TRUE(spRoot->part(u"/other")->relationshipList().empty());
            EXPECT_FALSE(spRoot->thumbnail());
        }
    }
}

TEST_F(PartTest, AThumbnailReplacesTheOneBefore)
{
    const auto spOwner = addPart(*spRoot, u"/owner");
    const auto spOne = createThumbnailPart(spOwner->folder(true), u"1.png", u"image/png");
    const auto spTwo = createThumbnailPart(spOwner->folder(true), u"2.png", u"image/png");
    for (const auto& spThumbnail : {spOne, spTwo}) {
        spOwner->thumbnail(spThumbnail);
        spRoot->thumbnail(spThumbnail);
    }
    // Setting the second thumbnail has to drop the relationship to the first, or both would be
    // listed and 1.png would still count as used.
    EXPECT_EQ(targetsOf(spOwner->relationships()), Names{"/thumbnails/2.png"});
    EXPECT_EQ(spRoot->thumbnailUseCount(u"1.png"), 0);
    // One use by the part and one by the root; once the part gives up its thumbnail, the root's is
    // the only one left.
    EXPECT_EQ(spRoot->thumbnailUseCount(u"2.png"), 2);
    spOwner->thumbnail(nullptr);
    EXPECT_FALSE(spOwner->_thumbnailRelationship());

    reopen();
    spRoot->thumbnail();
    EXPECT_EQ(spRoot->thumbnail(), spRoot->part(u"/thumbnails/2.png"));
    EXPECT_EQ(spRoot->thumbnailUseCount(u"2.png"), 1);
}

TEST_F(PartTest, AStoredPartMovesToAWorkingSourceOnlyWhenItIsIdle)
{
    addPart(*spRoot, u"/replaced", "old");
    addPart(*spRoot, u"/edited", "old");
    EXPECT_FALSE(spRoot->createPart(u"sourceless", u"a/b")->prepareForWrite());
    reopen();
    const auto spReplaced = spRoot->part(u"/replaced"), spEdited = spRoot->part(u"/edited");
    {
        const auto spReader = spReplaced->dataSource()->reader();
        // An open reader on the stored source keeps the part from changing its source; the reader
        // closes at the end of this block.
        EXPECT_FALSE(spReplaced->prepareForWrite());
        EXPECT_FALSE(spReplaced->prepareForReadWrite());
    }
    // Setting the mode that the part already has must not mark it as modified.
    spReplaced->compressionMode(spReplaced->compressionMode());
    EXPECT_FALSE(spReplaced->isModified());

    ASSERT_TRUE(spReplaced->prepareForWrite());
    EXPECT_TRUE(spReplaced->isModified());
    // prepareForWrite starts with an empty source, whereas prepareForReadWrite below copies the
    // stored bytes first.
    EXPECT_EQ(readPart(spReplaced), "");

    {
        // The copy needs three bytes and gets room for one. The failure must leave the part as it
        // was, so that the next attempt succeeds with the old content.
        const FileSizeLimit fullDisk(1);
        EXPECT_FALSE(spEdited->prepareForReadWrite());
    }
    ASSERT_TRUE(spEdited->prepareForReadWrite());
    const auto spWorking = dynamicCast<logical::datasource::IReadWriteAccess>(spEdited->dataSource());
    // The part has its working source by now, so prepareForWrite must keep that one, and the
    // copied bytes with it, instead of starting empty.
    ASSERT_TRUE(spWorking && spWorking->userFlag() && spEdited->prepareForWrite());
    EXPECT_EQ(readPart(spEdited), "old");
}

TEST_F(PartTest, AReceiverOfACopysMessagesMayWriteThePartOnTheReportingThread)
{
    const SharedPtr<Part> spStored = addPart(*spRoot, u"/stored", "the stored bytes of a part");
    spStored->compressionMode(logical::datasource::eStore);
    reopen();
    std::string zBytes = readFile(zPath);
    // The part is stored uncompressed, so its text can be found in the raw file. One byte replaces
    // one byte: the offsets in the archive stay right and only the checksum no longer fits.
    zBytes.replace(zBytes.find("stored bytes"), 1, "x");
    writeFile(zPath, zBytes);
    spRoot = openRoot(zPath);

    // The copy into a working source fails on the damaged entry, and says so once the part is free again.
    const SharedPtr<Part> spPart = spRoot->part(u"/stored");
    bool bWritable = false;
    // The callback prepares the same part for writing from within the report. If the message were
    // sent while the part was still held, the thread would wait for itself.
    const AtReport writing("Cannot read", [&] { bWritable = spPart->prepareForWrite(); });
    withoutHanging([&] { EXPECT_FALSE(spPart->prepareForReadWrite()); });
    EXPECT_TRUE(bWritable);
    EXPECT_EQ(readPart(spPart), "");
}

TEST_F(PartTest, AWriterThatCannotOpenLeavesTheStoredBytes)
{
    addPart(*spRoot, u"/a", "old");
    reopen();
    logical::datasource::PartWriter writer(spRoot->part(u"/a"));
    {
        const NoTemporaryDirectory missing;
        // The writer needs a working source in a temporary file; when that cannot be made, the
        // part must go on serving its stored bytes.
        EXPECT_FALSE(writer.open());
    }
    EXPECT_EQ(readPart(spRoot->part(u"/a")), "old");
}

TEST_F(PartTest, AReaderNeverFindsAStoredPartEmptyWhileAWriterOpens)
{
    constexpr int knParts = 100;
    for (int i = 0; i < knParts; ++i)
        addPart(*spRoot, '/' + std::to_string(i), "old");
    reopen();

    for (const SharedPtr<Part>& spPart : spRoot->partList(false)) {
        const std::jthread writing([&] {
            logical::datasource::PartWriter writer(spPart);
            // Opening fails as long as a reader is on the stored source, so the writer tries again
            // until it falls into a gap between two readers.
            while (!writer.open())
                std::this_thread::yield();
            writer.write("new", 3);
        });
        for (std::string zFound = "old"; zFound != "new"; std::this_thread::yield()) {
            // There may be no reader while the writer is at work; zFound then keeps its last value
            // and the loop asks again. The reader is released before the next round, which lets
            // the writer in.
            if (const auto spReader = spPart->dataSource()->reader())
                zFound = core::io::readToEnd(*spReader);
            // An empty result would mean that the writer's fresh source could be read before its
            // bytes were complete.
            ASSERT_NE(zFound, "");
        }
    }
}

TEST_F(PartTest, WhatAClientHoldsOutlivesTheRoot)
{
    addPart(*spRoot, u"/a/b", "bytes");
    reopen();
    const auto spPart = spRoot->part(u"/a/b");
    const auto spFolder = spPart->folder(true);
    const auto spReader = spPart->dataSource()->reader();
    spRoot.reset();

    EXPECT_EQ(core::io::readToEnd(*spReader), "bytes");
    // Reading goes on without the root, but whatever would change the package needs it and is
    // refused.
    EXPECT_FALSE(spPart->root() || spPart->addRelationship(spPart, kzUses) || spPart->prepareForWrite());
    EXPECT_FALSE(spFolder->createPart(u"c", u"a/b") || spFolder->createFolder(u"d"));
}

TEST_F(PartTest, LookupsRunBesideAdds)
{
    addPart(*spRoot, u"/a")->thumbnail(addPart(*spRoot, u"/b"));
    reopen();
    {
        std::vector<std::jthread> threads;
        for (int nThread = 0; nThread < 6; ++nThread)
            threads.emplace_back([&] {
                const auto spPart = spRoot->part(u"/a");
                for (int i = 0; i < 100; ++i) {
                    EXPECT_TRUE(spPart->_thumbnailRelationship() && !spPart->_passwordRelationship());
                    spPart->addRelationship(spPart, kzUses);
                }
            });
    }
    // Six threads add 100 relationships each, and the thumbnail's makes 601. A lower count would
    // mean that one add had overwritten another.
    EXPECT_EQ(spRoot->part(u"/a")->relationshipList().size(), 601u);
}

} // namespace
} // namespace zel::test
