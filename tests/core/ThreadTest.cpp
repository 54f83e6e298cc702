/*
 * Puts the locks, the gate and the background tasks under real contention. Small helpers wrap a
 * function as a Task, run one function on four threads, and play through a task scenario on a
 * single core in a child process. The counters kept under the locks are plain ints, so a lock that
 * lets two threads in at once can show up as a wrong total.
 */
#include "support/Reports.h"
#include "support/Threads.h"

#include <veltrix/core/thread/BuildOnce.h>
#include <veltrix/core/thread/Gate.h>
#include <veltrix/core/thread/Mutex.h>
#include <veltrix/core/thread/SpinLock.h>
#include <veltrix/core/thread/Task.h>

#include <chrono>
#include <future>
#include <numeric>
#include <thread>

#include <sched.h>

namespace zel::test {
namespace {

using namespace core::thread;

std::unique_ptr<Task> task(std::function<void()> work)
{
    struct FunctionTask final : Task {
        std::function<void()> work;
        void execute() override { work(); }
    };
    auto pTask = std::make_unique<FunctionTask>();
    pTask->work = std::move(work);
    return pTask;
}

// jthread joins in its destructor, so this returns only when all four runs are over, and callers
// can then read the results without a lock.
void onFourThreads(const std::function<void()>& work)
{
    std::vector<std::jthread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back(work);
}

/// A pooled task starts and joins another, beside a dedicated task that sleeps all the while.
void runBackgroundTasksOnOneCore()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    // The mask applies to the calling thread and is inherited by threads it starts later, so it
    // has to be set before the first task starts.
    CPU_SET(::sched_getcpu(), &cores);
    ::sched_setaffinity(0, sizeof cores, &cores);

    std::promise<void> done;
    const std::shared_future<void> whenDone = done.get_future();
    JoinableTask sleeper;
    sleeper.start(task([&] { whenDone.wait(); }), JoinableTask::eDedicated);
    spawn(task([&] {
        JoinableTask inner;
        inner.start(task([&] { done.set_value(); }));
    }));
    whenDone.wait();
    // _Exit runs no destructors. The tasks refer to locals of this frame and may still be
    // finishing, so the frame must not be torn down under them.
    std::_Exit(0);
}

} // namespace

TEST(Gate, AdmitsReadersTogetherAndAWriterAlone)
{
    Gate outer;
    Gate inner;
    inner.nestIn(outer);
    {
        // enter() has to answer at once rather than wait, or this single thread would block
        // itself. A reader in the nested gate also counts against the outer one, which therefore
        // refuses a writer until the scope ends.
        const auto pReader = inner.enter(eRead);
        EXPECT_TRUE(inner.enter(eRead));
        EXPECT_FALSE(inner.enter(eWrite));
        EXPECT_FALSE(outer.enter(eWrite));
    }
    const auto pWriter = outer.enter(eWrite);
    EXPECT_TRUE(pWriter);
    EXPECT_FALSE(inner.enter(eRead));
}

TEST(Mutex, LetsItsHolderInAgainAndAnotherThreadOnlyOnceItIsLetGo)
{
    Mutex mutex;
    mutex.lock();
    ASSERT_TRUE(mutex.try_lock());
    mutex.unlock();
    // The mutex was taken twice and let go once, so it is still held. launch::async matters: a
    // deferred call would run inside get() on this thread, the holder, and be let in.
    EXPECT_FALSE(std::async(std::launch::async, [&] { return mutex.try_lock(); }).get());
    mutex.unlock();
    EXPECT_TRUE(std::async(std::launch::async, [&] {
                    const bool bTaken = mutex.try_lock();
                    if (bTaken)
                        mutex.unlock();
                    return bTaken;
                }).get());

    int nCount = 0;
    onFourThreads([&] {
        for (int i = 0; i < 5000; ++i) {
            const Mutex::ScopedLock lock(mutex);
            const Mutex::ScopedLock again(mutex);
            ++nCount;
        }
    });
    EXPECT_EQ(nCount, 20000);
}

TEST(ReadWriteSpinLock, NeverLetsAWriterInBesideAReader)
{
    ReadWriteSpinLock lock;
    int nLeft = 0;
    int nRight = 0;
    onFourThreads([&] {
        for (int i = 0; i < 5000; ++i) {
            {
                // Both counters change under one writer lock, so a reader that finds them unequal
                // has been let in halfway through a write.
                const ReadWriteSpinLock::Writer writer(lock);
                ++nLeft;
                ++nRight;
            }
            const ReadWriteSpinLock::Reader reader(lock);
            ASSERT_EQ(nLeft, nRight);
        }
    });
    EXPECT_EQ(nLeft, 20000);
}

TEST(BuildOnce, BuildsOnceAndTriesAgainAfterAFailure)
{
    BuildOnce once;
    EXPECT_THROW(once([] { throw std::runtime_error("failed"); }), std::runtime_error);

    int nBuilds = 0;
    withoutHanging([&] {
        onFourThreads([&] {
            // The build's own thread gets through at once when it comes back.
            once([&] {
                // This call has to return without running its function; if it ran, nBuilds would
                // reach 2.
                once([&] { ++nBuilds; });
                ++nBuilds;
            });
            EXPECT_EQ(nBuilds, 1);
        });
    });
}

TEST(Locks, ThreadsThatWaitLongSleep)
{
    FlagWord nWord = 0;
    const LockBit<4> bit;
    BuildOnce once;
    ReadWriteSpinLock writerFirst;
    ReadWriteSpinLock readerFirst;
    ChangeCount changes;
    std::atomic<bool> bChanged = false;
    const struct {
        const char* zLock;
        Hold hold;
        std::function<void(int)> wait;
    } cases[] = {
        {"bit lock",
         [&](const auto& work) {
             const BitLock lock(nWord, bit);
             work();
         },
         [&](int) { const BitLock lock(nWord, bit); }},
        {"build once", [&](const auto& work) { once(work); }, [&](int) { once([] {}); }},
        {"readers behind a writer",
         [&](const auto& work) {
             const ReadWriteSpinLock::Writer lock(writerFirst);
             work();
         },
         [&](int) { const ReadWriteSpinLock::Reader lock(writerFirst); }},
        {"writers behind a reader",
         [&](const auto& work) {
             const ReadWriteSpinLock::Reader lock(readerFirst);
             work();
         },
         [&](int) { const ReadWriteSpinLock::Writer lock(readerFirst); }},
        {"a change count",
         [&](const auto& work) {
             work();
             bChanged = true;
             changes.changed();
         },
         [&](int) {
             for (Backoff backoff;;) {
                 // The count is read before the flag, and the other side sets the flag before it
                 // calls changed(). A change that falls between the check and await() then makes
                 // nSeen out of date; with the count read after the check, the waiter could sleep
                 // through the only change.
                 const std::uint64_t nSeen = changes.count();
                 if (bChanged)
                     return;
                 changes.await(nSeen, backoff);
             }
         }},
    };
    for (const auto& lockCase : cases)
        EXPECT_LT(busyShareOfWaiters(lockCase.hold, lockCase.wait), 0.1) << lockCase.zLock;
}

TEST(ParallelFor, VisitsEveryIndexOnceAlsoWhenNested)
{
    for (int nRound = 0; nRound < 20; ++nRound) {
        std::vector<int> visits(100 * 37);
        // Each pair has a slot of its own: i = 2 and j = 5 give 37 * 2 + 5 = 79. No two calls
        // touch the same int, so the increments need no lock.
        parallelFor(100, [&](std::size_t i) { parallelFor(37, [&](std::size_t j) { ++visits[37 * i + j]; }); });
        EXPECT_EQ(visits, std::vector<int>(visits.size(), 1));
    }
}

TEST(ParallelFor, PassesAnExceptionOn)
{
    const auto failOnce = [](std::size_t i) {
        if (i == 77)
            throw std::runtime_error("seventy-seven");
    };
    EXPECT_TRUE(throws<std::runtime_error>([&] { parallelFor(100, failOnce); }, "seventy-seven"));
}

TEST(JoinableTask, JoinSeesTheTasksWorkAndAnExceptionIsReported)
{
    const Reports reports;
    JoinableTask background;
    int nRuns = 0;
    // i % 8 is 0 for 25 of the 200 starts, which run dedicated. nRuns is unguarded, so tasks
    // started on one JoinableTask must run one after another, whichever kind they are.
    for (int i = 0; i < 200; ++i)
        background.start(task([&] { ++nRuns; }), i % 8 ? JoinableTask::ePooled : JoinableTask::eDedicated);
    background.start(task([] { throw std::runtime_error("lost"); }));
    background.join();

    EXPECT_EQ(nRuns, 200);
    EXPECT_FALSE(background.valid());
    EXPECT_TRUE(reports.has(Reports::eError, "lost"));
}

TEST(TaskDeathTest, BackgroundTasksRunOnOneCoreAndNothingIsPrinted)
{
    // In this style the child runs the test binary afresh, so it has no threads left over from
    // earlier tests. The pattern ^$ demands that its error output stays empty.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runBackgroundTasksOnOneCore(), testing::ExitedWithCode(0), "^$");
}

} // namespace zel::test
