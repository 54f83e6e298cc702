/*
 * Checks what data sources, their sets and their owners promise each other, with the same typed
 * tests run over memory and over temporary files. Each typed test starts with a set, an owner and
 * one empty source that the set made for that owner. From there the tests lend out readers and
 * writers, move sources between owners, and destroy the parts in varying order, partly on several
 * threads. The last test covers a caching set, whose sources stand in front of stored ones.
 */
#include "logical/datasource/Sources.h"
#include "support/Bytes.h"
#include "support/Reports.h"
#include "support/ScratchDirectory.h"
#include "support/Threads.h"

#include <thread>

namespace zel::test {
namespace {

// The base class of a typed test depends on the type parameter, so the tests must reach these
// members through this->.
template <class Set>
struct DataSource : testing::Test {
    // The order of these members matters: the source is made last, from the set and the owner
    // above it.
    std::unique_ptr<DataSourceSet> pSet = std::make_unique<Set>();
    SharedPtr<Owner> spOwner = makeShared<Owner>();
    SharedPtr<IDataSource> spSource = pSet->createDataSource(spOwner, true);
};

using Sets = testing::Types<MemBufDataSourceSet, TempFileDataSourceSet>;
// The empty last argument stands for the macro's optional name generator; without the comma,
// strict builds can warn about a missing variadic argument.
TYPED_TEST_SUITE(DataSource, Sets, );

} // namespace

TYPED_TEST(DataSource, EachWriterReplacesTheContent)
{
    EXPECT_EQ(contentOf(*this->spSource), "");
    fill(*this->spSource, "0123456789");
    // Cleared so that the flag checked at the end can come from the second fill alone.
    this->spOwner->bModified = false;
    // Shorter than the first content, so bytes left over from it would show up in the content and
    // in the size.
    fill(*this->spSource, "abc");

    EXPECT_EQ(contentOf(*this->spSource), "abc");
    EXPECT_EQ(this->spOwner->size(), 3);
    EXPECT_TRUE(this->spOwner->bModified);
}

TYPED_TEST(DataSource, ReadersAndTheWriterExcludeEachOther)
{
    IDataSource& source = *this->spSource;
    {
        const auto spReader = source.reader();
        // A second reader is granted while the first is held; this one is given back at the end of
        // the statement.
        EXPECT_TRUE(source.reader());
        EXPECT_FALSE(source.writer());
        EXPECT_FALSE(source.exclusiveKey());
        EXPECT_FALSE(this->spOwner->_setDataSource(this->pSet->createDataSource(), true));
    }
    {
        const auto spWriter = source.writer();
        EXPECT_FALSE(source.reader());
        EXPECT_FALSE(source.writer());
        // The size is unknown while a writer is open, and -1 says so.
        EXPECT_EQ(this->spOwner->size(), -1);
    }
    const auto spKey = source.exclusiveKey();
    EXPECT_FALSE(source.reader());
    // The key shuts out everyone who does not present it, as the refusal above shows.
    EXPECT_TRUE(source.reader(spKey));
    EXPECT_EQ(this->spOwner->dataSource(), this->spSource);
}

TYPED_TEST(DataSource, AReaderSeesOnlyWholeContents)
{
    // Filled before the threads start, so that the first read finds a whole content and zBytes[0]
    // exists.
    fill(*this->spSource, std::string(5000, 'a'));
    const auto readAndWrite = [&](char nFill) {
        for (int i = 0; i < 300; ++i) {
            // The other thread may hold the source, in which case writer() or reader() gives null
            // and the step is skipped.
            if (const auto spWriter = this->spSource->writer())
                spWriter->write(std::string(5000, nFill).data(), 5000);
            if (const auto spReader = this->spSource->reader()) {
                const std::string zBytes = core::io::readToEnd(*spReader);
                // Whole means 5000 bytes of one letter. Which letter does not matter, but a
                // mixture or a shorter content fails.
                ASSERT_EQ(zBytes, std::string(5000, zBytes[0]));
            }
        }
    };
    // Joins when it goes out of scope, so the thread is done before the fixture is taken down.
    const std::jthread other(readAndWrite, 'b');
    readAndWrite('c');
}

TYPED_TEST(DataSource, ALentStreamOutlivesOwnerAndSet)
{
    fill(*this->spSource, "abc");
    const auto spReader = this->spSource->reader();
    // Leaves the fixture without a strong pointer. Once the set and the owner are gone, the reader
    // alone keeps the source alive, and lock() below relies on that.
    const WeakPtr<IDataSource> wpSource = std::exchange(this->spSource, {});
    this->pSet.reset();
    this->spOwner.reset();

    EXPECT_EQ(core::io::readToEnd(*spReader), "abc");
    EXPECT_EQ(wpSource.lock()->dataSourceSet(), nullptr);
}

TYPED_TEST(DataSource, AnOwnerLetsGoWhenItsSourceMovesOrItsSetGoes)
{
    const auto spOther = makeShared<Owner>();
    EXPECT_TRUE(spOther->_setDataSource(this->spSource, false));
    EXPECT_FALSE(this->spOwner->dataSource());
    this->pSet.reset();
    EXPECT_FALSE(spOther->dataSource());
}

TYPED_TEST(DataSource, ASourceInUseStaysWithItsOwner)
{
    const auto spOther = makeShared<Owner>();
    const auto spOthers = this->pSet->createDataSource(spOther, true);
    fill(*this->spSource, "first");
    {
        const auto spReader = this->spSource->reader();
        // The refusal must change nothing: both owners keep their sources, and the source still
        // names its first owner.
        EXPECT_FALSE(spOther->_setDataSource(this->spSource, false));
    }
    EXPECT_EQ(this->spOwner->dataSource(), this->spSource);
    EXPECT_EQ(spOther->dataSource(), spOthers);
    EXPECT_EQ(this->spSource->owner(), this->spOwner);

    fill(*spOther->dataSource(), "second");
    EXPECT_EQ(contentOf(*this->spOwner->dataSource()), "first");
}

TYPED_TEST(DataSource, TwoOwnersTakingEachOthersSourcesGoOn)
{
    const auto spOther = makeShared<Owner>();
    this->pSet->createDataSource(spOther, true);
    IDataSourceOwner* const owners[] = {&*this->spOwner, &*spOther};
    // Each thread takes from the owner that the other one gives to. Locks taken in the order
    // taker, then giver would meet in reverse and hang.
    onThreads(2, [&](int nThread) {
        IDataSourceOwner& taker = *owners[nThread];
        IDataSourceOwner& giver = *owners[1 - nThread];
        for (int i = 0; i < 20000; ++i)
            if (const SharedPtr<IDataSource> spTaken = giver.dataSource();
                spTaken && taker._setDataSource(spTaken, false))
                giver._setDataSource(this->pSet->createDataSource(), false);
    });

    // Whatever the interleaving, each owner must end up with a source that names it as owner, and
    // the two sources must differ.
    for (IDataSourceOwner* pOwner : owners) {
        const SharedPtr<IDataSource> spSource = pOwner->dataSource();
        ASSERT_TRUE(spSource);
        EXPECT_EQ(spSource->owner().get(), pOwner);
    }
    EXPECT_NE(this->spOwner->dataSource(), spOther->dataSource());
}

// Sources made and dropped on many threads take each other's addresses; each is listed while it lives, and only then.
TYPED_TEST(DataSource, SourcesDyingOnOtherThreadsLeaveTheirAddressesToNewcomers)
{
    for (int nRound = 0; nRound < 20; ++nRound) {
        // One list for each thread, so the threads need no lock to fill them.
        std::vector<std::vector<SharedPtr<IDataSource>>> kept(4);
        onThreads(4, [&](int nThread) {
            for (int i = 0; i < 500; ++i) {
                SharedPtr<IDataSource> spSource = this->pSet->createDataSource();
                ASSERT_EQ(spSource->dataSourceSet(), this->pSet.get());
                // Of 500 sources a thread releases 72, keeps 85 and lets the other 343 die at the
                // end of their round, which frees addresses for other threads.
                if (i % 7 == 0) {
                    this->pSet->releaseDataSource(spSource);
                    ASSERT_EQ(spSource->dataSourceSet(), nullptr);
                } else if (i % 5 == 0) {
                    kept[nThread].push_back(std::move(spSource));
                }
            }
        });
        for (const auto& sources : kept)
            for (const SharedPtr<IDataSource>& spSource : sources)
                ASSERT_EQ(spSource->dataSourceSet(), this->pSet.get());
        // The old set dies while the other thread drops sources that belong to it, cutting each
        // list from 85 to 42.
        onThreads(2, [&](int nThread) {
            if (nThread == 0)
                this->pSet = std::make_unique<TypeParam>();
            else
                for (auto& sources : kept)
                    sources.resize(sources.size() / 2);
        });
        // The survivors belonged to the old set and must not be taken for members of the new one.
        for (const auto& sources : kept)
            for (const SharedPtr<IDataSource>& spSource : sources)
                ASSERT_EQ(spSource->dataSourceSet(), nullptr);
    }
}

TYPED_TEST(DataSource, ACopyThatFailsSaysSoAndIsNeverTakenForWhole)
{
    const std::string zBytes = noise(131072 * 5 / 2);
    fill(*this->spSource, zBytes);
    TempFileDataSourceSet files;
    const auto spCopy = files.createDataSource();
    {
        // One byte short of the content, so the copy breaks at its very end, after 327679 of
        // 327680 bytes.
        const FileSizeLimit limit(zBytes.size() - 1);
        EXPECT_FALSE(this->spSource->copyTo(*spCopy));
    }
    // A target left half written lends no reader, so the partial content cannot pass for whole.
    // The next copy, without the limit, makes it usable again.
    EXPECT_FALSE(spCopy->reader());

    EXPECT_TRUE(this->spSource->copyTo(*spCopy));
    EXPECT_EQ(contentOf(*spCopy), zBytes);
}

TEST(CachingDataSourceSet, GivesPartsTheirStoredSourcesBackUnlessOneIsInUse)
{
    const Reports reports;
    ReadThroughSet set;
    const auto spOwner = makeShared<Owner>();
    const auto spCached = staticCast<CachingDS>(set.createDataSource(spOwner, true, -1));
    const auto spStored = spCached->underlying();
    fill(*spStored, "stored");
    EXPECT_FALSE(spCached->writer());
    {
        const auto spReader = spCached->reader();
        EXPECT_EQ(core::io::readToEnd(*spReader), "stored");
        // While a reader is out, the exchange is refused and reported. Once that reader is gone,
        // the same call succeeds and the owner holds the stored source itself.
        EXPECT_FALSE(set.restoreUnderlyingSources());
        EXPECT_TRUE(reports.has(Reports::eError, "Cannot change the DataSource on this Part because it is in use"));
    }
    EXPECT_TRUE(set.restoreUnderlyingSources());
    EXPECT_EQ(spOwner->dataSource(), spStored);
}

} // namespace zel::test
