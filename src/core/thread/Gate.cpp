#include <veltrix/core/thread/Gate.h>

namespace veltrix::platform::core::thread {
namespace {

/// An occupancy is the number of readers, or -1 for the writer.
int weight(teAccessMode eMode)
{
    return eMode == eRead ? 1 : -1;
}

bool admit(std::atomic<int>& nOccupancy, teAccessMode eMode)
{
    int nBefore = nOccupancy.load();
    do {
        if (eMode == eRead ? nBefore < 0 : nBefore != 0)
            return false;
    } while (!nOccupancy.compare_exchange_weak(nBefore, nBefore + weight(eMode)));
    return true;
}

} // namespace

Key::~Key()
{
    if (_spInner)
        *_spInner -= weight(_eMode);
    if (_spOuter)
        *_spOuter -= weight(eRead);
}

Gate::Gate() : _spOccupancy(std::make_shared<std::atomic<int>>(0)) {}

std::unique_ptr<Key> Gate::enter(teAccessMode eMode)
{
    std::unique_ptr<Key> pKey(new Key(eMode));
    if (_spOuter && !admit(*_spOuter, eRead))
        return nullptr;
    pKey->_spOuter = _spOuter;

    if (!admit(*_spOccupancy, eMode))
        return nullptr;
    pKey->_spInner = _spOccupancy;
    return pKey;
}

} // namespace veltrix::platform::core::thread
