#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <latch>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <time.h>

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

/// Runs `work` on a thread of its own and waits for it, passing on what it throws. Work that has not returned after a
/// minute hangs; since a hung thread cannot be taken back, the test program then ends at once as failed.
inline void withoutHanging(const std::function<void()>& work)
{
    std::packaged_task<void()> task(work);
    std::future<void> done = task.get_future();
    std::thread worker(std::move(task));
    if (done.wait_for(std::chrono::minutes(1)) == std::future_status::timeout) {
        std::fprintf(stderr, "%s hangs\n", testing::UnitTest::GetInstance()->current_test_info()->name());
        std::_Exit(EXIT_FAILURE);
    }
    worker.join();
    done.get();
}

/// The processor time of the calling thread, in nanoseconds.
inline std::int64_t threadTime()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

/// Keeps what the waiters wait for while its argument runs.
using Hold = std::function<void(const std::function<void()>& work)>;

/// The share of their waiting that `nWaiters` threads spend on a processor, each calling `wait(its number)` while
/// `hold` keeps what they wait for, some 300 ms after all have started.
inline double busyShareOfWaiters(const Hold& hold, const std::function<void(int nWaiter)>& wait, int nWaiters = 4)
{
    std::atomic<int> nWaiting = 0;
    std::atomic<std::int64_t> nBusy = 0;
    std::atomic<std::int64_t> nWall = 0;
    std::vector<std::jthread> waiters;
    hold([&] {
        for (int nWaiter = 0; nWaiter < nWaiters; ++nWaiter) {
            waiters.emplace_back([&, nWaiter] {
                const auto start = std::chrono::steady_clock::now();
                const std::int64_t nStartBusy = threadTime();
                ++nWaiting;
                wait(nWaiter);
                nBusy += threadTime() - nStartBusy;
                nWall += std::chrono::nanoseconds(std::chrono::steady_clock::now() - start).count();
            });
        }
        while (nWaiting < nWaiters)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    waiters.clear();
    return static_cast<double>(nBusy) / static_cast<double>(nWall);
}

} // namespace zel::test
