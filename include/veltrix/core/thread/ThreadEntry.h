#pragma once

#include <veltrix/core/Export.h>

namespace veltrix::platform::core::thread {

/// The pool that runs the library's tasks. It starts no thread before the first task.
class ZEL_CORE_API IThreadEntry {
public:
    static constexpr int knDefaultThreadCount = -1;

    virtual ~IThreadEntry() = default;

    /// Answers whether the pool stands. The first call decides its size; the first task makes that call if nobody has.
    virtual bool initialize(int nThreads = knDefaultThreadCount) = 0;

    /// The number of threads that suits this machine.
    virtual int defaultThreadCount() const = 0;
};

namespace tbb {

/// Holds the process's one thread entry.
class ZEL_CORE_API TBBThreadEntry {
public:
    static IThreadEntry& GetInstance();
};

} // namespace tbb
} // namespace veltrix::platform::core::thread
