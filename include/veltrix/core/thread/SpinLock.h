#pragma once

#include <veltrix/core/Export.h>
#include <veltrix/core/thread/ThreadAnnotations.h>

#include <atomic>
#include <cstdint>

namespace veltrix::platform::core::thread {

/// The wait between two tries: 1, 2, 4, 8 and 16 pauses, then a yield of the processor each time.
class ZEL_CORE_API Backoff {
public:
    void pause();

private:
    unsigned _nPauses = 1;
};

/// A word of flags, some of which are locks.
using FlagWord = std::atomic<std::uint64_t>;

/// Holds one bit of a flag word as a lock for its lifetime. Not re-entrant. The thread-safety analysis names a lock by
/// an object, not by a bit of one, so what a bit guards is said beside the bit.
class [[nodiscard]] BitLock {
public:
    BitLock(FlagWord& nWord, std::uint64_t nBit) : _nWord(nWord), _nBit(nBit)
    {
        for (Backoff backoff; _nWord.fetch_or(_nBit, std::memory_order_acquire) & _nBit;)
            backoff.pause();
    }
    BitLock(const BitLock&) = delete;
    BitLock& operator=(const BitLock&) = delete;
    ~BitLock() { _nWord.fetch_and(~_nBit, std::memory_order_release); }

private:
    FlagWord& _nWord;
    std::uint64_t _nBit;
};

/// Many readers or one writer, for short sections. A waiting writer keeps new readers out. Not re-entrant.
class ZEL_CAPABILITY("reader/writer lock") ReadWriteSpinLock {
public:
    /// Shares the lock with other readers for its lifetime.
    class [[nodiscard]] ZEL_SCOPED_CAPABILITY Reader {
    public:
        explicit Reader(ReadWriteSpinLock& lock) ZEL_ACQUIRE_SHARED(lock) : _nState(lock._nState)
        {
            for (Backoff backoff;; backoff.pause()) {
                std::uint64_t nState = _nState.load(std::memory_order_relaxed) & ~knWriter;
                if (_nState.compare_exchange_weak(nState, nState + knReader, std::memory_order_acquire))
                    return;
            }
        }
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;
        ~Reader() ZEL_RELEASE() { _nState.fetch_sub(knReader, std::memory_order_release); }

    private:
        FlagWord& _nState;
    };

    /// Holds the lock alone for its lifetime.
    class [[nodiscard]] ZEL_SCOPED_CAPABILITY Writer {
    public:
        explicit Writer(ReadWriteSpinLock& lock) ZEL_ACQUIRE(lock) : _writerBit(lock._nState, knWriter)
        {
            for (Backoff backoff; lock._nState.load(std::memory_order_acquire) != knWriter;)
                backoff.pause();
        }
        Writer(const Writer&) = delete;
        Writer& operator=(const Writer&) = delete;
        ~Writer() ZEL_RELEASE() {}

    private:
        BitLock _writerBit;
    };

private:
    static constexpr std::uint64_t knWriter = 1;
    static constexpr std::uint64_t knReader = 2;

    FlagWord _nState = 0;
};

} // namespace veltrix::platform::core::thread
