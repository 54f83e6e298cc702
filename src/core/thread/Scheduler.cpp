#include "core/thread/Scheduler.h"

#include <algorithm>

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>

namespace veltrix::platform::core::thread::scheduler {
namespace {

/// Never destroyed: a task may still be queued when the process ends.
oneapi::tbb::task_arena* pArena = nullptr;

} // namespace

int defaultThreadCount()
{
    return oneapi::tbb::info::default_concurrency();
}

void start(int nThreads)
{
    // oneTBB prints a warning when an arena asks for more workers than the machine or the host program allows.
    // An arena without any borrows one for as long as it has jobs in its queue.
    using oneapi::tbb::global_control;
    const auto nAllowed = static_cast<int>(global_control::active_value(global_control::max_allowed_parallelism));
    const int nWorkers = std::min({nThreads, defaultThreadCount() - 1, nAllowed - 1});
    pArena = new oneapi::tbb::task_arena(nWorkers + 1, 1);
    pArena->initialize();
}

void enqueue(Job job, void* pArgument)
{
    pArena->enqueue([=] { job(pArgument); });
}

void forkAndJoin(int nLanes, Job job, void* pArgument)
{
    // Isolated, because the caller may hold a lock that an unrelated task wants.
    oneapi::tbb::this_task_arena::isolate([=] {
        oneapi::tbb::task_group_context context(oneapi::tbb::task_group_context::isolated);
        oneapi::tbb::task_group group(context);
        for (int i = 1; i < nLanes; ++i)
            group.run([=] { job(pArgument); });
        job(pArgument);
        group.wait();
    });
}

} // namespace veltrix::platform::core::thread::scheduler
