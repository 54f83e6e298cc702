#pragma once

#include <veltrix/core/Export.h>

#include <pthread.h>

namespace veltrix::platform::core::thread {

/// Mutual exclusion that the holding thread may lock again.
class ZEL_CORE_API Mutex {
public:
    /// Holds the mutex for its lifetime.
    class [[nodiscard]] ScopedLock {
    public:
        explicit ScopedLock(Mutex& mutex) : _mutex(mutex) { _mutex.lock(); }
        ScopedLock(const ScopedLock&) = delete;
        ScopedLock& operator=(const ScopedLock&) = delete;
        ~ScopedLock() { _mutex.unlock(); }

    private:
        Mutex& _mutex;
    };

    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;
    ~Mutex();

    void lock();
    bool try_lock();
    void unlock();

private:
    pthread_mutex_t _mutex = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
};

} // namespace veltrix::platform::core::thread
