#include "Goal.h"

#include <zel/Types.h>

#include <thread>

#include <benchmark/benchmark.h>

namespace zel::bench {
namespace {

template <class Pointer>
double copyAndDrop(const Pointer& spOriginal)
{
    return seconds([&] {
        for (int i = 0; i < 10'000'000; ++i) {
            Pointer spCopy = spOriginal;
            benchmark::DoNotOptimize(spCopy);
        }
    });
}

Comparison pointerCopy()
{
    // The standard pointer counts without atomics until the process has had a second thread.
    std::thread([] {}).join();
    return compare([] { return copyAndDrop(makeShared<int>()); }, [] { return copyAndDrop(std::make_shared<int>()); });
}

const Goal kPointerCopy("pointer_copy", 1.5, pointerCopy);

} // namespace
} // namespace zel::bench
