#pragma once

#include <zel/Types.h>

#include <atomic>
#include <cstdint>

namespace zel::infrastructure {

/// Something read from the package at first touch. Unlike `BuildOnce`, the load may come back to it, and it can be set
/// and reset. Safe on any thread; a thread that waits for another's load spins briefly, then sleeps.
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

    bool isLoaded() const { return _stateOf(_nWord) == eLoaded; }
    bool isLoading() const { return _stateOf(_nWord) == eLoading; }

    /// Ends a claim, if there is one, and answers whether it was loaded before.
    bool setLoaded(bool bLoaded);

    /// For a caller that must not wait: true when a load is under way. Otherwise, with `bClaim` and unless loaded, the
    /// load is now the caller's, to be ended by `setLoaded`.
    bool claimLoading(bool bClaim);

private:
    enum teState : std::uint64_t { eNotLoaded, eLoaded, eLoading };
    static constexpr std::uint64_t knStateBits = 3;

    static teState _stateOf(std::uint64_t nWord) { return teState(nWord & knStateBits); }

    /// Answers the word found; a state of `eNotLoaded` means that the load is now this thread's.
    std::uint64_t _tryClaim();
    /// True when the caller is to load.
    bool _begin();

    /// The state in the low bits, and while loading the loading thread's number above them, so that both change as
    /// one. An asset holds several loads.
    std::atomic<std::uint64_t> _nWord = eNotLoaded;
};

} // namespace zel::infrastructure
