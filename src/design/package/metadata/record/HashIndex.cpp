#include "design/package/metadata/record/HashIndex.h"

#include <utility>

namespace zel::data::Record {

void HashIndex::insert(Bytes key, std::uint32_t nValue)
{
    if (2 * (_nCount + 1) > _slots.size()) {
        for (const Slot slot : std::exchange(_slots, std::vector<Slot>(2 * _slots.size()))) {
            if (slot.nValue != kNoIndex)
                _place(slot);
        }
    }
    _place({_hash(key), nValue});
    ++_nCount;
}

void HashIndex::erase(Bytes key, std::uint32_t nValue)
{
    std::size_t nAt = _wrap(_hash(key));
    for (; _slots[nAt].nValue != nValue; nAt = _wrap(nAt + 1)) {
        if (_slots[nAt].nValue == kNoIndex)
            return;
    }
    _slots[nAt] = {};
    --_nCount;

    // The gap would hide the slots that were pushed past it, so they are placed anew.
    for (nAt = _wrap(nAt + 1); _slots[nAt].nValue != kNoIndex; nAt = _wrap(nAt + 1))
        _place(std::exchange(_slots[nAt], {}));
}

std::uint32_t HashIndex::_hash(Bytes key)
{
    const std::string_view zKey(reinterpret_cast<const char*>(key.data()), key.size());
    return static_cast<std::uint32_t>(std::hash<std::string_view>()(zKey));
}

void HashIndex::_place(Slot slot)
{
    std::size_t nAt = _wrap(slot.nHash);
    while (_slots[nAt].nValue != kNoIndex)
        nAt = _wrap(nAt + 1);
    _slots[nAt] = slot;
}

} // namespace zel::data::Record
