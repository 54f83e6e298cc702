/*
 * Walks an enumeration in both directions and checks where it stops, including one without items.
 */
#include <veltrix/core/TContainerEnumeration.h>
#include <veltrix/core/memory/Ownership.h>
#include <zel/Types.h>

#include <gtest/gtest.h>

namespace zel::test {

using veltrix::platform::enumerate;

TEST(Enumeration, MovesBothWaysAndStopsAtTheEnds)
{
    // The position starts before the first item, so previous() has nowhere to go.
    const auto pNumbers = own(enumerate<int>({1, 2}));
    EXPECT_FALSE(pNumbers->previous());
    EXPECT_TRUE(pNumbers->next());
    EXPECT_FALSE(pNumbers->next());
    // Repeating next() moves no further past the end, so one previous() is enough to return to 2.
    EXPECT_FALSE(pNumbers->next());
    EXPECT_FALSE(pNumbers->valid());
    EXPECT_TRUE(pNumbers->previous());
    EXPECT_EQ(pNumbers->current(), 2);
    EXPECT_EQ(pNumbers->first(), 1);
    EXPECT_EQ(pNumbers->last(), 2);
}

TEST(Enumeration, AnEmptyOneAnswersEmptyItems)
{
    const auto pNothing = own(enumerate<int*>({}));
    EXPECT_EQ(pNothing->first(), nullptr);
    EXPECT_EQ(pNothing->last(), nullptr);
    EXPECT_FALSE(pNothing->valid());
}

} // namespace zel::test
