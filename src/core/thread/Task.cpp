/*
 * Runs tasks on a shared pool, splits loops over its threads and lets a caller wait for a single
 * task. Work reaches the scheduler as a plain function and pointer, with `handOver` and `takeOver`
 * marking each passage for the thread sanitizer. The pool starts on first use. Exceptions from
 * spawned and joinable tasks are reported, while those from `parallelFor` and `runAll` reach the
 * caller.
 */
#include "core/thread/Scheduler.h"

#include <veltrix/core/reporting/Contract.h>
#include <veltrix/core/thread/BuildOnce.h>
#include <veltrix/core/thread/Task.h>
#include <veltrix/core/thread/ThreadEntry.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#ifdef __SANITIZE_THREAD__
#include <sanitizer/tsan_interface.h>
#endif

namespace veltrix::platform::core::thread {
namespace {

/// All that this thread did so far happens before what follows `takeOver` of the same address.
void handOver([[maybe_unused]] void* pAddress)
{
#ifdef __SANITIZE_THREAD__
    __tsan_release(pAddress);
#endif
}

void takeOver([[maybe_unused]] void* pAddress)
{
#ifdef __SANITIZE_THREAD__
    __tsan_acquire(pAddress);
#endif
}

class Pool final : public IThreadEntry {
public:
    static Pool& instance()
    {
        // Left alive when the process ends, because tasks may still be running then.
        static auto* const pPool = new Pool;
        return *pPool;
    }

    bool initialize(int nThreads = knDefaultThreadCount) override
    {
        _started([&] {
            _nThreads = nThreads > 0 ? nThreads : defaultThreadCount();
            scheduler::start(_nThreads);
        });
        return true;
    }

    int defaultThreadCount() const override { return scheduler::defaultThreadCount(); }

    int threadCount()
    {
        // Without this, `_nThreads` could still be zero.
        initialize();
        return _nThreads;
    }

private:
    BuildOnce _started;
    int _nThreads = 0;
};

// Nobody waits for an exception here, and letting one out of a `noexcept` function would end the
// process.
void executeAndDelete(std::unique_ptr<Task> pTask) noexcept
{
    try {
        pTask->execute();
    } catch (...) {
        report::currentException();
    }
}

/// One `parallelFor`: its lanes take batches of indexes until none is left.
struct Loop {
    const std::function<void(std::size_t)>& work;
    const std::size_t nCount;
    const std::size_t nBatch;
    std::atomic<std::size_t> nNext = 0;
    std::atomic<bool> bFailed = false;
    // Written only by the lane that first sets `bFailed`, and read after all lanes have ended, so
    // it needs no lock.
    std::exception_ptr pFailure;

    void runLane() noexcept
    {
        try {
            // Each `fetch_add` claims a batch that no other lane gets. After a failure, the other
            // lanes finish the batch they have and take no more.
            for (std::size_t nStart; !bFailed && (nStart = nNext.fetch_add(nBatch)) < nCount;)
                for (std::size_t i = nStart; i < std::min(nStart + nBatch, nCount); ++i)
                    work(i);
        } catch (...) {
            if (!bFailed.exchange(true))
                pFailure = std::current_exception();
        }
    }
};

} // namespace

IThreadEntry& tbb::TBBThreadEntry::GetInstance()
{
    return Pool::instance();
}

void spawn(std::unique_ptr<Task> pTask)
{
    const auto job = [](void* pArgument) noexcept {
        takeOver(pArgument);
        executeAndDelete(std::unique_ptr<Task>(static_cast<Task*>(pArgument)));
    };
    Pool::instance().initialize();
    // This must come before the enqueueing, since the job may start at once.
    handOver(pTask.get());
    scheduler::enqueue(job, pTask.get());
    // Given up only now, so that the task is still freed if `enqueue` throws. The job may have
    // deleted it already, but `release` does not touch it.
    pTask.release();
}

void parallelFor(std::size_t nCount, const std::function<void(std::size_t)>& work)
{
    constexpr std::size_t knBatchesPerLane = 8;
    const auto job = [](void* pArgument) noexcept {
        takeOver(pArgument);
        auto& loop = *static_cast<Loop*>(pArgument);
        loop.runLane();
        handOver(&loop.pFailure);
    };

    const std::size_t nLanes = nCount > 1 ? std::min<std::size_t>(nCount, Pool::instance().threadCount()) : 1;
    // Several batches per lane even out work of unequal length. With 1000 indexes and 8 lanes, a
    // batch is 1000 / 64 = 15; with 10 indexes the division gives 0, so 1 is used.
    Loop loop{work, nCount, std::max<std::size_t>(1, nCount / (nLanes * knBatchesPerLane))};
    if (nLanes == 1) {
        loop.runLane();
    } else {
        handOver(&loop);
        scheduler::forkAndJoin(static_cast<int>(nLanes), job, &loop);
        takeOver(&loop.pFailure);
    }
    if (loop.pFailure)
        std::rethrow_exception(loop.pFailure);
}

// The caller keeps the tasks. Once one throws, some of the others may never run.
void runAll(const std::vector<std::unique_ptr<Task>>& tasks)
{
    parallelFor(tasks.size(), [&](std::size_t nIndex) { tasks[nIndex]->execute(); });
}

/// One run of a joinable task, by whichever thread comes first.
class JoinableTask::_Run {
public:
    explicit _Run(std::unique_ptr<Task> pTask) : _pTask(std::move(pTask)) {}

    void runUnlessTaken()
    {
        std::unique_lock lock(_mutex);
        // Moving the task out under the lock is the claim: whoever comes later finds null and
        // returns without waiting.
        std::unique_ptr<Task> pTask = std::move(_pTask);
        if (!pTask)
            return;
        _runner = std::this_thread::get_id();
        // Unlocked during the task, so that others can ask `isDone` or begin to wait, and the task
        // itself may call `join`.
        lock.unlock();

        executeAndDelete(std::move(pTask));

        lock.lock();
        _bDone = true;
        _done.notify_all();
    }

    void wait()
    {
        std::unique_lock lock(_mutex);
        // The running thread is let through, or a task that joins itself would wait forever.
        _done.wait(lock, [this] { return _bDone || _runner == std::this_thread::get_id(); });
    }

    bool isDone()
    {
        const std::lock_guard lock(_mutex);
        return _bDone;
    }

private:
    // Guards the members below. A `std::mutex`, for the condition variable, which the standard library does not
    // annotate for the thread-safety analysis.
    std::mutex _mutex;
    std::condition_variable _done;
    std::unique_ptr<Task> _pTask;
    std::thread::id _runner;
    bool _bDone = false;
};

void JoinableTask::start(std::unique_ptr<Task> pTask, teLaunch eLaunch)
{
    struct Runner final : Task {
        explicit Runner(std::shared_ptr<_Run> spRun) : spRun(std::move(spRun)) {}
        void execute() override { spRun->runUnlessTaken(); }
        std::shared_ptr<_Run> spRun;
    };

    // An earlier run is finished first, so this object never has two under way.
    join();
    const auto spRun = std::make_shared<_Run>(std::move(pTask));
    _spRun = spRun;
    if (eLaunch == eDedicated)
        std::thread(&_Run::runUnlessTaken, spRun).detach();
    else
        spawn(std::make_unique<Runner>(spRun));
}

bool JoinableTask::valid() const
{
    return _spRun && !_spRun->isDone();
}

void JoinableTask::join()
{
    // The copy keeps the run alive until the wait is over, even if `_spRun` changes meanwhile.
    if (const std::shared_ptr<_Run> spRun = _spRun) {
        // A task that no thread has begun is run right here, so joining does not depend on a free
        // pool thread. The queued `Runner` later finds it taken and does nothing.
        spRun->runUnlessTaken();
        spRun->wait();
    }
}

} // namespace veltrix::platform::core::thread
