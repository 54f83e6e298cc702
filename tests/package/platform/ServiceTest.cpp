/*
 * Exercises the platform layer's values and services against real files: semantics and binding
 * tokens, brokers, loading, unloading, updating and saving, with their hooks, refusals and
 * failures. The tests of updates share one path: change the fixture's spPackage, update or save
 * it, load the file anew and compare what it holds. Where calls are joined by || inside
 * EXPECT_FALSE, each has to answer false for the next to be reached, so a passing test has made
 * them all.
 */
#include "PlatformFixture.h"
#include "support/Bytes.h"

#include <zel/client/FileLocator.h>

#include <array>

namespace zel::test {
namespace {

using namespace platform::services;
using enum Reports::teKind;
using platform::ILocator;
using PlatformServices = PlatformFixture;

/// Logs every call, and refuses one of them.
struct Hooks final : ILoadingServiceHooks, IStorageServiceHooks {
    bool preBind(SharedPtr<ILocator>) override { return pass("preBind"); }
    bool postBind(SharedPtr<BindingToken>) override { return pass("postBind"); }
    bool postLoad(SharedPtr<IPackage>) override { return pass("postLoad"); }
    bool preUpdate(SharedPtr<IPackage>) override { return pass("preUpdate"); }
    bool postUpdate(SharedPtr<IPackage>) override { return pass("postUpdate"); }
    bool preSave(SharedPtr<ILocator>, const Semantics&) override { return pass("preSave"); }

    // The comparison uses the string just stored, so a refused call is logged too and stands last
    // in the list.
    bool pass(const char* zCall) { return calls.emplace_back(zCall) != zRefused; }

    std::string zRefused;
    Names calls;
};

// Answers a null service, both as a creator registered with a broker and as the factory a broker
// is built on.
struct Nothing final : IServiceFactory, IServiceCreator {
    SharedPtr<ServiceBase> create(const IServiceBroker&) override { return {}; }
};

/// The seven words of a semantics, in their order.
std::array<unsigned, 7> wordsOf(const Semantics& semantics)
{
    const platform::CacheSettings& caching = semantics.caching();
    return {semantics.capabilities(),
            caching.primaryCacheWidth(),
            caching.primaryCacheBlocks(),
            caching.secondaryReadStreamCacheLength(),
            caching.secondaryWriteStreamCacheLength(),
            caching.physicalPageSize(),
            semantics.indexing()};
}

TEST(PlatformValues, SemanticsAndTokensCarryExactlyWhatTheyAreGiven)
{
    constexpr std::array<unsigned, 7> kDefaults{0, 65536, 1, 16384, 65536, 65536, 0};
    EXPECT_EQ(wordsOf(Semantics()), kDefaults);
    EXPECT_EQ(wordsOf(BindingToken().semantics()), kDefaults);
    EXPECT_EQ(wordsOf(Semantics(5, 9)), (std::array<unsigned, 7>{5, 65536, 1, 16384, 65536, 65536, 9}));
    // The lock passed to a constructor shows in none of the seven words.
    EXPECT_EQ(wordsOf(Semantics(5, Semantics::eExclusiveLock, 9)), wordsOf(Semantics(5, 9)));

    // Each setter gets a value of its own, in another order than wordsOf reads them, so a mixed-up
    // field would show. Width 2, blocks 0, streams 3 and 4 and page 1 must come out as 2, 0, 3, 4,
    // 1; the 0 must not fall back to the default of 1.
    platform::CacheSettings caching;
    caching.primaryCacheBlocks(0);
    caching.physicalPageSize(1);
    caching.primaryCacheWidth(2);
    caching.secondaryReadStreamCacheLength(3);
    caching.secondaryWriteStreamCacheLength(4);
    const std::array<unsigned, 7> kGiven{6, 2, 0, 3, 4, 1, 7};
    EXPECT_EQ(wordsOf(Semantics(6, caching, 7)), kGiven);
    EXPECT_EQ(wordsOf(Semantics(6, Semantics::eSharedLock, caching, 7)), kGiven);
    Semantics assigned;
    assigned = Semantics(6, caching, 7);
    EXPECT_EQ(wordsOf(assigned), kGiven);

    const auto spLocator = makeShared<client::FileLocator>("a.zel");
    BindingToken token(nullptr, Semantics(6, caching, 7));
    EXPECT_FALSE(token.locator());
    EXPECT_EQ(wordsOf(token.semantics()), kGiven);
    token.locator(spLocator);
    EXPECT_EQ(token.locator().get(), spLocator.get());
    // One reference is spLocator's own, the other the token's; setting the token's locator to null
    // below must give that one back.
    EXPECT_EQ(spLocator.count(), 2u);
    token.semantics(Semantics());
    EXPECT_EQ(wordsOf(token.semantics()), kDefaults);
    token.locator(nullptr);
    EXPECT_EQ(spLocator.count(), 1u);
}

TEST_F(PlatformServices, NewPackageIsAnAssetWithoutAPlace)
{
    start({5, 8});
    EXPECT_EQ(spPackage->typeInfo()->typeID(), IDataAsset::_kID);
    // A new package has a token but no locator in it, so update must refuse, and save needs a
    // locator given to it.
    EXPECT_FALSE(spPackage->bindingToken()->locator() || spPackage->update() || spPackage->save(nullptr));

    ASSERT_TRUE(spPackage->save(spLocator));
    EXPECT_EQ(spPackage->bindingToken()->locator(), spLocator);
    EXPECT_TRUE(spPackage->semantics().capabilities() == 5 && spPackage->semantics().indexing() == 8);

    // Unloading takes away the token and with it updating and reopening, but the package in memory
    // can still be edited.
    ASSERT_TRUE(loadingService()->unload(spPackage));
    EXPECT_FALSE(spPackage->bindingToken() || spPackage->update() || spPackage->reOpenForReading());
    EXPECT_TRUE(addAsset(*spPackage, u"still usable"));
}

TEST_F(PlatformServices, UnloadRefusesWhatItCannotUnload)
{
    start({});
    EXPECT_FALSE(loadingService()->unload(nullptr));
    EXPECT_TRUE(reports.has(eError, "No package provided - cannot unload"));

    ASSERT_TRUE(loadingService()->unload(spPackage));
    reports.clear();
    EXPECT_FALSE(loadingService()->unload(spPackage));
    EXPECT_TRUE(reports.has(eError, "Package not bound - cannot unload"));
}

TEST_F(PlatformServices, BrokerReportsWhatIsNotRegistered)
{
    client::ZipServiceFactory factory;
    const auto spBare = makeShared<platform::ServiceBroker>(factory);
    SharedPtr<ICachingService> spCaching;
    SharedPtr<INotificationService> spNotification;
    // Starts out filled to show what a refused request does to it: the pointer must end up
    // non-null yet different from the fixture's service, so callers have to go by the answer.
    SharedPtr<ILoadingService> spLoading = loadingService();
    SharedPtr<IPackage> spBarePackage;
    ASSERT_TRUE(spBare->open(spBarePackage, {}));
    EXPECT_FALSE(spBare->requestCachingService(spCaching) || spBare->requestNotificationService(spNotification) ||
                 spBare->requestLoadingService(spLoading) || spBarePackage->save(spLocator));
    EXPECT_TRUE(spLoading && spLoading != loadingService());
    for (const std::string zKind : {"Loading", "Storage", "Caching", "Notification"})
        EXPECT_TRUE(reports.has(eError, zKind + " service was not registered"));

    // A creator that is registered but yields null makes the request fail without a report, unlike
    // a kind that has no creator.
    Nothing nothing;
    reports.clear();
    spBare->registerCachingService(&nothing);
    EXPECT_FALSE(spBare->requestCachingService(spCaching));
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_FALSE(makeShared<platform::ServiceBroker>(nothing)->open(spBarePackage, {}));
    EXPECT_EQ(codeOf("Failed to obtain logical package root - cannot continue"), 61);
}

TEST_F(PlatformServices, DataServiceResolvesNothingItself)
{
    SharedPtr<IDataReader> spReader;
    EXPECT_FALSE(spBroker->dataService().uriResolver()->read(spReader, nullptr, u"a"));
    EXPECT_TRUE(reports.has(eWarning, "IURIResolver::read() not implemented on service"));
}

TEST_F(PlatformServices, LoadFailsWithAReportOnWhatIsNoPackage)
{
    EXPECT_FALSE(loadingService()->load(spPackage, nullptr, {}));
    EXPECT_EQ(codeOf("No package locator provided - cannot continue load"), 59);

    EXPECT_FALSE(load());
    writeFile(zPath, noise(1000));
    // A failed load must leave spPackage null, not holding the package from before.
    EXPECT_FALSE(load() || spPackage);
    EXPECT_TRUE(reports.has(eError, "Physical package open failed"));
    EXPECT_TRUE(reports.has(eError, "Failed to create package - cannot continue load"));
}

TEST_F(PlatformServices, HookThatRefusesEndsTheOperationThere)
{
    ASSERT_TRUE(spPackage->save(spLocator));
    // Round i refuses the i-th call, so the log must be the first i + 1 names: for i = 3,
    // preUpdate is refused after preBind, postBind and postLoad, and the save is never reached.
    // The seventh name is the save's own binding, which cannot be refused by name without stopping
    // the load at the first preBind, so that round refuses nothing and must finish without
    // reports.
    const Names kOrder{"preBind", "postBind", "postLoad", "preUpdate", "postUpdate", "preSave", "preBind"};
    const Names kReports{"Pre-bind failed - cannot continue load",
                         "Post-binding failed - cannot continue load",
                         "Load failed",
                         "Pre-updating failed - cannot continue",
                         "Post-save failed - check package integrity!",
                         "Pre-updating failed - cannot continue"};

    for (std::size_t i = 0; i < kOrder.size(); ++i) {
        const bool bRefusing = i < kReports.size();
        // One object serves as both kinds of hooks, so a single log shows the order across loading
        // and storage.
        const auto spHooks = makeShared<Hooks>();
        spHooks->zRefused = bRefusing ? kOrder[i] : "";
        reports.clear();
        const bool bDone = load({Semantics::eReadWrite, 0}, {.spLoadingHooks = spHooks, .spStorageHooks = spHooks}) &&
                           spPackage->update() && spPackage->save(spLocator);
        EXPECT_NE(bDone, bRefusing);
        EXPECT_EQ(spHooks->calls, Names(kOrder.begin(), kOrder.begin() + i + 1));
        EXPECT_TRUE(bRefusing ? reports.has(eError, kReports[i]) : reports.isEmpty());
    }
}

TEST_F(PlatformServices, UpdateNeedsAPackageThatIsOpenForWriting)
{
    ASSERT_TRUE(reload({}));
    EXPECT_FALSE(spPackage->update() || spPackage->reOpenForWriting());
    EXPECT_EQ(codeOf("Package is not open for writing -- cannot update"), 56);
    EXPECT_TRUE(reports.has(eError, "Cannot reOpenForWriting unless eReadWithIntentToWrite capability set"));

    // With this capability the package opens for reading, and update works only between
    // reOpenForWriting and reOpenForReading.
    ASSERT_TRUE(load({Semantics::eReadWithIntentToWrite, 0}));
    addAsset(*spPackage, u"kept");
    EXPECT_FALSE(spPackage->update());
    EXPECT_TRUE(spPackage->reOpenForWriting() && spPackage->update() && spPackage->reOpenForReading());
    addAsset(*spPackage, u"lost");
    EXPECT_FALSE(spPackage->update());
    ASSERT_TRUE(load());
    EXPECT_EQ(assetPaths(*spPackage), Names{"/kept"});
}

TEST_F(PlatformServices, UpdateAfterASaveWritesToTheNewPlace)
{
    ASSERT_TRUE(reload());
    const std::string zFirst = readFile(zPath);
    const auto spCopy = makeShared<client::FileLocator>(directory / "copy.zel");
    // A save binds the package to its target, so the update below goes to the copy and the first
    // file keeps its bytes.
    ASSERT_TRUE(spPackage->save(spCopy));
    addAsset(*spPackage, u"a");
    ASSERT_TRUE(spPackage->update());

    EXPECT_TRUE(readFile(zPath) == zFirst);
    ASSERT_TRUE(loadingService()->load(spPackage, spCopy, {}));
    EXPECT_EQ(assetPaths(*spPackage), Names{"/a"});
}

TEST_F(PlatformServices, SaveThatCannotBindKeepsTheCopyAndTheOldToken)
{
    spBroker->registerLoadingService(nullptr);
    EXPECT_FALSE(spPackage->save(spLocator));
    EXPECT_EQ(codeOf("Cannot bind to new package"), 57);
    // The token changes only when binding succeeds, so it still has no locator, while the file
    // itself has been written and can be loaded.
    EXPECT_FALSE(spPackage->bindingToken()->locator());
    EXPECT_TRUE(load());
}

TEST_F(PlatformServices, FailedCommitLeavesTheFileAsItWasAndLosesNothing)
{
    for (const char* zBusyPart : {"/core.xml", "/cnx.xml"}) {
        start();
        addAsset(*spPackage, u"a");
        ASSERT_TRUE(reload());
        const std::string zBefore = readFile(zPath);
        addAsset(*spPackage, u"b");

        // An open reader on the part keeps the commit from getting write access to it. It has to
        // be released before the update below, which then stores "b" without it being added again.
        auto spReader = root().part(zBusyPart)->dataSource()->reader();
        EXPECT_FALSE(spPackage->update() || spPackage->save(spLocator));
        EXPECT_EQ(codeOf("Failed to acquire write access on part -- cannot continue"), 61);
        EXPECT_TRUE(readFile(zPath) == zBefore);

        spReader.reset();
        ASSERT_TRUE(spPackage->update() && load());
        EXPECT_EQ(assetPaths(*spPackage), (Names{"/a", "/b"}));
    }
}

TEST_F(PlatformServices, FullDiskFailsTheUpdateAndTheNextOneSucceeds)
{
    // The bytes must not compress, or the package could fit within the second limit of 20,000.
    addResource(*spPackage, u"r", u"r.bin", noise(50'000));
    ASSERT_TRUE(reload());
    const std::string zBefore = readFile(zPath);
    addAsset(*spPackage, u"a");

    // The first limit stops the stores on their way to the parts, the second the parts on their way to the file.
    for (const std::size_t nLimit : {100, 20'000}) {
        // The limit lasts for one pass of the loop, so the comparison and the last update run
        // without it.
        const FileSizeLimit limit(nLimit);
        EXPECT_FALSE(spPackage->update());
    }
    EXPECT_EQ(codeOf("Failed to commit the package - cannot continue"), 61);
    EXPECT_EQ(codeOf("Write to physical storage failed -- cannot continue update"), 61);
    EXPECT_TRUE(readFile(zPath) == zBefore);

    ASSERT_TRUE(spPackage->update() && load());
    EXPECT_EQ(assetPaths(*spPackage), Names{"/a"});
}

} // namespace
} // namespace zel::test
