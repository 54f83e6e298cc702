#pragma once

#include "logical/package/Path.h"

#include <veltrix/core/Comparators.h>
#include <zel/Types.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zel::logical::package {

/// The parts, or the sub-folders, of one folder: in order, and by short name. Every change takes constant time on
/// average.
template <class Child>
class ChildList {
public:
    bool isEmpty() const { return _children.size() == _nRemoved; }

    /// Appends the children in order.
    void appendTo(std::vector<SharedPtr<Child>>& children) const
    {
        std::copy_if(_children.begin(), _children.end(), std::back_inserter(children),
                     [](const SharedPtr<Child>& spChild) { return spChild != nullptr; });
    }

    /// Does nothing when a child has exactly that name.
    void add(const SharedPtr<Child>& spChild)
    {
        if (find(nameOf(*spChild)))
            return;
        _children.push_back(spChild);
        if ((_nTaken + 1) * 4 > _slots.size() * 3)
            _reindex();
        else
            _enter(static_cast<Link>(_children.size() - 1));
    }

    SharedPtr<Child> find(std::u16string_view zName) const
    {
        const Link nPosition = _slots.empty() ? knFree : _slots[_slotOf(zName)];
        return nPosition == knFree ? nullptr : _children[nPosition];
    }

    bool holdsIgnoringCase(const WideString& zName) const { return findIgnoringCase(zName) != nullptr; }

    /// The first registered of the children whose names differ from that one in ASCII case alone, or none: a stored
    /// package may hold any number of folders whose names differ in case alone.
    SharedPtr<Child> findIgnoringCase(const WideString& zName) const
    {
        Link nFirst = knFree;
        for (std::size_t nSlot = _home(zName); !_slots.empty() && _slots[nSlot] != knFree; nSlot = _next(nSlot))
            if (const Link nPosition = _slots[nSlot];
                nPosition != knGone && nPosition < nFirst && equalIgnoringCase(nameOf(*_children[nPosition]), zName))
                nFirst = nPosition;
        return nFirst == knFree ? nullptr : _children[nFirst];
    }

    /// False when the object is not in the list.
    bool remove(const SharedPtr<Child>& spChild)
    {
        if (_slots.empty())
            return false;
        const std::size_t nSlot = _slotOf(nameOf(*spChild));
        const Link nPosition = _slots[nSlot];
        if (nPosition == knFree || _children[nPosition] != spChild)
            return false;
        _slots[nSlot] = knGone;
        _children[nPosition].reset();
        // Once half the entries are gone, the others move up.
        if (++_nRemoved * 2 > _children.size()) {
            std::erase(_children, nullptr);
            _nRemoved = 0;
            _reindex();
        }
        return true;
    }

private:
    /// A position in `_children`, which is empty where a child was removed.
    using Link = std::uint32_t;
    static constexpr Link knFree = UINT32_MAX;
    /// A slot whose child was removed, which searches pass over.
    static constexpr Link knGone = UINT32_MAX - 1;

    static constexpr core::tTextHashIgnoringCase<char16_t> hashIgnoringCase{};
    static constexpr core::tTextEqualIgnoringCase<char16_t> equalIgnoringCase{};

    /// The short name, within the child's own full name.
    static std::u16string_view nameOf(const Child& child) { return path::shortName(child.name()); }

    std::size_t _home(std::u16string_view zName) const
    {
        return _slots.empty() ? 0 : hashIgnoringCase(zName) & (_slots.size() - 1);
    }
    std::size_t _next(std::size_t nSlot) const { return (nSlot + 1) & (_slots.size() - 1); }

    /// The slot of the child of exactly that name; the free slot that ends its search when there is none.
    std::size_t _slotOf(std::u16string_view zName) const
    {
        std::size_t nSlot = _home(zName);
        for (; _slots[nSlot] != knFree; nSlot = _next(nSlot))
            if (_slots[nSlot] != knGone && nameOf(*_children[_slots[nSlot]]) == zName)
                break;
        return nSlot;
    }

    void _enter(Link nPosition)
    {
        std::size_t nSlot = _home(nameOf(*_children[nPosition]));
        while (_slots[nSlot] != knFree)
            nSlot = _next(nSlot);
        _slots[nSlot] = nPosition;
        ++_nTaken;
    }

    /// Makes the slots anew, at most half of them taken, for the children in order.
    void _reindex()
    {
        std::size_t nSize = 8;
        while (nSize < (_children.size() - _nRemoved) * 2)
            nSize *= 2;
        _slots.assign(nSize, knFree);
        _nTaken = 0;
        for (Link nPosition = 0; nPosition < _children.size(); ++nPosition)
            if (_children[nPosition])
                _enter(nPosition);
    }

    std::vector<SharedPtr<Child>> _children;
    std::size_t _nRemoved = 0;
    /// The positions of the children, open addressed by their names ignoring ASCII case.
    std::vector<Link> _slots;
    /// Slots that hold a position or are gone.
    std::size_t _nTaken = 0;
};

} // namespace zel::logical::package
