#include "PlatformFixture.h"

#include <filesystem>
#include <latch>
#include <thread>

namespace zel::test {
namespace {

using platform::ILocator;
using platform::services::ICachingService;

class Caching : public PlatformFixture {
protected:
    std::string cachedFile() const { return concrete().cacheContainer()->directory().utf8() + "/preview"; }

    const client::PlatformOptions options{.zCachePath = directory / "cache"};
    const Semantics writable{Semantics::eReadWrite, 0};
};

struct TextLocator final : ILocator {
    explicit TextLocator(WideString zLocation) : zLocation(std::move(zLocation)) {}
    WideString location() const override { return zLocation; }
    WideString fingerprint() const override { return zLocation; }

    WideString zLocation;
};

/// Refuses to bind a package to the place it names.
struct RefusingHooks final : platform::services::ILoadingServiceHooks {
    explicit RefusingHooks(WideString zRefused) : zRefused(std::move(zRefused)) {}
    bool preBind(SharedPtr<ILocator> spLocator) override { return spLocator->location() != zRefused; }
    bool postBind(SharedPtr<platform::BindingToken>) override { return true; }
    bool postLoad(SharedPtr<IPackage>) override { return true; }

    WideString zRefused;
};

TEST_F(Caching, APackageThatCannotBeBoundToANewPlaceKeepsItsContainer)
{
    const auto spRefused = makeShared<client::FileLocator>(directory / "refused.zel");
    const auto spCopy = makeShared<client::FileLocator>(directory / "copy.zel");
    client::PlatformOptions refusing = options;
    refusing.spLoadingHooks = makeShared<RefusingHooks>(spRefused->location());
    ASSERT_TRUE(spPackage->save(spLocator) && load(writable, refusing));
    const SharedPtr<platform::CacheContainer> spFormer = concrete().cacheContainer();
    writeFile(cachedFile(), "pixels");

    EXPECT_FALSE(spPackage->save(spRefused));
    EXPECT_EQ(codeOf("Cannot bind to new package"), 57);
    EXPECT_EQ(spPackage->bindingToken()->locator(), spLocator);
    EXPECT_TRUE(concrete().cacheContainer() == spFormer && root().cacheContainer() == spFormer);
    EXPECT_TRUE(spFormer->isSerializing());
    EXPECT_EQ(readFile(cachedFile()), "pixels");

    ASSERT_TRUE(spPackage->save(spCopy));
    EXPECT_TRUE(concrete().cacheContainer() && concrete().cacheContainer() != spFormer);
    EXPECT_TRUE(root().cacheContainer() == concrete().cacheContainer() && !spFormer->isSerializing());
    EXPECT_FALSE(std::filesystem::exists(cachedFile()));
}

TEST_F(Caching, TellsRemoteLocationsFromLocalOnes)
{
    for (const char* zLocation : {"http://h/p", "https://h/p", "ftp://h/p", "ftps://h/p", R"(\\h\p)", "//h/p"})
        EXPECT_TRUE(ICachingService::IsPackageRemote(makeShared<TextLocator>(zLocation))) << zLocation;
    for (const char* zLocation : {"", "/p", R"(C:\p)", "file:///p", "p/http://h"})
        EXPECT_FALSE(ICachingService::IsPackageRemote(makeShared<TextLocator>(zLocation))) << zLocation;
}

TEST_F(Caching, NoLocationLeadsOutOfTheCacheDirectory)
{
    SharedPtr<ICachingService> spCaching;
    ASSERT_TRUE(spBroker->requestCachingService(spCaching));
    EXPECT_FALSE(own(spCaching->createCacheContainer(spLocator)));

    const std::filesystem::path cache = options.zCachePath.utf8();
    spCaching->setCachePath(cache.string());
    const std::string kLocations[] = {"", "..", "../../out", directory / "out", "a\nb", std::string(5000, 'x')};
    for (const std::string& zLocation : kLocations) {
        const auto pContainer = own(spCaching->createCacheContainer(makeShared<TextLocator>(zLocation)));
        ASSERT_TRUE(pContainer);
        const auto entry = std::filesystem::canonical(pContainer->directory().utf8()).parent_path();
        EXPECT_TRUE(std::filesystem::equivalent(entry.parent_path(), cache));
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache), {}), std::ssize(kLocations));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()), {}), 1);
}

TEST_F(Caching, CachedFilesLastUntilThePackageChanges)
{
    start({}, options);
    ASSERT_TRUE(spPackage->save(spLocator));
    writeFile(cachedFile(), "pixels");
    ASSERT_TRUE(load(writable, options));
    EXPECT_EQ(readFile(cachedFile()), "pixels");

    // Whoever still has the former container finds no place to leave what is out of date.
    const SharedPtr<platform::CacheContainer> spFormer = concrete().cacheContainer();
    ASSERT_TRUE(spPackage->update());
    EXPECT_FALSE(std::filesystem::exists(cachedFile()) || std::filesystem::exists(spFormer->directory().utf8()));
    EXPECT_FALSE(spFormer->updateFingerprint(u"other"));

    writeFile(cachedFile(), "pixels");
    ASSERT_TRUE(reload() && reload() && load({}, options));
    EXPECT_TRUE(std::filesystem::is_empty(concrete().cacheContainer()->directory().utf8()));
}

TEST_F(Caching, CopyOfAPackageCachesNothingForTheFileItCameFrom)
{
    ASSERT_TRUE(spPackage->save(spLocator) && load({}, options));
    addAsset(*spPackage, u"a");
    ASSERT_TRUE(spPackage->save(makeShared<client::FileLocator>(directory / "copy.zel")));
    writeFile(cachedFile(), "of the copy");

    ASSERT_TRUE(load({}, options));
    EXPECT_FALSE(std::filesystem::exists(cachedFile()));
}

TEST_F(Caching, EverybodyWhoAsksAtOnceGetsTheEntry)
{
    constexpr int knThreads = 4;
    start({}, options);
    SharedPtr<ICachingService> spCaching;
    ASSERT_TRUE(spBroker->requestCachingService(spCaching));

    for (int nRound = 0; nRound < 20; ++nRound) {
        const auto spPlace = makeShared<TextLocator>(std::to_string(nRound));
        std::latch go(knThreads);
        std::vector<std::jthread> threads;
        for (int i = 0; i < knThreads; ++i)
            threads.emplace_back([&] {
                go.arrive_and_wait();
                const auto pContainer = own(spCaching->createCacheContainer(spPlace));
                EXPECT_TRUE(pContainer && std::filesystem::exists(pContainer->directory().utf8()));
            });
    }
}

} // namespace
} // namespace zel::test
