#include <veltrix/core/memory/Counter.h>

namespace veltrix::platform::core::memory {

std::uint64_t DefaultPointerCounterImp::weakRelease()
{
    const std::uint64_t nLeft = _nWeak.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (nLeft == 0)
        destroy();
    return nLeft;
}

bool DefaultPointerCounterImp::addRef()
{
    std::uint64_t nStrong = _nStrong.load(std::memory_order_relaxed);
    do {
        if (nStrong == knEverHeld)
            return false;
    } while (!_nStrong.compare_exchange_weak(nStrong, (nStrong | knEverHeld) + 1, std::memory_order_acq_rel));

    if (nStrong == 0)
        weakAddRef();
    return true;
}

void DefaultPointerCounterImp::destroy()
{
    delete this;
}

void DefaultPointerCounterImp::dispose()
{
    delete _pOwner;
}

void DefaultPointerCounterImp::_expire()
{
    dispose();
    weakRelease();
}

} // namespace veltrix::platform::core::memory
