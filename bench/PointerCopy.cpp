#include "Goal.h"

#include <zel/Types.h>

#include <memory>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

namespace zel::bench {
namespace {

constexpr int knThreads = 4;

/// Every thread copies and drops the same pointer, so that they all contend for its count.
template <class Pointer>
double copyAndDrop(const Pointer& spOriginal)
{
    return seconds([&] {
        std::vector<std::jthread> threads;
        for (int nThread = 0; nThread < knThreads; ++nThread) {
            threads.emplace_back([&] {
                for (int i = 0; i < 2'500'000; ++i) {
                    Pointer spCopy = spOriginal;
                    benchmark::DoNotOptimize(spCopy);
                }
            });
        }
    });
}

Comparison pointerCopy()
{
    return compare([] { return copyAndDrop(makeShared<int>()); }, [] { return copyAndDrop(std::make_shared<int>()); });
}

const Goal kPointerCopy("pointer_copy", 1.5, pointerCopy);

} // namespace
} // namespace zel::bench
