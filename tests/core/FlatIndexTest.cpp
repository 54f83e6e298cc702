#include <veltrix/core/FlatIndex.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zel::test {
namespace {

using veltrix::platform::core::FlatIndex;

/// Keys kept by their owner, as the index's users keep them, with a hash that the test chooses.
struct Owner {
    std::vector<std::string> keys;
    std::size_t (*hashOf)(const std::string&) = [](const std::string& zKey) { return std::hash<std::string>()(zKey); };

    std::size_t hash(std::uint32_t nPosition) const { return hashOf(keys[nPosition]); }
    auto keyed(const std::string& zKey) const
    {
        return [this, zKey](std::uint32_t nPosition) { return keys[nPosition] == zKey; };
    }
};

/// Random inserts and erases of few keys, compared with a map after each step; `hashOf` decides how long the runs grow
/// and whether they wrap around the end of the slots.
void followsAMap(std::size_t (*hashOf)(const std::string&))
{
    Owner owner;
    owner.hashOf = hashOf;
    FlatIndex<std::uint32_t> index;
    std::map<std::string, std::uint32_t> expected;
    std::mt19937 random(7);
    for (int nStep = 0; nStep < 20'000; ++nStep) {
        const std::string zKey = "key" + std::to_string(random() % 300);
        const bool bIn = expected.contains(zKey);
        if (random() % 3 == 0 && bIn) {
            ASSERT_TRUE(index.erase(hashOf(zKey), owner.keyed(zKey)));
            expected.erase(zKey);
        } else if (!bIn) {
            owner.keys.push_back(zKey);
            const auto nPosition = static_cast<std::uint32_t>(owner.keys.size() - 1);
            index.insert(hashOf(zKey), nPosition);
            expected[zKey] = nPosition;
        }
        const std::uint32_t* pFound = index.find(hashOf(zKey), owner.keyed(zKey));
        ASSERT_EQ(pFound != nullptr, expected.contains(zKey)) << zKey;
        if (pFound) {
            ASSERT_EQ(*pFound, expected[zKey]);
        }
        ASSERT_EQ(index.size(), expected.size());
        ASSERT_TRUE(index.isSound([&](std::uint32_t nPosition) { return owner.hash(nPosition); }));
    }
    for (const auto& [zKey, nPosition] : expected)
        ASSERT_EQ(*index.find(hashOf(zKey), owner.keyed(zKey)), nPosition);
    EXPECT_FALSE(index.erase(hashOf("absent"), owner.keyed("absent")));
}

TEST(FlatIndexTest, FindsWhatWasEnteredThroughAnyMixOfInsertsAndErases)
{
    followsAMap([](const std::string& zKey) { return std::hash<std::string>()(zKey); });
}

TEST(FlatIndexTest, StaysWholeWhenKeysShareFewHashes)
{
    // Eight hashes for three hundred keys: long runs that wrap around and cross one another.
    followsAMap([](const std::string& zKey) { return std::hash<std::string>()(zKey) % 8; });
}

TEST(FlatIndexTest, KeepsEveryPositionOfASharedKeyAndErasesTheOneThatMatches)
{
    FlatIndex<std::uint32_t> index;
    for (std::uint32_t nPosition = 0; nPosition < 20; ++nPosition)
        index.insert(nPosition % 2, nPosition);
    index.erase(0, [](std::uint32_t nPosition) { return nPosition == 6; });

    std::vector<std::uint32_t> even;
    index.forEachOfHash(0, [&](std::uint32_t nPosition) { even.push_back(nPosition); });
    std::ranges::sort(even);
    EXPECT_EQ(even, (std::vector<std::uint32_t>{0, 2, 4, 8, 10, 12, 14, 16, 18}));
    EXPECT_EQ(index.size(), 19u);
    EXPECT_TRUE(index.isSound());
}

TEST(FlatIndexTest, DestroysWhatItLetsGoOfOnlyOnceTheIndexIsWhole)
{
    // A position whose end looks the others up, as a part that lets go of its neighbours does.
    struct Position;
    using Index = FlatIndex<std::shared_ptr<Position>>;
    struct Position {
        int nKey;
        Index* pIndex;
        int* pFound;
        ~Position()
        {
            for (int nKey = 0; nKey < 64; ++nKey)
                *pFound +=
                    pIndex->find(0, [&](const std::shared_ptr<Position>& sp) { return sp->nKey == nKey; }) != nullptr;
        }
    };

    Index index;
    int nFound = 0;
    for (int nKey = 0; nKey < 64; ++nKey)
        index.insert(0, std::shared_ptr<Position>(new Position{nKey, &index, &nFound}));
    index.erase(0, [](const std::shared_ptr<Position>& sp) { return sp->nKey == 3; });
    EXPECT_EQ(nFound, 63);
    EXPECT_TRUE(index.isSound());

    // Emptying the index destroys the others, which find nothing.
    nFound = 0;
    index.clear();
    EXPECT_EQ(nFound, 0);
}

TEST(FlatIndexTest, CopyAndMoveLeaveIndependentIndexes)
{
    FlatIndex<std::uint32_t> index;
    for (std::uint32_t nPosition = 0; nPosition < 100; ++nPosition)
        index.insert(nPosition, nPosition);
    FlatIndex<std::uint32_t> copy = index;
    copy.erase(5, [](std::uint32_t nPosition) { return nPosition == 5; });
    const FlatIndex<std::uint32_t> moved = std::move(index);

    const auto any = [](std::uint32_t) { return true; };
    EXPECT_EQ(copy.find(5, any), nullptr);
    EXPECT_NE(moved.find(5, any), nullptr);
    EXPECT_TRUE(index.empty() && index.isSound());
    EXPECT_TRUE(copy.isSound() && moved.isSound());
}

} // namespace
} // namespace zel::test
