/*
 * Checks the per-location cache directories of packages at two levels. Tests on Caching go through
 * a saved and loaded package or the caching service, and compare what lies in the container
 * directory before and after a save, an update or a load. Tests on CacheEntry use a CacheContainer
 * directly and put links, files or foreign directories where its entry belongs. Both levels work
 * on real files in a scratch directory, so a cache is there only once a cache path has been given,
 * and the order of saving, writing and loading decides which container a file ends up in.
 */
#include "PlatformFixture.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <latch>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace zel::test {
namespace {

using platform::ILocator;
using platform::services::ICachingService;
namespace fs = std::filesystem;

class Caching : public PlatformFixture {
protected:
    // The path is worked out anew at each call from the container the package has at that moment.
    // After a save to a new place or an update it therefore names a different file, and a test
    // that needs the former container must hold on to it beforehand. A package loaded without a
    // cache path has no container to ask.
    std::string cachedFile() const { return concrete().cacheContainer()->directory().utf8() + "/preview"; }

    const client::PlatformOptions options{.zCachePath = directory / "cache"};
    const Semantics writable{Semantics::eReadWrite, 0};
};

// Stands for a place by its text alone, with no file behind it. Location and fingerprint are the
// same text, so two locators made from equal text mean the same place in an unchanged state.
struct TextLocator final : ILocator {
    explicit TextLocator(WideString zLocation) : zLocation(std::move(zLocation)) {}
    WideString location() const override { return zLocation; }
    WideString fingerprint() const override { return zLocation; }

    WideString zLocation;
};

/// Refuses to bind a package to the place it names.
struct RefusingHooks final : platform::services::ILoadingServiceHooks {
    explicit RefusingHooks(WideString zRefused) : zRefused(std::move(zRefused)) {}
    // The comparison is by the exact location text, so one place is refused and other places bind
    // as usual. That lets the first load in the test succeed with the same hooks that later refuse
    // the save.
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
    // The package is first saved without the hooks and then loaded with them, since they take
    // effect through the options given to the load.
    ASSERT_TRUE(spPackage->save(spLocator) && load(writable, refusing));
    const SharedPtr<platform::CacheContainer> spFormer = concrete().cacheContainer();
    writeFile(cachedFile(), "pixels");

    // The refusal must leave all as it was: the binding, the container that both the package and
    // its root point to, its serializing state and the files in it.
    EXPECT_FALSE(spPackage->save(spRefused));
    EXPECT_EQ(codeOf("Cannot bind to new package"), 57);
    EXPECT_EQ(spPackage->bindingToken()->locator(), spLocator);
    EXPECT_TRUE(concrete().cacheContainer() == spFormer && root().cacheContainer() == spFormer);
    EXPECT_TRUE(spFormer->isSerializing());
    EXPECT_EQ(readFile(cachedFile()), "pixels");

    // The same package can still be saved elsewhere after the refusal. This time the container is
    // replaced in both places, the former one stops serializing, and the new one starts without
    // the preview.
    ASSERT_TRUE(spPackage->save(spCopy));
    EXPECT_TRUE(concrete().cacheContainer() && concrete().cacheContainer() != spFormer);
    EXPECT_TRUE(root().cacheContainer() == concrete().cacheContainer() && !spFormer->isSerializing());
    EXPECT_FALSE(std::filesystem::exists(cachedFile()));
}

/// An entry of the cache, and a directory outside it that nothing may reach.
class CacheEntry : public testing::Test {
protected:
    // Makes an entry once to learn its path, then deletes it, so that a test begins with the path
    // known and nothing there. The directory handed out lies one level below the entry, hence
    // parent_path(), and canonical() resolves links, which works only while the directory exists.
    CacheEntry()
    {
        fs::create_directories(outside);
        writeFile(outside / "keep", "kept");
        platform::CacheContainer container(kzLocation, cache.string());
        EXPECT_EQ(container.createContainerEntry(u"first"), platform::CacheContainer::eUsable);
        entry = fs::canonical(container.directory().utf8()).parent_path();
        fs::remove_all(entry);
    }

    // The container is a temporary and is gone when this returns, so the caller sees just the
    // result and what is left on disk.
    platform::CacheContainer::teEntry createEntry() const
    {
        return platform::CacheContainer(kzLocation, cache.string()).createContainerEntry(u"first");
    }

    bool outsideIsUntouched() const
    {
        // Counting the entries catches a file added to the directory, and reading the one known
        // file catches a change or removal.
        return std::distance(fs::directory_iterator(outside), {}) == 1 && readFile(outside / "keep") == "kept";
    }

    // A fixed location makes the containers of these tests share one entry path.
    static constexpr char16_t kzLocation[] = u"/designs/a.zel";
    const ScratchDirectory directory;
    const fs::path cache = directory / "cache";
    const fs::path outside = directory / "outside";
    fs::path entry;
};

TEST_F(CacheEntry, IsADirectoryThatOnlyItsOwnerMayEnter)
{
    platform::CacheContainer container(kzLocation, cache.string());
    ASSERT_EQ(container.createContainerEntry(u"first"), platform::CacheContainer::eUsable);
    for (const fs::path& path : {entry, fs::path(container.directory().utf8())}) {
        struct stat status;
        // lstat() reports on a link itself instead of its target, so a link in either place would
        // fail the directory check below.
        ASSERT_EQ(::lstat(path.c_str(), &status), 0) << path;
        EXPECT_TRUE(S_ISDIR(status.st_mode)) << path;
        // The mask 07777 also covers the setuid, setgid and sticky bits, so the mode must be
        // exactly 0700.
        EXPECT_EQ(status.st_mode & 07777, 0700u) << path;
        EXPECT_EQ(status.st_uid, ::geteuid()) << path;
    }
}

// Each plant occupies the path of the entry before the container is made. Creation must then fail,
// and must not write through the plant either.
TEST_F(CacheEntry, OneThatIsNotPrivatelyOursIsRefused)
{
    const std::pair<const char*, std::function<void()>> kPlants[] = {
        {"a link to a directory", [&] { fs::create_directory_symlink(outside, entry); }},
        {"a directory that anybody may enter",
         [&] {
             fs::create_directory(entry);
             // Set separately because the umask may take bits away from the mode of a newly
             // created directory.
             fs::permissions(entry, fs::perms::all);
         }},
        {"a directory of another user",
         [&] {
             fs::create_directory(entry);
             // The mode is the one an entry should have, which leaves the owner as the sole reason
             // for the refusal.
             fs::permissions(entry, fs::perms::owner_all);
             EXPECT_EQ(::chown(entry.c_str(), ::geteuid() + 1, -1), 0);
         }},
        {"a file", [&] { writeFile(entry, "file"); }},
    };
    for (const auto& [zPlant, plant] : kPlants) {
        // Giving a directory to another user takes root rights, so this plant is left out for
        // other users.
        if (::geteuid() != 0 && std::string_view(zPlant) == "a directory of another user")
            continue;
        plant();
        EXPECT_EQ(createEntry(), platform::CacheContainer::eFailed) << zPlant;
        EXPECT_TRUE(outsideIsUntouched()) << zPlant;
        // Removes a link and not its target, or an empty directory, and so clears the path for the
        // next plant.
        fs::remove(entry);
    }
}

TEST_F(CacheEntry, ALinkInPlaceOfTheFilesDirectoryIsRemovedAndNotFollowed)
{
    platform::CacheContainer container(kzLocation, cache.string());
    ASSERT_EQ(container.createContainerEntry(u"first"), platform::CacheContainer::eUsable);
    const fs::path files = container.directory().utf8();
    // fs::remove() takes a directory only when it is empty, which holds here because nothing has
    // been written to it yet.
    fs::remove(files);
    fs::create_directory_symlink(outside, entry / files.filename());

    // The entry is found with the fingerprint it was made with and then with another one. In both
    // cases the preview must land in a directory directly below the entry.
    for (const char16_t* zFingerprint : {u"first", u"second"}) {
        platform::CacheContainer other(kzLocation, cache.string());
        ASSERT_EQ(other.createContainerEntry(zFingerprint), platform::CacheContainer::eExists);
        ASSERT_TRUE(other.updateFingerprint(zFingerprint));
        writeFile(other.directory().utf8() + "/preview", "pixels");
        EXPECT_TRUE(outsideIsUntouched());
        EXPECT_EQ(fs::canonical(other.directory().utf8()).parent_path(), fs::canonical(entry));
    }
}

// One thread keeps exchanging the entry for a link while the other makes containers and writes
// through them. A round may fail to get a container, and that is accepted; what counts is that
// nothing arrives outside.
TEST_F(CacheEntry, AnEntrySwappedForALinkMeanwhileLeadsNowhereElse)
{
    ASSERT_EQ(createEntry(), platform::CacheContainer::eUsable);
    const fs::path hidden = directory / "hidden";
    std::atomic<bool> bDone = false;
    const std::jthread swapper([&] {
        // The error code overloads do not throw, so a step that loses against the other thread is
        // skipped and the loop goes on.
        for (std::error_code error; !bDone;) {
            fs::rename(entry, hidden, error);
            fs::create_directory_symlink(outside, entry, error);
            fs::remove(entry, error);
            fs::rename(hidden, entry, error);
        }
    });
    for (int nRound = 0; nRound < 3000; ++nRound) {
        platform::CacheContainer container(kzLocation, cache.string());
        // The fingerprint alternates by round, so that creation with "first" meets entries last
        // marked with either one.
        if (container.createContainerEntry(u"first") != platform::CacheContainer::eFailed &&
            container.updateFingerprint(nRound % 2 ? u"first" : u"second")) {
            std::ofstream(container.directory().utf8() + "/preview") << "pixels";
        }
    }
    // The destructor of the jthread joins the swapper, whose loop watches nothing but this flag.
    // It has to be set on the way out, so no fatal assertion may stand between the start of the
    // thread and here.
    bDone = true;
    EXPECT_TRUE(outsideIsUntouched());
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
    // Without a cache path the service gives no container.
    EXPECT_FALSE(own(spCaching->createCacheContainer(spLocator)));

    const std::filesystem::path cache = options.zCachePath.utf8();
    spCaching->setCachePath(cache.string());
    // Locations that would climb out, be absolute, hold a line break, be empty or exceed the usual
    // length of a file name if they were used as paths.
    const std::string kLocations[] = {"", "..", "../../out", directory / "out", "a\nb", std::string(5000, 'x')};
    for (const std::string& zLocation : kLocations) {
        const auto pContainer = own(spCaching->createCacheContainer(makeShared<TextLocator>(zLocation)));
        ASSERT_TRUE(pContainer);
        const auto entry = std::filesystem::canonical(pContainer->directory().utf8()).parent_path();
        EXPECT_TRUE(std::filesystem::equivalent(entry.parent_path(), cache));
    }
    // Six locations must leave six entries, so no two share one. The next check finds the cache
    // alone in the scratch directory, which means that "out" was not made.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache), {}), std::ssize(kLocations));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()), {}), 1);
}

TEST_F(Caching, CachedFilesLastUntilThePackageChanges)
{
    start({}, options);
    ASSERT_TRUE(spPackage->save(spLocator));
    writeFile(cachedFile(), "pixels");
    // Loading the unchanged file again finds the same entry, and the preview with it.
    ASSERT_TRUE(load(writable, options));
    EXPECT_EQ(readFile(cachedFile()), "pixels");

    // Whoever still has the former container finds no place to leave what is out of date.
    const SharedPtr<platform::CacheContainer> spFormer = concrete().cacheContainer();
    ASSERT_TRUE(spPackage->update());
    EXPECT_FALSE(std::filesystem::exists(cachedFile()) || std::filesystem::exists(spFormer->directory().utf8()));
    EXPECT_FALSE(spFormer->updateFingerprint(u"other"));

    writeFile(cachedFile(), "pixels");
    ASSERT_TRUE(reload() && reload() && load({}, options));
    // is_empty() throws for a missing path, so this also requires that the directory itself was
    // made again.
    EXPECT_TRUE(std::filesystem::is_empty(concrete().cacheContainer()->directory().utf8()));
}

TEST_F(Caching, CopyOfAPackageCachesNothingForTheFileItCameFrom)
{
    ASSERT_TRUE(spPackage->save(spLocator) && load({}, options));
    addAsset(*spPackage, u"a");
    ASSERT_TRUE(spPackage->save(makeShared<client::FileLocator>(directory / "copy.zel")));
    // Written after the save to the copy, when the package already uses the container of the new
    // place. Loading the first file must not find it.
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
        // A new location in each round makes the threads compete to create the entry instead of
        // finding one that exists.
        const auto spPlace = makeShared<TextLocator>(std::to_string(nRound));
        std::latch go(knThreads);
        // Declared after the latch and so destroyed before it: the threads are joined at the end
        // of the round while all they refer to still exists.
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
