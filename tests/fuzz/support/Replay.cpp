// Without libFuzzer a target is a test program, which runs it once over each known input.

#include "fuzz/support/Target.h"
#include "support/ScratchDirectory.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace zel::test {
namespace {

/// A finding ends the process, so the name goes out first.
void replay(const std::string& zName, std::string_view zInput)
{
    std::fprintf(stderr, "replaying %s\n", zName.c_str());
    fuzz(zInput);
}

TEST(Replay, SeedsWholeAndCutShort)
{
    for (const auto& [zName, zSeed] : seeds()) {
        replay(zName, zSeed);
        replay("half of " + zName, zSeed.substr(0, zSeed.size() / 2));
    }
}

TEST(Replay, InputsThatOnceFoundAFault)
{
    const char* zFindings = std::getenv("ZEL_FUZZ_FINDINGS");
    if (!zFindings || !std::filesystem::exists(zFindings))
        GTEST_SKIP() << "ZEL_FUZZ_FINDINGS names no directory";
    for (const auto& file : std::filesystem::directory_iterator(zFindings))
        replay(file.path().filename(), readFile(file.path()));
}

} // namespace
} // namespace zel::test
