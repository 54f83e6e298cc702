/*
 * Runs FlatMap and FlatSet beside standard containers and checks that they hold the same entries
 * after each step of a long random sequence. The hash is a template parameter, so the same
 * sequence runs with spread hashes and with only eight. Further tests pin down the order of
 * entries after erasing, what a throwing test leaves behind, and when erased values are destroyed.
 */
#include <veltrix/core/FlatMap.h>

#include <algorithm>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

namespace zel::test {
namespace {

using veltrix::platform::core::FlatMap;
using veltrix::platform::core::FlatSet;

/// Hashes a text or a view of it alike, so that a search by a view makes no key.
template <std::size_t knHashes>
struct ViewHash {
    // With SIZE_MAX the remainder leaves practically any hash as it is, while 8 squeezes the keys
    // into the hashes 0 to 7.
    std::size_t operator()(std::string_view zKey) const { return std::hash<std::string_view>()(zKey) % knHashes; }
};

/// Random entries, lookups by a view and erases of few keys, compared with a map after each step.
template <std::size_t knHashes>
void followsAMap()
{
    FlatMap<std::string, int, ViewHash<knHashes>> table;
    std::unordered_map<std::string, int> expected;
    std::mt19937 random(11);
    // With 300 keys a key comes up about 67 times in 20,000 steps, so keys are entered again after
    // they were erased.
    for (int nStep = 0; nStep < 20'000; ++nStep) {
        const std::string zKey = "key" + std::to_string(random() % 300);
        const auto nValue = static_cast<int>(random() % 1000);
        // A quarter of the steps erase, a quarter overwrite a value if the key is present, and
        // half try to enter the key.
        switch (random() % 4) {
        case 0:
            ASSERT_EQ(table.erase(std::string_view(zKey)), expected.erase(zKey) == 1) << zKey;
            break;
        case 1:
            if (auto* pEntry = table.find(std::string_view(zKey)))
                pEntry->second = nValue;
            if (auto found = expected.find(zKey); found != expected.end())
                found->second = nValue;
            break;
        default: {
            // For a key that is already there the old value must stay, and the entry returned must
            // be the old one.
            const auto [pEntry, bNew] = table.tryEmplace(zKey, nValue);
            const auto [found, bExpectedNew] = expected.try_emplace(zKey, nValue);
            ASSERT_EQ(bNew, bExpectedNew) << zKey;
            ASSERT_EQ(pEntry->second, found->second) << zKey;
        }
        }
        const auto* pEntry = table.find(std::string_view(zKey));
        const auto found = expected.find(zKey);
        ASSERT_EQ(pEntry != nullptr, found != expected.end()) << zKey;
        if (pEntry) {
            ASSERT_EQ(pEntry->second, found->second);
        }
        ASSERT_EQ(table.size(), expected.size());
        ASSERT_TRUE(table.isSound());
    }
    // Together with the equal sizes, finding each entry of the table in the map shows that the two
    // hold the same.
    for (const auto& [zKey, nValue] : table)
        ASSERT_EQ(expected.at(zKey), nValue);

    EXPECT_EQ(table.eraseIf([](const auto& entry) { return entry.second % 2 == 1; }),
              std::erase_if(expected, [](const auto& entry) { return entry.second % 2 == 1; }));
    EXPECT_TRUE(table.isSound());
    EXPECT_EQ(table.size(), expected.size());
    for (const auto& [zKey, nValue] : expected)
        EXPECT_EQ(table.find(zKey)->second, nValue);
}

TEST(FlatMapTest, FindsWhatWasEnteredThroughAnyMixOfEntriesAndErases)
{
    followsAMap<SIZE_MAX>();
}

TEST(FlatMapTest, StaysWholeWhenKeysShareFewHashes)
{
    followsAMap<8>();
}

TEST(FlatMapTest, KeepsTheOrderOfEntriesThroughEraseIfAndMovesTheLastIntoAGap)
{
    FlatSet<std::string, ViewHash<SIZE_MAX>> names;
    for (const char* zName : {"a", "b", "c", "d", "e", "f"})
        EXPECT_TRUE(names.tryEmplace(std::string(zName)).second);
    EXPECT_FALSE(names.tryEmplace(std::string("c")).second);

    EXPECT_EQ(names.eraseIf([](const std::string& zName) { return zName == "b" || zName == "d"; }), 2u);
    // eraseIf closes the gaps without changing the order of what remains.
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), (std::vector<std::string>{"a", "c", "e", "f"}));
    EXPECT_TRUE(names.erase(std::string_view("a")));
    // A single erase moves the last entry into the gap instead: a c e f without a becomes f c e.
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), (std::vector<std::string>{"f", "c", "e"}));
    EXPECT_TRUE(names.isSound());
    EXPECT_FALSE(names.contains("a"));
}

TEST(FlatMapTest, AnEraseIfWhoseTestThrowsLeavesEveryEntry)
{
    FlatMap<std::string, int, ViewHash<8>> table;
    for (int n = 0; n < 100; ++n)
        table.tryEmplace("key" + std::to_string(n), n);
    int nAsked = 0;
    EXPECT_THROW(table.eraseIf([&](const auto& entry) {
        // By the 50th question 49 entries have had their answer, yet none may be gone when the
        // exception gets out.
        if (++nAsked == 50)
            throw std::runtime_error("drop");
        return entry.second % 3 == 0;
    }),
                 std::runtime_error);

    EXPECT_TRUE(table.isSound());
    ASSERT_EQ(table.size(), 100u);
    for (int n = 0; n < 100; ++n)
        EXPECT_EQ(table.find(std::string_view("key" + std::to_string(n)))->second, n);
    // The multiples of three from 0 to 99 are 34 numbers.
    EXPECT_EQ(table.eraseIf([](const auto& entry) { return entry.second % 3 == 0; }), 34u);
    EXPECT_TRUE(table.isSound());
}

TEST(FlatMapTest, DestroysWhatItLetsGoOfOnlyOnceTheTableIsWhole)
{
    // A value whose end looks the others up, as a container that lets go of its neighbours does.
    struct Value;
    using Table = FlatMap<int, std::shared_ptr<Value>>;
    struct Value {
        Table* pTable;
        int* pFound;
        // Looks up all 64 keys in the table that is letting go of this value, so a table caught
        // halfway through a change would give a wrong count.
        ~Value()
        {
            for (int nKey = 0; nKey < 64; ++nKey)
                *pFound += pTable->contains(nKey);
        }
    };

    Table table;
    int nFound = 0;
    for (int nKey = 0; nKey < 64; ++nKey)
        table.tryEmplace(nKey, std::make_shared<Value>(Value{&table, &nFound}));
    // Filling the table has already run the destructor on the temporary Value objects that
    // make_shared copied from, so their finds must be discarded.
    nFound = 0;
    EXPECT_TRUE(table.erase(3));
    EXPECT_EQ(nFound, 63);
    nFound = 0;
    table.eraseIf([](const auto& entry) { return entry.first < 10; });
    // Key 3 is gone already, so nine of the keys below 10 go and 64 - 1 - 9 = 54 stay. Each of the
    // nine must find exactly those 54.
    EXPECT_EQ(nFound, 9 * 54);
    nFound = 0;
    table.clear();
    // The table must already be empty when clear() destroys the values.
    EXPECT_EQ(nFound, 0);
    EXPECT_TRUE(table.isSound());
}

} // namespace
} // namespace zel::test
