#pragma once

#include <zel/Types.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace zel::infrastructure {

/// Something read from the package at first touch. Unlike `BuildOnce`, the load may come back to it, and it can be set
/// and reset. Safe on any thread.
class ZEL_API LoadOnce {
public:
    /// Returns with the load done: by this call, by an earlier one, or by another thread that it waited for. When
    /// `load` throws, the next caller tries again. The loading thread itself gets through at once and sees what is
    /// there so far. Tasks that `load` waits for must not ask for the same load; nothing in `PackageDriver` asks for an
    /// asset's.
    template <class Load>
    void run(Load&& load)
    {
        if (isLoaded() || !_begin())
            return;
        try {
            load();
        } catch (...) {
            setLoaded(false);
            throw;
        }
        setLoaded(true);
    }

    bool isLoaded() const { return _eState == eLoaded; }
    bool isLoading() const { return _eState == eLoading; }

    /// Ends a claim, if there is one, and answers whether it was loaded before.
    bool setLoaded(bool bLoaded);

    /// For a caller that must not wait: true when a load is under way. Otherwise, with `bClaim` and unless loaded, the
    /// load is now the caller's, to be ended by `setLoaded`.
    bool claimLoading(bool bClaim);

private:
    enum teState : std::uint8_t { eNotLoaded, eLoaded, eLoading };

    /// Answers the state found; `eNotLoaded` means that the load is now this thread's.
    teState _tryClaim();
    /// True when the caller is to load.
    bool _begin();

    std::atomic<teState> _eState = eNotLoaded;
    std::atomic<std::thread::id> _loader;
};

} // namespace zel::infrastructure
