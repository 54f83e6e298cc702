#include <veltrix/core/thread/Mutex.h>

namespace veltrix::platform::core::thread {
namespace {

/// Tells one running thread from another without a system call.
const void* thisThread()
{
    thread_local const char nTag = 0;
    return &nTag;
}

} // namespace

// Only the holder ever finds itself in `_pHolder`, so a thread that does holds the mutex already.
void Mutex::lock()
{
    if (_pHolder.load(std::memory_order_relaxed) == thisThread()) {
        ++_nDepth;
        return;
    }
    std::uint32_t nState = eFree;
    if (!_nState.compare_exchange_strong(nState, eHeld, std::memory_order_acquire)) {
        // A thread that has waited cannot tell whether others still wait, so it takes the mutex as awaited.
        if (nState != eAwaited)
            nState = _nState.exchange(eAwaited, std::memory_order_acquire);
        while (nState != eFree) {
            _nState.wait(eAwaited, std::memory_order_relaxed);
            nState = _nState.exchange(eAwaited, std::memory_order_acquire);
        }
    }
    _pHolder.store(thisThread(), std::memory_order_relaxed);
    _nDepth = 1;
}

bool Mutex::try_lock()
{
    if (_pHolder.load(std::memory_order_relaxed) == thisThread()) {
        ++_nDepth;
        return true;
    }
    std::uint32_t nState = eFree;
    if (!_nState.compare_exchange_strong(nState, eHeld, std::memory_order_acquire))
        return false;
    _pHolder.store(thisThread(), std::memory_order_relaxed);
    _nDepth = 1;
    return true;
}

void Mutex::unlock()
{
    if (--_nDepth > 0)
        return;
    _pHolder.store(nullptr, std::memory_order_relaxed);
    if (_nState.exchange(eFree, std::memory_order_release) == eAwaited)
        _nState.notify_one();
}

} // namespace veltrix::platform::core::thread
