#include <veltrix/core/thread/SpinLock.h>
#include <zel/design/infrastructure/LoadOnce.h>

namespace zel::infrastructure {
namespace {

constexpr int knStateWidth = 2;

/// This thread's number, shifted clear of the state bits, so that a load that another thread claimed is never taken for
/// this one's.
std::uint64_t threadMark()
{
    return core::thread::threadNumber() << knStateWidth;
}

} // namespace

bool LoadOnce::setLoaded(bool bLoaded)
{
    // The loader goes with the state, or this thread could take another's later load for its own.
    const std::uint64_t nBefore = _nWord.exchange(bLoaded ? eLoaded : eNotLoaded);
    core::thread::wakeSleepers(_nWord);
    return _stateOf(nBefore) == eLoaded;
}

bool LoadOnce::claimLoading(bool bClaim)
{
    return bClaim ? _stateOf(_tryClaim()) == eLoading : isLoading();
}

std::uint64_t LoadOnce::_tryClaim()
{
    std::uint64_t nFound = eNotLoaded;
    return _nWord.compare_exchange_strong(nFound, eLoading | threadMark()) ? std::uint64_t(eNotLoaded) : nFound;
}

bool LoadOnce::_begin()
{
    // Only `setLoaded` ends a load, and it wakes whoever sleeps on the word.
    for (core::thread::Backoff backoff;;) {
        const std::uint64_t nFound = _tryClaim();
        if (_stateOf(nFound) != eLoading)
            return _stateOf(nFound) == eNotLoaded;
        if ((nFound & ~knStateBits) == threadMark())
            return false;
        if (!backoff.spin())
            core::thread::sleepWhile(_nWord, nFound);
    }
}

} // namespace zel::infrastructure
