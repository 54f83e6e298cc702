#pragma once

#include <veltrix/core/Export.h>
#include <veltrix/core/thread/ThreadAnnotations.h>

#include <atomic>
#include <memory>

namespace veltrix::platform::core::thread {

enum teAccessMode : unsigned { eRead = 0, eWrite = 1 };

/// An admission to a gate, held until the key is deleted. It may outlive the gate.
class ZEL_CORE_API Key {
public:
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key();

    teAccessMode mode() const { return _eMode; }

private:
    friend class Gate;
    /// How many a gate has admitted. The gate and every key that it admitted hold it, so it lasts as long as they do.
    class Occupancy;

    explicit Key(teAccessMode eMode) : _eMode(eMode) {}

    Occupancy* _pInner = nullptr;
    Occupancy* _pOuter = nullptr;
    teAccessMode _eMode;
};

/// Admits many readers or one writer, and never waits. An admission lasts as long as its key, beyond the call that made
/// it, which the thread-safety analysis cannot follow: nothing names a gate as its guard.
class ZEL_CORE_API ZEL_CAPABILITY("gate") Gate {
public:
    Gate();
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;
    ~Gate();

    /// Null when the gate cannot admit now. Safe on any thread.
    std::unique_ptr<Key> enter(teAccessMode eMode);

    /// From now on whoever enters also counts as a reader of `outer`. Must not run beside `enter`.
    void nestIn(const Gate& outer);

private:
    /// Also names the outer gate's occupancy.
    Key::Occupancy* const _pOccupancy;
};

} // namespace veltrix::platform::core::thread
