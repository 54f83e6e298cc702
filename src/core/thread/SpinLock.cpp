#include <veltrix/core/thread/SpinLock.h>

#include <cstddef>

namespace veltrix::platform::core::thread {
namespace {

constexpr unsigned knMostPauses = 16;

void pauseProcessor()
{
#if defined(__x86_64__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

/// How many threads sleep on the words that share a count. An unlock reads the count of its word, which nobody writes
/// while nobody sleeps, and wakes the sleepers only when there are some.
struct alignas(64) SleeperCount {
    std::atomic<std::uint32_t> nSleepers = 0;
};

constexpr std::size_t knSleeperCounts = 64;
SleeperCount gSleeperCounts[knSleeperCounts];

std::atomic<std::uint32_t>& sleepersOn(const FlagWord& nWord)
{
    const auto nAddress = reinterpret_cast<std::uintptr_t>(&nWord);
    return gSleeperCounts[(nAddress >> 3 ^ nAddress >> 12) % knSleeperCounts].nSleepers;
}

} // namespace

std::uint64_t threadNumber()
{
    static std::atomic<std::uint64_t> nThreads = 0;
    thread_local const std::uint64_t nNumber = nThreads.fetch_add(1, std::memory_order_relaxed) + 1;
    return nNumber;
}

bool Backoff::spin()
{
    if (_nPauses > knMostPauses)
        return false;
    for (unsigned i = 0; i < _nPauses; ++i)
        pauseProcessor();
    _nPauses *= 2;
    return true;
}

// The sleeper is counted before it looks at the word, and the waker changes the word before it reads the count, all in
// one order: either the sleeper sees the change and does not sleep, or the waker sees the sleeper and wakes it.
void sleepWhile(const FlagWord& nWord, std::uint64_t nSeen)
{
    std::atomic<std::uint32_t>& nSleepers = sleepersOn(nWord);
    nSleepers.fetch_add(1, std::memory_order_seq_cst);
    if (nWord.load(std::memory_order_seq_cst) == nSeen)
        nWord.wait(nSeen, std::memory_order_seq_cst);
    nSleepers.fetch_sub(1, std::memory_order_release);
}

void wakeSleepers(FlagWord& nWord)
{
    if (sleepersOn(nWord).load(std::memory_order_seq_cst) != 0)
        nWord.notify_all();
}

void waitForBit(FlagWord& nWord, std::uint64_t nBit)
{
    for (Backoff backoff;;) {
        std::uint64_t nSeen = nWord.load(std::memory_order_relaxed);
        if ((nSeen & nBit) == 0 && ((nSeen = nWord.fetch_or(nBit, std::memory_order_acquire)) & nBit) == 0)
            return;
        if (!backoff.spin())
            sleepWhile(nWord, nSeen);
    }
}

void ReadWriteSpinLock::_waitToRead()
{
    for (Backoff backoff;;) {
        std::uint64_t nState = _nState.load(std::memory_order_relaxed);
        if ((nState & knWriter) == 0) {
            if (_nState.compare_exchange_weak(nState, nState + knReader, std::memory_order_acquire))
                return;
        } else if (!backoff.spin()) {
            sleepWhile(_nState, nState);
        }
    }
}

void ReadWriteSpinLock::_waitForReaders()
{
    for (Backoff backoff;;) {
        const std::uint64_t nState = _nState.load(std::memory_order_acquire);
        if (nState == knWriter)
            return;
        if (!backoff.spin())
            sleepWhile(_nState, nState);
    }
}

} // namespace veltrix::platform::core::thread
