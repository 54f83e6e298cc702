#pragma once

#include <veltrix/core/Export.h>

#include <functional>
#include <memory>
#include <vector>

namespace veltrix::platform::core::thread {

/// A piece of work for the pool.
class ZEL_CORE_API Task {
public:
    virtual ~Task() = default;
    virtual void execute() = 0;
};

/// Runs the task, then deletes it, without anybody waiting, even on one core. An exception is reported.
ZEL_CORE_API void spawn(std::unique_ptr<Task> pTask);

/// Calls `work` for every index below the count, on this thread and the pool, and returns when all calls have.
/// The first exception is passed on and ends the loop early. While it waits, this thread runs no other task.
ZEL_CORE_API void parallelFor(std::size_t nCount, const std::function<void(std::size_t)>& work);

/// Executes the tasks as `parallelFor` does.
ZEL_CORE_API void runAll(const std::vector<std::unique_ptr<Task>>& tasks);

/// A task in the background that its starter can wait for. One thread at a time may call it.
class ZEL_CORE_API JoinableTask {
public:
    enum teLaunch {
        ePooled,
        /// On a thread of its own, for a task that mostly sleeps and would starve a small pool.
        eDedicated
    };

    JoinableTask() = default;
    JoinableTask(const JoinableTask&) = delete;
    JoinableTask& operator=(const JoinableTask&) = delete;
    ~JoinableTask() { join(); }

    /// Joins the task before, then starts this one. An exception of the task is reported.
    void start(std::unique_ptr<Task> pTask, teLaunch eLaunch = ePooled);

    /// True from `start` until the task has run and is deleted.
    bool valid() const;

    /// Waits until the task has run and is deleted, running it here if the pool has not got to it yet.
    /// Called from the task itself, it returns at once.
    void join();

private:
    class _Run;
    std::shared_ptr<_Run> _spRun;
};

} // namespace veltrix::platform::core::thread
