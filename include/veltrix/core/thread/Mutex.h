#pragma once

#include <veltrix/core/Export.h>
#include <veltrix/core/thread/ThreadAnnotations.h>

#include <atomic>
#include <cstdint>

namespace veltrix::platform::core::thread {

/// Mutual exclusion that the holding thread may lock again. Small, as many objects hold one each; a thread that must
/// wait sleeps.
class ZEL_CORE_API ZEL_CAPABILITY("mutex") Mutex {
public:
    /// Holds the mutex for its lifetime.
    class [[nodiscard]] ZEL_SCOPED_CAPABILITY ScopedLock {
    public:
        explicit ScopedLock(Mutex& mutex) ZEL_ACQUIRE(mutex) : _mutex(mutex) { _mutex.lock(); }
        ScopedLock(const ScopedLock&) = delete;
        ScopedLock& operator=(const ScopedLock&) = delete;
        ~ScopedLock() ZEL_RELEASE() { _mutex.unlock(); }

    private:
        Mutex& _mutex;
    };

    /// As `ScopedLock`, for a lock that a function takes and hands to its caller. The thread-safety analysis cannot
    /// follow a lock from one function into another, so it is not told of this one.
    class [[nodiscard]] HandedLock {
    public:
        explicit HandedLock(Mutex& mutex) ZEL_NO_THREAD_SAFETY_ANALYSIS : _mutex(mutex) { _mutex.lock(); }
        HandedLock(const HandedLock&) = delete;
        HandedLock& operator=(const HandedLock&) = delete;
        ~HandedLock() ZEL_NO_THREAD_SAFETY_ANALYSIS { _mutex.unlock(); }

    private:
        Mutex& _mutex;
    };

    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock() ZEL_ACQUIRE();
    bool try_lock() ZEL_TRY_ACQUIRE(true);
    void unlock() ZEL_RELEASE();

private:
    enum teState : std::uint32_t { eFree, eHeld, eAwaited };

    std::atomic<std::uint32_t> _nState = eFree;
    /// How often the holder has locked it; only the holder touches it.
    std::uint32_t _nDepth = 0;
    std::atomic<const void*> _pHolder = nullptr;
};

} // namespace veltrix::platform::core::thread
