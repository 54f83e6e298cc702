#pragma once

#include <veltrix/core/thread/SpinLock.h>

#include <atomic>

namespace veltrix::platform::core::thread {

/// Something built on first use. Late comers sleep until the whole is built; after an exception the next caller tries
/// again.
class BuildOnce {
public:
    /// A call that `build` makes on its own thread, as a receiver of its reports may, returns at once and finds the
    /// build as far as it has come.
    template <class Build>
    void operator()(Build&& build)
    {
        if (isBuilt() || _nBuilder.load(std::memory_order_relaxed) == threadNumber())
            return;
        const BitLock lock(_nState, _building);
        if (!isBuilt()) {
            const Builder builder(_nBuilder);
            build();
            markBuilt();
        }
    }

    bool isBuilt() const { return _nState.load(std::memory_order_acquire) & knBuilt; }
    void markBuilt() { _nState.fetch_or(knBuilt, std::memory_order_release); }

private:
    /// Names the building thread while it builds. Only that thread ever finds its own number here.
    class [[nodiscard]] Builder {
    public:
        explicit Builder(std::atomic<std::uint64_t>& nBuilder) : _nBuilder(nBuilder)
        {
            _nBuilder.store(threadNumber(), std::memory_order_relaxed);
        }
        Builder(const Builder&) = delete;
        Builder& operator=(const Builder&) = delete;
        ~Builder() { _nBuilder.store(0, std::memory_order_relaxed); }

    private:
        std::atomic<std::uint64_t>& _nBuilder;
    };

    static constexpr std::uint64_t knBuilt = 1;
    static constexpr std::uint64_t knBuilding = 2;

    FlagWord _nState = 0;
    /// Held by the one thread that builds.
    [[no_unique_address]] LockBit<knBuilding> _building;
    std::atomic<std::uint64_t> _nBuilder = 0;
};

} // namespace veltrix::platform::core::thread
