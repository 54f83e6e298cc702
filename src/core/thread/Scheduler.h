#pragma once

/// The only code that calls oneTBB's scheduler.
///
/// Debian's oneTBB is not built for the thread sanitizer, which would take its hand-overs for races. So this one unit
/// is never instrumented and passes nothing but plain pointers, and its callers tell the sanitizer of each hand-over.
namespace veltrix::platform::core::thread::scheduler {

using Job = void (*)(void* pArgument) noexcept;

int defaultThreadCount();

/// Called once, before any job.
void start(int nThreads);

void enqueue(Job job, void* pArgument);

/// Runs the job `nLanes` times side by side, once on this thread, and waits for all.
void forkAndJoin(int nLanes, Job job, void* pArgument);

} // namespace veltrix::platform::core::thread::scheduler
