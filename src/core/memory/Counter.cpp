/*
 * Counts strong and weak references in two atomics. The strong references together hold one weak
 * reference, so _expire can dispose of the object first and the counter goes only with the last
 * weakRelease.
 */
#include <veltrix/core/memory/Counter.h>

namespace veltrix::platform::core::memory {

std::uint64_t DefaultPointerCounterImp::weakRelease()
{
    const std::uint32_t nLeft = __atomic_fetch_sub(&_nWeak, 1, __ATOMIC_ACQ_REL) - 1;
    if (nLeft == 0)
        destroy();
    return nLeft;
}

bool DefaultPointerCounterImp::addRef()
{
    std::uint32_t nStrong = __atomic_load_n(&_nStrong, __ATOMIC_RELAXED);
    do {
        // Only the mark is left once a count has fallen back to zero, so an expired object is not
        // revived; a fresh counter holds 0 and passes.
        if (nStrong == knEverHeld)
            return false;
    } while (!__atomic_compare_exchange_n(&_nStrong, &nStrong, (nStrong | knEverHeld) + 1, true, __ATOMIC_ACQ_REL,
                                          __ATOMIC_ACQUIRE));

    if (nStrong == 0)
        weakAddRef();
    return true;
}

void DefaultPointerCounterImp::destroy()
{
    delete this;
}

void DefaultPointerCounterImp::dispose() {}

void OwnerCounterImp::dispose()
{
    delete _pOwner;
}

void DefaultPointerCounterImp::_expire()
{
    dispose();
    weakRelease();
}

} // namespace veltrix::platform::core::memory
