#include <veltrix/core/thread/Gate.h>

#include <utility>

namespace veltrix::platform::core::thread {

class Key::Occupancy {
public:
    /// Answers whether the occupancy lets one more in, and counts it in.
    bool admit(teAccessMode eMode)
    {
        int nBefore = _nOccupancy.load();
        do {
            if (eMode == eRead ? nBefore < 0 : nBefore != 0)
                return false;
        } while (!_nOccupancy.compare_exchange_weak(nBefore, nBefore + weight(eMode)));
        return true;
    }

    void leave(teAccessMode eMode) { _nOccupancy -= weight(eMode); }

    /// The gate that this one is nested in; null when there is none. Changed only while nobody enters.
    Occupancy* outer() const { return _pOuter; }
    void nestIn(Occupancy* pOuter)
    {
        hold(pOuter);
        release(std::exchange(_pOuter, pOuter));
    }

    /// Null is held and released as nothing.
    static Occupancy* hold(Occupancy* pOccupancy)
    {
        if (pOccupancy)
            pOccupancy->_nHolders.fetch_add(1, std::memory_order_relaxed);
        return pOccupancy;
    }

    static void release(Occupancy* pOccupancy)
    {
        if (pOccupancy && pOccupancy->_nHolders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            release(pOccupancy->_pOuter);
            delete pOccupancy;
        }
    }

private:
    /// An occupancy is the number of readers, or -1 for the writer.
    static int weight(teAccessMode eMode) { return eMode == eRead ? 1 : -1; }

    std::atomic<int> _nOccupancy = 0;
    std::atomic<int> _nHolders = 1;
    Occupancy* _pOuter = nullptr;
};

Key::~Key()
{
    if (_pInner)
        _pInner->leave(_eMode);
    if (_pOuter)
        _pOuter->leave(eRead);
    Occupancy::release(_pInner);
    Occupancy::release(_pOuter);
}

Gate::Gate() : _pOccupancy(new Key::Occupancy) {}

Gate::~Gate()
{
    Key::Occupancy::release(_pOccupancy);
}

std::unique_ptr<Key> Gate::enter(teAccessMode eMode)
{
    std::unique_ptr<Key> pKey(new Key(eMode));
    Key::Occupancy* const pOuter = _pOccupancy->outer();
    if (pOuter && !pOuter->admit(eRead))
        return nullptr;
    pKey->_pOuter = Key::Occupancy::hold(pOuter);

    if (!_pOccupancy->admit(eMode))
        return nullptr;
    pKey->_pInner = Key::Occupancy::hold(_pOccupancy);
    return pKey;
}

void Gate::nestIn(const Gate& outer)
{
    _pOccupancy->nestIn(outer._pOccupancy);
}

} // namespace veltrix::platform::core::thread
