#pragma once

#include <zel/Types.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace zel::test {

/// Sound inputs by file name.
using Seeds = std::map<std::string, std::string>;

/// Each target defines these two. The library itself writes the seeds, so they follow every change of a format.
/// @{
Seeds seeds();
void fuzz(std::string_view zInput);
/// @}

/// Runs a step that the library may refuse, and answers whether it went through. Only the library's own exceptions are
/// refusals: any other, such as `std::bad_alloc` or `std::out_of_range`, is a finding.
template <class Step>
bool attempt(Step&& step)
{
    try {
        step();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

/// Makes a broken promise a finding.
inline void require(bool bKept, const char* zPromise)
{
    if (!bKept) {
        std::printf("broken promise: %s\n", zPromise);
        std::fflush(stdout);
        std::abort();
    }
}

} // namespace zel::test
