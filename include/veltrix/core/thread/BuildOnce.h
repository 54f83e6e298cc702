#pragma once

#include <veltrix/core/thread/SpinLock.h>

#include <atomic>

namespace veltrix::platform::core::thread {

/// Something built on first use. Late comers sleep until the whole is built; after an exception the next caller tries
/// again.
class BuildOnce {
public:
    /// `build` must not come back to this object.
    template <class Build>
    void operator()(Build&& build)
    {
        if (isBuilt())
            return;
        const BitLock lock(_nState, _building);
        if (!isBuilt()) {
            build();
            markBuilt();
        }
    }

    bool isBuilt() const { return _nState.load(std::memory_order_acquire) & knBuilt; }
    void markBuilt() { _nState.fetch_or(knBuilt, std::memory_order_release); }

private:
    static constexpr std::uint64_t knBuilt = 1;
    static constexpr std::uint64_t knBuilding = 2;

    FlagWord _nState = 0;
    /// Held by the one thread that builds.
    [[no_unique_address]] LockBit<knBuilding> _building;
};

} // namespace veltrix::platform::core::thread
