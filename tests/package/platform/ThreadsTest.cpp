/*
 * Runs edits, saves, reads and the deletion of one package on several threads at once, then checks
 * what is left. Threads started here are joined, by closing the block that holds them or by
 * join(), before the final state is judged. During a race the tests check only what has to hold at
 * that moment, such as an asset being whole.
 */
#include "support/Threads.h"

#include "PlatformFixture.h"
#include "package/services/infrastructure/Database.h"

#include <latch>
#include <thread>

namespace zel::test {
namespace {

using PlatformThreads = PlatformFixture;

TEST_F(PlatformThreads, AddAndRemoveSideBySide)
{
    {
        std::vector<std::jthread> threads;
        for (const std::string zTag : {"a", "b", "c", "d"})
            threads.emplace_back([this, zTag] {
                for (int i = 0; i < 20; ++i) {
                    addResource(*addAsset(*spPackage, zTag), u"r", u"r.txt", zTag);
                    // Nineteen of the twenty rounds remove the asset again, and the next one
                    // reuses its name; the last skips the removal, so one asset per tag is left
                    // for the check.
                    EXPECT_TRUE(i == 19 || spPackage->removeAsset(zTag));
                    database().flush();
                }
            });
    }
    ASSERT_TRUE(reload());
    for (const std::string zTag : {"a", "b", "c", "d"})
        EXPECT_EQ(bytesOf(*subAsset(*spPackage, zTag), u"r"), zTag);
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(PlatformThreads, SavesFromSeveralThreadsTakeTurns)
{
    addResource(*spPackage, u"r", u"r.txt", "bytes");
    {
        std::vector<std::jthread> threads;
        // All four threads save one package to one place, and each must succeed in both calls even
        // when another's save comes between them.
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([this] { EXPECT_TRUE(spPackage->save(spLocator) && spPackage->update()); });
    }
    ASSERT_TRUE(load());
    EXPECT_EQ(bytesOf(*spPackage, u"r"), "bytes");
}

TEST_F(PlatformThreads, EditOfAnAssetThatIsBeingRemovedLeavesNothingBehind)
{
    const SharedPtr<IAsset> spAsset = addAsset(*spPackage, u"a");
    std::latch started(1);
    // Declared outside the block so that it outlives the lock: if it were joined while editMutex
    // is held, an editor waiting for that mutex would never finish.
    std::jthread editor;
    {
        const Mutex::ScopedLock lock(database().editMutex());
        editor = std::jthread([&] {
            SharedPtr<IDataAsset> spChild;
            started.count_down();
            EXPECT_FALSE(spAsset->createAsset(spChild, u"late", {}));
        });
        // Once the latch opens, the editor is at or just before its createAsset call. The asset is
        // removed with the mutex still held, so the edit has to come too late.
        started.wait();
        EXPECT_TRUE(spPackage->removeAsset(u"a"));
    }
    editor.join();
    EXPECT_FALSE(root().folder(u"/a", false));
}

TEST_F(PlatformThreads, EverySaveAmidReadsAndEditsHoldsWholeAssets)
{
    constexpr int knAssets = 6;
    constexpr int knRounds = 5;
    for (int i = 0; i < knAssets; ++i)
        addResource(*addAsset(*spPackage, std::to_string(i)), u"r", u"r.txt", "bytes");
    ASSERT_TRUE(reload());

    const auto expectWhole = [](IPackage& package) {
        for (int i = 0; i < knAssets; ++i) {
            SharedPtr<IAsset> spAsset = subAsset(package, std::to_string(i));
            WideString zIdentifier;
            // A failed ASSERT_TRUE leaves only this lambda, so the calling thread goes on with its
            // next round.
            ASSERT_TRUE(spAsset && spAsset->identifier(zIdentifier) && package.findAsset(spAsset, zIdentifier));
            EXPECT_EQ(bytesOf(*spAsset, u"r"), "bytes");
        }
    };
    // Thirty passes give each of the six assets five children per prefix: "x7" goes to asset 1.
    // Two editors make ten, the count checked at the end. The prefix also names the reference, so
    // neither editor removes the other's.
    const auto edit = [&](const std::string& zPrefix) {
        for (int i = 0; i < knAssets * knRounds; ++i) {
            SharedPtr<IXRef> spReference;
            const SharedPtr<IAsset> spAsset = subAsset(*spPackage, std::to_string(i % knAssets));
            addAsset(*spAsset, zPrefix + std::to_string(i));
            EXPECT_TRUE(spAsset->createReference(spReference, zPrefix, {}) && spAsset->removeReference(zPrefix));
        }
    };

    // A save may fail while a part is being written; the other packages of the broker show what one has stored.
    const auto saveAndCheck = [&] {
        if (SharedPtr<IPackage> spSaved; spPackage->update()) {
            ASSERT_TRUE(loadingService()->load(spSaved, spLocator, {}));
            expectWhole(*spSaved);
        }
    };
    {
        std::vector<std::jthread> threads;
        for (const char* zPrefix : {"x", "y"}) {
            threads.emplace_back(edit, zPrefix);
            threads.emplace_back([&] {
                for (int i = 0; i < knRounds; ++i)
                    expectWhole(*spPackage);
            });
            threads.emplace_back([&] {
                for (int i = 0; i < knRounds; ++i)
                    saveAndCheck();
            });
        }
    }

    ASSERT_TRUE(reload());
    for (int i = 0; i < knAssets; ++i)
        EXPECT_EQ(assetPaths(*subAsset(*spPackage, std::to_string(i))).size(), 2U * knRounds);
}

/// Makes every call of an asset and its resource, and answers whether one succeeded.
bool useAll(IAsset& asset, IResource& resource, const WideString& zTag)
{
    SharedPtr<IDataAsset> spFound;
    SharedPtr<IDataResource> spOther;
    SharedPtr<IDataReader> spReader;
    SharedPtr<IDataWriter> spWriter;
    SharedPtr<IXRef> spReference;
    SharedPtr<data::ITypeEnum> spReferences;
    // The single | makes every call, where || would stop at the first success. The operands run in
    // no fixed order.
    const bool bAnswered = asset.createAsset(spFound, zTag, {}) | asset.asset(spFound, zTag) |
                           asset.createResource(spOther, zTag, zTag + u".txt", {}, {}) | asset.resource(spOther, u"r") |
                           asset.createReference(spReference, zTag, {}) | asset.references(spReferences) |
                           asset.removeReference(zTag) | asset.removeAsset(zTag) | resource.reader(spReader) |
                           resource.writer(spWriter) | asset.commit();
    // What the streams do is not judged: the answer is already taken, and they may have been
    // handed out before the deletion.
    if (spReader && spReader->open())
        core::io::readToEnd(*spReader);
    if (spWriter && spWriter->open())
        spWriter->writeAll("x", 1) && spWriter->close();
    return bAnswered;
}

TEST_F(PlatformThreads, ObjectsAnswerFalseOnceThePackageIsDeleted)
{
    for (int nRound = 0; nRound < 20; ++nRound) {
        start();
        const SharedPtr<IAsset> spAsset = addAsset(*spPackage, u"a");
        const SharedPtr<IResource> spResource = addResource(*spAsset, u"r", u"r.txt", "bytes");
        std::atomic<bool> bDeleted = false;
        onThreads(4, [&](int nThread) {
            if (nThread == 0) {
                // Round 0 saves and drops the broker as well, round 1 does neither, round 2 only
                // saves and round 3 only drops the broker.
                if (nRound % 2 == 0)
                    spPackage->save(spLocator);
                spPackage.reset();
                if (nRound % 3 == 0)
                    spBroker.reset();
                bDeleted = true;
                return;
            }
            // No call is judged during the race: one under way may keep the package a moment longer.
            for (bool bGone = false; !bGone;) {
                // The flag is read before the calls, so each of these threads makes one full pass
                // that starts after the deletion, then stops.
                bGone = bDeleted;
                useAll(*spAsset, *spResource, WideString(std::to_string(nThread)));
            }
        });
        EXPECT_FALSE(useAll(*spAsset, *spResource, u"late"));
    }
}

} // namespace
} // namespace zel::test
