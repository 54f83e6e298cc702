#pragma once

#include <functional>
#include <latch>
#include <thread>
#include <vector>

namespace zel::test {

/// Starts `work(0)` to `work(nCount - 1)` at the same moment, each on a thread of its own, and waits for them.
inline void onThreads(int nCount, const std::function<void(int nThread)>& work)
{
    std::latch start(nCount);
    std::vector<std::jthread> threads;
    for (int nThread = 0; nThread < nCount; ++nThread) {
        threads.emplace_back([&, nThread] {
            start.arrive_and_wait();
            work(nThread);
        });
    }
}

} // namespace zel::test
