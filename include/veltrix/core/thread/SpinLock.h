#pragma once

#include <veltrix/core/Export.h>
#include <veltrix/core/thread/ThreadAnnotations.h>

#include <atomic>
#include <cstdint>

namespace veltrix::platform::core::thread {

/// The wait between two tries: 1, 2, 4, 8 and 16 pauses of the processor. Once they are spent, `spin` answers false at
/// once, and the caller sleeps instead.
class ZEL_CORE_API Backoff {
public:
    bool spin();

private:
    unsigned _nPauses = 1;
};

/// This thread's number. Numbers count up from 1 and are never reused, so no thread takes another's mark for its own.
ZEL_CORE_API std::uint64_t threadNumber();

/// A word of flags, some of which are locks.
using FlagWord = std::atomic<std::uint64_t>;

/// Sleeps until the word no longer holds `nSeen`, or sooner. Whoever changes the word so that a sleeper may go on calls
/// `wakeSleepers` after the change.
ZEL_CORE_API void sleepWhile(const FlagWord& nWord, std::uint64_t nSeen);
/// Wakes whoever sleeps on the word. Costs a read of a shared count when nobody sleeps on a word like it.
ZEL_CORE_API void wakeSleepers(FlagWord& nWord);

/// A count of the changes that other threads wait for, when what they wait for is no word of its own. A waiter reads
/// `count` before it looks at what it waits for, and whoever changes that calls `changed` after the change, so a change
/// that the look missed is counted after the count that the waiter read. Safe on any thread.
class ChangeCount {
public:
    std::uint64_t count() const { return _nCount.load(std::memory_order_seq_cst); }

    void changed()
    {
        _nCount.fetch_add(1, std::memory_order_seq_cst);
        wakeSleepers(_nCount);
    }

    /// Spins briefly, then sleeps until the count is no longer `nSeen`; it may return sooner, and the caller looks
    /// again. One `backoff` serves one whole wait.
    void await(std::uint64_t nSeen, Backoff& backoff) const
    {
        if (!backoff.spin())
            sleepWhile(_nCount, nSeen);
    }

private:
    FlagWord _nCount = 0;
};

/// One bit of a flag word as a lock that clang's thread-safety analysis sees. It is declared beside its word,
/// `[[no_unique_address]]`, where it takes no room, and what it guards names it in `ZEL_GUARDED_BY`.
template <std::uint64_t nBit>
class ZEL_CAPABILITY("bit lock") LockBit {
public:
    static constexpr std::uint64_t knBit = nBit;
};

/// The steps of a bit lock, for the locks that are built on one. `lockBit` waits for the bit to be free and takes
/// it; a waiting thread spins briefly, then sleeps.
ZEL_CORE_API void waitForBit(FlagWord& nWord, std::uint64_t nBit);
inline void lockBit(FlagWord& nWord, std::uint64_t nBit)
{
    if (nWord.fetch_or(nBit, std::memory_order_acquire) & nBit)
        waitForBit(nWord, nBit);
}
inline void unlockBit(FlagWord& nWord, std::uint64_t nBit)
{
    nWord.fetch_and(~nBit, std::memory_order_seq_cst);
    wakeSleepers(nWord);
}

/// Holds one bit of a flag word as a lock for its lifetime. Not re-entrant.
class [[nodiscard]] ZEL_SCOPED_CAPABILITY BitLock {
public:
    template <std::uint64_t nBit>
    BitLock(FlagWord& nWord, [[maybe_unused]] const LockBit<nBit>& bit) ZEL_ACQUIRE(bit) : _nWord(nWord), _nBit(nBit)
    {
        lockBit(_nWord, _nBit);
    }
    BitLock(const BitLock&) = delete;
    BitLock& operator=(const BitLock&) = delete;
    ~BitLock() ZEL_RELEASE() { unlockBit(_nWord, _nBit); }

private:
    FlagWord& _nWord;
    const std::uint64_t _nBit;
};

/// Many readers or one writer, for short sections. A waiting writer keeps new readers out. Not re-entrant. A thread
/// that must wait spins briefly, then sleeps.
class ZEL_CAPABILITY("reader/writer lock") ReadWriteSpinLock {
public:
    /// Shares the lock with other readers for its lifetime.
    class [[nodiscard]] ZEL_SCOPED_CAPABILITY Reader {
    public:
        explicit Reader(ReadWriteSpinLock& lock) ZEL_ACQUIRE_SHARED(lock) : _lock(lock)
        {
            std::uint64_t nState = _lock._nState.load(std::memory_order_relaxed) & ~knWriter;
            if (!_lock._nState.compare_exchange_weak(nState, nState + knReader, std::memory_order_acquire))
                _lock._waitToRead();
        }
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;
        ~Reader() ZEL_RELEASE()
        {
            _lock._nState.fetch_sub(knReader, std::memory_order_seq_cst);
            wakeSleepers(_lock._nState);
        }

    private:
        ReadWriteSpinLock& _lock;
    };

    /// Holds the lock alone for its lifetime.
    class [[nodiscard]] ZEL_SCOPED_CAPABILITY Writer {
    public:
        explicit Writer(ReadWriteSpinLock& lock) ZEL_ACQUIRE(lock) : _nState(lock._nState)
        {
            lockBit(_nState, knWriter);
            if (_nState.load(std::memory_order_acquire) != knWriter)
                lock._waitForReaders();
        }
        Writer(const Writer&) = delete;
        Writer& operator=(const Writer&) = delete;
        ~Writer() ZEL_RELEASE() { unlockBit(_nState, knWriter); }

    private:
        FlagWord& _nState;
    };

private:
    /// A writer holds this bit, and waits with it for the readers to go; each reader adds a `knReader`.
    static constexpr std::uint64_t knWriter = 1;
    static constexpr std::uint64_t knReader = 2;

    ZEL_CORE_API void _waitToRead();
    ZEL_CORE_API void _waitForReaders();

    FlagWord _nState = 0;
};

} // namespace veltrix::platform::core::thread
