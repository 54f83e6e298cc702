#include "data/NameIndex.h"

#include "data/Node.h"

#include <utility>

namespace veltrix::platform::data {
namespace {

constexpr std::hash<std::u16string_view> hashOf;

} // namespace

Node* NameIndex::find(std::u16string_view zName) const
{
    return _slots[_probe(hashOf(zName), zName)].pNode;
}

void NameIndex::insert(Node& node)
{
    const auto place = [this](const Slot& slot) {
        std::size_t nAt = _wrap(slot.nHash);
        while (_slots[nAt].pNode != nullptr)
            nAt = _wrap(nAt + 1);
        _slots[nAt] = slot;
    };

    if (2 * ++_nNodes > _slots.size()) {
        for (const Slot& slot : std::exchange(_slots, std::vector<Slot>(2 * _slots.size()))) {
            if (slot.pNode != nullptr)
                place(slot);
        }
    }
    place({hashOf(node.record().zName), &node});
}

void NameIndex::erase(const Node& node)
{
    std::size_t nGap = _probe(hashOf(node.record().zName), node.record().zName);
    // A probe stops at a free slot, so each later entry whose probe crosses the gap moves back into it.
    for (std::size_t nAt = _wrap(nGap + 1); _slots[nAt].pNode != nullptr; nAt = _wrap(nAt + 1)) {
        if (_wrap(nAt - _slots[nAt].nHash) >= _wrap(nAt - nGap))
            _slots[std::exchange(nGap, nAt)] = _slots[nAt];
    }
    _slots[nGap] = {};
    --_nNodes;
}

std::size_t NameIndex::_probe(std::size_t nHash, std::u16string_view zName) const
{
    std::size_t nAt = _wrap(nHash);
    while (_slots[nAt].pNode != nullptr && (_slots[nAt].nHash != nHash || _slots[nAt].pNode->record().zName != zName))
        nAt = _wrap(nAt + 1);
    return nAt;
}

} // namespace veltrix::platform::data
