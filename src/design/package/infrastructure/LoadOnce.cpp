#include <veltrix/core/thread/SpinLock.h>
#include <zel/design/infrastructure/LoadOnce.h>

namespace zel::infrastructure {

bool LoadOnce::setLoaded(bool bLoaded)
{
    // Cleared first, or this thread could take another's later load for its own.
    _loader = std::thread::id();
    return _eState.exchange(bLoaded ? eLoaded : eNotLoaded) == eLoaded;
}

bool LoadOnce::claimLoading(bool bClaim)
{
    return bClaim ? _tryClaim() == eLoading : isLoading();
}

LoadOnce::teState LoadOnce::_tryClaim()
{
    teState eFound = eNotLoaded;
    if (_eState.compare_exchange_strong(eFound, eLoading))
        _loader = std::this_thread::get_id();
    return eFound;
}

bool LoadOnce::_begin()
{
    for (core::thread::Backoff backoff;; backoff.pause()) {
        const teState eFound = _tryClaim();
        if (eFound != eLoading)
            return eFound == eNotLoaded;
        if (_loader == std::this_thread::get_id())
            return false;
    }
}

} // namespace zel::infrastructure
