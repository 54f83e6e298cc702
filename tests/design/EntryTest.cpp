#include <zel/design/Entry.h>

#include <filesystem>

#include <gtest/gtest.h>

namespace zel::test {
namespace {

std::ptrdiff_t threadCount()
{
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"), {});
}

} // namespace

// The program's only test, so that nothing else has started a thread before it looks.
TEST(Entry, LoadingStartsNoThreadAndEachEntryIsOneObject)
{
    EXPECT_EQ(threadCount(), 1);
    EXPECT_EQ(&GetReportingEntry(), &GetReportingEntry());
    EXPECT_EQ(&GetThreadEntry(), &GetThreadEntry());
    EXPECT_EQ(threadCount(), 1);
}

} // namespace zel::test
