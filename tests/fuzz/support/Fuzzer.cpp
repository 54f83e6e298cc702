// The entry points that libFuzzer calls.

#include "fuzz/support/Target.h"
#include "support/ScratchDirectory.h"

#include <cstdint>

/// Puts the seeds into the directory that ZEL_FUZZ_CORPUS names, before libFuzzer reads it.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* zCorpus = std::getenv("ZEL_FUZZ_CORPUS")) {
        for (const auto& [zName, zSeed] : zel::test::seeds())
            zel::test::writeFile(std::string(zCorpus) + '/' + zName, zSeed);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pInput, std::size_t nSize)
{
    zel::test::fuzz({reinterpret_cast<const char*>(pInput), nSize});
    return 0;
}
