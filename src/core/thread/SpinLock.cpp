#include <veltrix/core/thread/SpinLock.h>

#include <thread>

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

} // namespace

void Backoff::pause()
{
    if (_nPauses > knMostPauses) {
        std::this_thread::yield();
        return;
    }
    for (unsigned i = 0; i < _nPauses; ++i)
        pauseProcessor();
    _nPauses *= 2;
}

} // namespace veltrix::platform::core::thread
