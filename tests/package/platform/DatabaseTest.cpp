/*
 * Asks the database of an open package for the data stores of its parts and checks who gets which
 * store, when it is read, written back or dropped, and what is reported on failure. Stores are
 * requested by folder and part name, by one caller or by six threads at once, and weak pointers
 * show whether the database still keeps one. Damage is done to a part or to the saved file between
 * a save and a load, so the order of these steps matters in most tests.
 */
#include "package/services/infrastructure/Database.h"

#include "PlatformFixture.h"
#include "support/Bytes.h"
#include "support/ZipFixture.h"

#include <veltrix/data/structure/IContainerFrontEnd.h>

#include <latch>
#include <thread>

namespace zel::test {
namespace {

using data::IDataStore;
using enum Reports::teKind;

class AssetDatabase : public PlatformFixture {
protected:
    SharedPtr<IDataStore> acquire(const WideString& zURI, const WideString& zPart, bool bLoad = false)
    {
        SharedPtr<IDataStore> spStore;
        const bool bAcquired = database().acquireDatastore(spStore, zURI, zPart, 0, false, bLoad);
        // The result and the pointer must agree: success always comes with a store, and failure
        // leaves none.
        EXPECT_EQ(bAcquired, spStore != nullptr);
        return spStore;
    }

    /// What each of several threads gets that ask for the store at once.
    std::vector<SharedPtr<IDataStore>> race(const WideString& zURI, const WideString& zPart, bool bLoad)
    {
        // Each thread fills its own element, so the vector needs no lock, and it must not be
        // resized while they run.
        std::vector<SharedPtr<IDataStore>> stores(6);
        std::latch go(std::ssize(stores));
        std::vector<std::jthread> threads;
        // The loop variable is a reference, so the capture refers to the element itself and
        // outlives the iteration.
        for (SharedPtr<IDataStore>& spStore : stores)
            threads.emplace_back([&] {
                go.arrive_and_wait();
                database().acquireDatastore(spStore, zURI, zPart, 0, false, bLoad);
            });
        // Joins the threads. Without it the vector would be returned while they may still be
        // writing to it.
        threads.clear();
        return stores;
    }
};

TEST_F(AssetDatabase, MakesAMissingPartOnlyWhenAskedToLoad)
{
    EXPECT_FALSE(acquire(u"/x/y", u"data.xml"));
    EXPECT_TRUE(reports.isEmpty());
    // A failed request must not leave an empty folder behind.
    EXPECT_FALSE(root().folder(u"/x", false));

    const SharedPtr<IDataStore> spStore = acquire(u"/x/y", u"data.xml", true);
    EXPECT_EQ(root().part(u"/x/y/data.xml")->contentType(), u"application/xml");
    // Now that the part exists, asking without the load flag gives the very store made before, not
    // a second one.
    EXPECT_EQ(acquire(u"/x/y", u"data.xml"), spStore);

    // An empty URI is refused even with the load flag. A part name may not contain a path either,
    // although /x/y/data.xml exists by now.
    EXPECT_FALSE(acquire(u"", u"data.xml", true) || acquire(u"/x", u"y/data.xml"));
    EXPECT_TRUE(reports.has(eError, "No URI provided -- cannot complete operation"));
}

TEST_F(AssetDatabase, FirstAcquisitionsShareOneWholeStore)
{
    for (int i = 0; i < 100; ++i)
        addAsset(*spPackage, std::to_string(i));
    ASSERT_TRUE(reload());

    // Races once for a part that the file already has and once for one that has yet to be made. In
    // both cases all six threads must end up with the same store.
    for (const auto& stores : {race(u"/", u"cnx.xml", false), race(u"/new", u"core.xml", true)})
        for (const SharedPtr<IDataStore>& spStore : stores)
            EXPECT_TRUE(spStore && spStore == stores.front());
    // All hundred assets are listed, so nobody was given a store that was read only in part.
    EXPECT_EQ(assetPaths(*spPackage).size(), 100U);
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(AssetDatabase, PartThatDoesNotParseKeepsItsBytes)
{
    addAsset(*spPackage, u"a");
    addAsset(*spPackage, u"b");
    ASSERT_TRUE(reload());
    const std::string zWhole = readPart(root().part(u"/cnx.xml"));
    // Cuts the text at the last mention of b, which leaves XML that ends in the middle of an
    // element.
    const std::string zDamaged = zWhole.substr(0, zWhole.rfind("\"b\""));
    writePart(root().part(u"/cnx.xml"), zDamaged);

    // The load flag makes missing parts, but it must not replace one that is present and cannot be
    // parsed.
    for (const SharedPtr<IDataStore>& spStore : race(u"/", u"cnx.xml", true))
        EXPECT_FALSE(spStore);
    EXPECT_TRUE(reports.has(eError, "Failed to load the datastore of /cnx.xml"));

    SharedPtr<IDataAsset> spAsset;
    // Both changes need the damaged store and have to fail. Were either to start a new one, the
    // next save would overwrite what is left of the old.
    EXPECT_FALSE(spPackage->createAsset(spAsset, u"c", {}) || spPackage->removeAsset(u"a"));
    EXPECT_TRUE(reports.has(eError, "Failed to obtain datastore -- cannot continue"));
    ASSERT_TRUE(reload());
    EXPECT_EQ(readPart(root().part(u"/cnx.xml")), zDamaged);
}

TEST_F(AssetDatabase, ReadFailureDuringALoadLeavesNobodyWaiting)
{
    addAsset(*spPackage, u"marker");
    // Stored without compression, the name can be found as plain text in the bytes of the file.
    root().part(u"/cnx.xml")->compressionMode(0);
    ASSERT_TRUE(spPackage->save(spLocator));
    std::string zFile = readFile(zPath);
    // The index skips the quotation mark, so "marker" becomes "barker". Length and XML stay valid,
    // which leaves the checksum of the ZIP entry to give the change away.
    zFile.at(zFile.find("\"marker\"") + 1) = 'b';
    writeFile(zPath, zFile);

    ASSERT_TRUE(load());
    // The load of the package succeeds, and the failure shows when the store is requested. A
    // thread left waiting for the failed load would keep race() from returning.
    for (const SharedPtr<IDataStore>& spStore : race(u"/", u"cnx.xml", false))
        EXPECT_FALSE(spStore);
    EXPECT_TRUE(reports.has(eError, "Failed to load the datastore of /cnx.xml"));
}

TEST_F(AssetDatabase, StoreOfAnAssetThatGoesDuringItsLoadIsNotKept)
{
    // Removes the asset in the middle of a read, at a moment that the test chooses.
    struct Interrupting final : client::FileAccess {
        std::int64_t read(int nDescriptor, void* pBuffer, std::size_t nBytes, std::int64_t nOffset) override
        {
            // The pointer is cleared before the removal starts, so it happens once, even if the
            // removal reads from the file too. Joining the thread completes the removal before any
            // bytes are returned, and would hang if the load held a lock that the removal needs.
            if (platform::Database* const pTarget = std::exchange(pDatabase, nullptr))
                std::thread([&] { pTarget->removeAsset(u"/a"); }).join();
            return FileAccess::read(nDescriptor, pBuffer, nBytes, nOffset);
        }
        platform::Database* pDatabase = nullptr;
    };
    const auto spAccess = makeShared<Interrupting>();

    // Far enough from either end of the file not to have been read along with something else.
    addResource(*addAsset(*spPackage, u"before"), u"r", u"r.bin", noise(200'000));
    addResource(*addAsset(*spPackage, u"a"), u"r", u"r.bin", noise(200'000));
    ASSERT_TRUE(spPackage->save(spLocator) && load({}, {.spFileAccess = spAccess}));

    // With every part known, the removal does not need the file, which the load has to itself.
    root().partList(true);
    // Set only now, so the reads made while opening the package pass through undisturbed.
    spAccess->pDatabase = &database();
    EXPECT_FALSE(acquire(u"/a", u"core.xml"));
    EXPECT_TRUE(reports.has(eError, "The part was removed while its datastore was being read: /a/core.xml"));
    EXPECT_FALSE(acquire(u"/a", u"core.xml"));
}

TEST_F(AssetDatabase, SaveDropsTheStoresThatNobodyUses)
{
    SharedPtr<IXRef> spReference;
    addAsset(*spPackage, u"idle");
    ASSERT_TRUE(addAsset(*spPackage, u"used")->createReference(spReference, u"x", {}));
    // The shared pointer returned by acquire() is gone at the end of the statement, so from here
    // on only others can keep the store alive.
    const WeakPtr<IDataStore> wpIdle = acquire(u"/idle", u"core.xml");
    ASSERT_TRUE(spPackage->save(spLocator));
    EXPECT_FALSE(wpIdle.lock());

    SharedPtr<data::type::xref::v1::IXRefTarget> spTarget;
    // Changes the store of /used after the save, through a reference held since before it. Had the
    // save dropped that store too, flush() would not know of the change.
    ASSERT_TRUE(spReference->target(spTarget, u"added later", true));
    spTarget.reset();
    spReference.reset();
    database().flush();
    ASSERT_TRUE(reload());
    ASSERT_TRUE(subAsset(*spPackage, u"used")->reference(spReference, u"x"));
    // Asks without creating, so the target is found only if it reached the file.
    EXPECT_TRUE(spReference->target(spTarget, u"added later", false));
}

TEST_F(AssetDatabase, ReleaseWritesBackAndDropsOnlyWhatIsNotHeld)
{
    SharedPtr<IAsset> spAsset = addAsset(*spPackage, u"a");
    const WeakPtr<IDataStore> wpStore = containerOf(*spAsset)->dataStore();
    ASSERT_TRUE(database().releaseDatastore(u"/a", u"core.xml", true));
    EXPECT_GT(root().part(u"/a/core.xml")->size(), 0);
    // The asset still holds its store, so the release wrote it but kept it. A second store for the
    // same part would let the two drift apart.
    EXPECT_EQ(acquire(u"/a", u"core.xml"), wpStore.lock());

    ASSERT_TRUE(spAsset->commit());
    // Changed after the last commit, so the value survives only if the store is written when its
    // last user lets go.
    setString(containerOf(*spAsset), u"author", u"me");
    spAsset.reset();
    EXPECT_FALSE(wpStore.lock());
    // The store went with the asset, so there is nothing left to release and the call reports
    // that.
    EXPECT_FALSE(database().releaseDatastore(u"/a", u"core.xml", false));
    EXPECT_TRUE(reports.has(eError, "Unknown asset -- cannot complete operation"));
    EXPECT_EQ(getString(containerOf(*subAsset(*spPackage, u"a")), u"author"), u"me");
}

TEST_F(AssetDatabase, IndexKeepsTheFirstStoreOfAnIdentifier)
{
    addAsset(*spPackage, u"a");
    addAsset(*spPackage, u"b");
    const core::ZELUUID identifier = database().assignIdentifier(acquire(u"/a", u"core.xml"), nullptr);
    // The caller gets the requested identifier back although the index already has it for /a. The
    // conflict is reported, and a search still leads to /a.
    EXPECT_EQ(database().assignIdentifier(acquire(u"/b", u"core.xml"), &identifier), identifier);
    EXPECT_TRUE(reports.has(eError, "Failed to add entry to index"));
    SharedPtr<IAsset> spAsset;
    EXPECT_TRUE(spPackage->findAsset(spAsset, identifier) && spAsset->path() == u"/a");

    // Without a store the given identifier is not used, and a new one is returned with a warning.
    EXPECT_NE(database().assignIdentifier(nullptr, &identifier), identifier);
    EXPECT_TRUE(reports.has(eWarning, "Ignoring identifier provided -- generating new identifier"));
}

TEST_F(AssetDatabase, ResolvesLinksWithinTheFolderOfTheirStore)
{
    addResource(*addAsset(*addAsset(*spPackage, u"a"), u"b"), u"r", u"r.txt", "");
    const SharedPtr<IDataStore> spStore = acquire(u"/a", u"core.xml");
    SharedPtr<IDataStream> spStream;
    SharedPtr<IDataReader> spReader;
    // With the flag unset a missing part is an error; the call below sets it and gets a new part.
    EXPECT_FALSE(database().readwrite(spStream, spStore.get(), u"v.bin", false, {}));
    EXPECT_TRUE(reports.has(eError, "Part not found"));

    ASSERT_TRUE(database().readwrite(spStream, spStore.get(), u"v.bin", true, {}) && spStream->open());
    ASSERT_TRUE(spStream->writeAll("abc", 3) && spStream->close());
    EXPECT_EQ(root().part(u"/a/v.bin")->contentType(), u"application/octet-stream");
    ASSERT_TRUE(database().read(spReader, spStore.get(), u"v.bin") && spReader->open());
    EXPECT_EQ(core::io::readToEnd(*spReader), "abc");

    // Refused even where creating is allowed: both of the folder's own XML parts, a name that
    // leads into the folder below and one that leads up.
    for (const char* zName : {"core.xml", "cnx.xml", "b/r.txt", "../core.xml"})
        EXPECT_FALSE(database().readwrite(spStream, spStore.get(), zName, true, {})) << zName;

    // Takes the folder away without telling the database. The first read notices and drops the
    // mapping, so the second finds none and only adds a warning.
    root().removeFolder(u"/a");
    EXPECT_FALSE(database().read(spReader, spStore.get(), u"v.bin"));
    EXPECT_TRUE(reports.has(eError, "Failed to find folder -- mapping is out of date"));
    EXPECT_FALSE(database().read(spReader, spStore.get(), u"v.bin"));
    EXPECT_TRUE(reports.has(eWarning, "Datastore was not mapped"));
}

TEST_F(AssetDatabase, PooledOneStartsEmptyForItsNextPackage)
{
    addAsset(*spPackage, u"a");
    const platform::Database* const pFirst = &database();
    spPackage.reset();
    ASSERT_TRUE(spBroker->open(spPackage, {}));
    // The same address shows that the object was reused, so the checks that follow are about
    // leftovers of the former package.
    EXPECT_EQ(&database(), pFirst);
    EXPECT_FALSE(acquire(u"/a", u"core.xml"));
    EXPECT_EQ(addAsset(*spPackage, u"a")->package(), spPackage);
}

} // namespace
} // namespace zel::test
