#include "core/thread/Scheduler.h"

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
    // An arena larger than the workers there are makes oneTBB print a warning.
    const int nWorkers = std::min(nThreads, std::max(1, defaultThreadCount() - 1));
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
