/*
 * Exercises IDataStore by appending, editing, freeing, saving and loading records. Small helpers
 * turn its pointer and size calls into std::string values, and imageOf and load together make the
 * round trip through a saved image. A store is made either on its own or, by storeOver, on top of
 * a file that receives changes at flush. Offsets come from append and count up from 0 in a new
 * store, which is why some expectations name a record by a plain number.
 */
#include "support/Bytes.h"
#include "support/Reports.h"
#include "support/ScratchDirectory.h"

#include <veltrix/core/io/DynamicBufferDataWriteStream.h>
#include <veltrix/core/io/FileStreams.h>
#include <veltrix/core/io/FixedBufferDataReadStream.h>
#include <veltrix/core/storage/datastore/IDataStore.h>

#include <random>

namespace zel::test {
namespace {

using core::storage::datastore::IDataStore;
using Offset = IDataStore::Offset;

Offset append(IDataStore& store, std::string_view zBytes)
{
    return store.append(zBytes.data(), zBytes.size());
}

std::string contentOf(const IDataStore& store, Offset nOffset)
{
    // The '?' filling makes bytes that read fails to deliver show up in a comparison.
    std::string zBytes(store.size(nOffset), '?');
    EXPECT_EQ(store.read(nOffset, zBytes.data()), zBytes.size());
    return zBytes;
}

std::string imageOf(IDataStore& store)
{
    core::io::DynamicBufferDataWriteStream writer;
    EXPECT_TRUE(store.save(writer));
    return std::string(writer.content());
}

bool load(IDataStore& store, std::string_view zImage)
{
    core::io::FixedBufferDataReadStream reader(zImage);
    return store.load(reader);
}

SharedPtr<IDataStore> storeOver(const std::string& zPath)
{
    // release gives up the stream, so the store has to take it over. The result is null when the
    // file holds something other than an image, whereas an empty file gives an empty store.
    return IDataStore::make(std::make_unique<core::io::FileDataStream>(zPath).release());
}

TEST(DataStore, RecordsKeepTheirOffsetsAndFreedOnesStayStale)
{
    const auto spStore = IDataStore::make();
    EXPECT_EQ(append(*spStore, "first"), 0u);
    const Offset nSecond = append(*spStore, "second");
    // Record 0 grows from 5 to 19 bytes and must still be found at offset 0.
    spStore->write(0, "a much longer first", 19);
    spStore->free(nSecond);

    // The store that freed an offset does not hand it out again, so a stale offset cannot lead to
    // a newer record.
    EXPECT_NE(append(*spStore, ""), nSecond);
    EXPECT_FALSE(spStore->contains(nSecond));
    EXPECT_EQ(contentOf(*spStore, 0), "a much longer first");
    EXPECT_EQ(spStore->recordCount(), 2u);
    EXPECT_EQ(spStore->size(), 19u);
}

TEST(DataStore, RefusesWhatLiesOutsideItsRecords)
{
    const Reports reports;
    const auto spStore = IDataStore::make();
    const Offset nRecord = append(*spStore, "abc");
    char zBuffer[4];
    EXPECT_THROW(spStore->view(IDataStore::BADOFF), InvalidParameterException);
    // Reading 3 bytes from position 1 would end at 4, one past the end of "abc".
    EXPECT_THROW(spStore->readAt(nRecord, 1, zBuffer, 3), InvalidParameterException);
    // 2 + SIZE_MAX wraps around to 1, so a check of the plain sum would let this pass.
    EXPECT_THROW(spStore->splice(nRecord, 2, SIZE_MAX, nullptr, 0), InvalidParameterException);
    // Writing past the end is allowed and grows the record, so this fails for its size: SIZE_MAX +
    // 1 wraps to 0.
    EXPECT_THROW(spStore->writeAt(nRecord, SIZE_MAX, "x", 1), MemoryException);
    EXPECT_THROW(spStore->resize(nRecord, std::size_t{1} << 32), MemoryException);
    EXPECT_EQ(contentOf(*spStore, nRecord), "abc");
}

TEST(DataStore, EditsInPlaceAgreeWithAString)
{
    const auto spStore = IDataStore::make();
    const Offset nRecord = append(*spStore, "");
    std::string zModel;
    std::mt19937 random(7);
    for (unsigned nStep = 0; nStep < 2000; ++nStep) {
        // nAt may equal the size, which means the end, and nCut never reaches past it, so each
        // splice is in range.
        const std::size_t nAt = random() % (zModel.size() + 1);
        const std::size_t nCut = random() % (zModel.size() - nAt + 1);

        // Half of the time the new bytes come from the record itself.
        const bool bOwn = random() % 2 == 0;
        const std::string zNew = bOwn ? zModel.substr(0, random() % 30) : noise(random() % 30, nStep);
        // This pointer leads into the record that is about to be edited, whose bytes may move or
        // be overwritten meanwhile. zNew was copied beforehand and says which bytes have to
        // arrive.
        const void* pNew = bOwn ? static_cast<const void*>(spStore->view(nRecord).data()) : zNew.data();
        if (const std::size_t nFar = nAt + random() % 20; nStep % 3 == 0) {
            spStore->writeAt(nRecord, nFar, pNew, zNew.size());
            // Mirrors the zero bytes that fill a gap: "x" written at 5 into "abc" gives "abc", two
            // zeros and "x".
            zModel.resize(std::max(zModel.size(), nFar));
            zModel.replace(nFar, zNew.size(), zNew);
        } else if (nStep % 3 == 1) {
            spStore->splice(nRecord, nAt, nCut, pNew, zNew.size());
            zModel.replace(nAt, nCut, zNew);
        } else {
            // nFar may lie below or above the current size, so this both shrinks and grows the
            // record.
            spStore->resize(nRecord, nFar);
            zModel.resize(nFar);
        }
        ASSERT_EQ(contentOf(*spStore, nRecord), zModel) << "step " << nStep;
    }
}

TEST(DataStore, ImagesAndClonesKeepOffsetsBytesAndRoot)
{
    const auto spStore = IDataStore::make();
    const std::string zLarge = noise(1'200'003);
    append(*spStore, "");
    // Leaves offset 1 empty between records 0 and 2, a gap that the copies must keep.
    spStore->free(append(*spStore, "gone"));
    spStore->root(append(*spStore, zLarge));
    append(*spStore, "last");

    const auto spLoaded = IDataStore::make();
    ASSERT_TRUE(load(*spLoaded, imageOf(*spStore)));
    EXPECT_FALSE(spLoaded->hasChanges());
    for (const auto& spCopy : {spLoaded, IDataStore::clone(*spStore)}) {
        EXPECT_EQ(contentOf(*spCopy, 0), "");
        EXPECT_FALSE(spCopy->contains(1));
        // Compared inside EXPECT_TRUE so that a failure does not print 1.2 million bytes.
        EXPECT_TRUE(contentOf(*spCopy, spCopy->root()) == zLarge);
        EXPECT_EQ(contentOf(*spCopy, 3), "last");
    }
    // Unlike the store that freed it, a loaded store gives the empty offset out again.
    EXPECT_EQ(append(*spLoaded, "fills the gap"), 1u);
}

TEST(DataStore, EveryDamagedImageIsRefusedAndChangesNothing)
{
    const auto spStore = IDataStore::make();
    append(*spStore, "one record");
    spStore->free(append(*spStore, "none"));
    append(*spStore, "and another");
    const std::string zImage = imageOf(*spStore);

    EXPECT_FALSE(load(*spStore, zImage + '\0'));
    // Each damaged image is loaded into the store that already holds the good one, so the
    // comparison after the loop proves that no refused load left a trace. The shortened images run
    // from length 0 to one byte less than the whole.
    for (std::size_t i = 0; i < zImage.size(); ++i) {
        std::string zFlipped = zImage;
        zFlipped[i] ^= '\x80';
        EXPECT_FALSE(load(*spStore, zFlipped)) << "byte " << i;
        EXPECT_FALSE(load(*spStore, zImage.substr(0, i))) << "length " << i;
    }
    EXPECT_EQ(imageOf(*spStore), zImage);
}

TEST(DataStore, AStreamGetsChangesOnFlushAndKeepsItsBytesWhenThatFails)
{
    const ScratchDirectory directory;
    const std::string zPath = directory / "store";
    writeFile(zPath, "");
    const auto spStore = storeOver(zPath);
    append(*spStore, noise(100));
    EXPECT_EQ(readFile(zPath), "");
    ASSERT_TRUE(spStore->flush());
    spStore->annotate(0);
    EXPECT_FALSE(spStore->hasChanges());

    const std::string zGood = readFile(zPath);
    // 5000 bytes cannot fit under the limit of 1000 set below, which makes the flush fail.
    spStore->write(0, nullptr, 5000);
    {
        const FileSizeLimit limit(1000);
        EXPECT_FALSE(spStore->flush());
    }
    EXPECT_TRUE(spStore->hasChanges());
    EXPECT_EQ(readFile(zPath), zGood);

    // The store stays usable after the failed flush: a smaller record goes through, and reading
    // the file with a second store confirms it.
    spStore->write(0, "short", 5);
    ASSERT_TRUE(spStore->flush());
    EXPECT_EQ(contentOf(*storeOver(zPath), 0), "short");

    writeFile(zPath, "no image");
    EXPECT_FALSE(storeOver(zPath));
}

} // namespace
} // namespace zel::test
