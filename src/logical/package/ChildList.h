#pragma once

#include "logical/package/Path.h"

#include <veltrix/core/Comparators.h>
#include <veltrix/core/FlatIndex.h>
#include <zel/Types.h>

#include <algorithm>
#include <cstdint>
#include <new>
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
        // The index makes its room first, so that running out of memory leaves no child that it cannot find.
        _positions.reserve(_positions.size() + 1);
        _children.push_back(spChild);
        _positions.insert(hashIgnoringCase(nameOf(*spChild)), static_cast<Link>(_children.size() - 1));
    }

    SharedPtr<Child> find(std::u16string_view zName) const
    {
        const Link* pPosition = _positions.find(hashIgnoringCase(zName),
                                                [&](Link nPosition) { return nameOf(*_children[nPosition]) == zName; });
        return pPosition ? _children[*pPosition] : nullptr;
    }

    bool holdsIgnoringCase(const WideString& zName) const { return findIgnoringCase(zName) != nullptr; }

    /// The first registered of the children whose names differ from that one in ASCII case alone, or none: a stored
    /// package may hold any number of folders whose names differ in case alone.
    SharedPtr<Child> findIgnoringCase(const WideString& zName) const
    {
        Link nFirst = knNone;
        _positions.forEachOfHash(hashIgnoringCase(zName), [&](Link nPosition) {
            if (nPosition < nFirst && equalIgnoringCase(nameOf(*_children[nPosition]), zName))
                nFirst = nPosition;
        });
        return nFirst == knNone ? nullptr : _children[nFirst];
    }

    /// False when the object is not in the list.
    bool remove(const SharedPtr<Child>& spChild)
    {
        const std::u16string_view zName = nameOf(*spChild);
        Link nRemoved = knNone;
        const bool bFound = _positions.erase(hashIgnoringCase(zName), [&](Link nPosition) {
            return _children[nPosition] == spChild && (nRemoved = nPosition, true);
        });
        if (!bFound)
            return false;
        _children[nRemoved].reset();
        // Once half the entries are gone, the others move up, if there is memory for their new index.
        if (++_nRemoved * 2 > _children.size())
            _compact();
        return true;
    }

private:
    /// A position in `_children`, which is empty where a child was removed.
    using Link = std::uint32_t;
    static constexpr Link knNone = core::tFreePosition<Link>::free();

    static constexpr core::tTextHashIgnoringCase<char16_t> hashIgnoringCase{};
    static constexpr core::tTextEqualIgnoringCase<char16_t> equalIgnoringCase{};

    /// The short name, within the child's own full name.
    static std::u16string_view nameOf(const Child& child) { return path::shortName(child.name()); }

    /// Takes out the empty places and enters the children anew, in order. Without memory for that, all stays.
    void _compact()
    {
        core::FlatIndex<Link> positions;
        try {
            positions.reserve(_children.size() - _nRemoved);
        } catch (const std::bad_alloc&) {
            return;
        }
        std::erase(_children, nullptr);
        _nRemoved = 0;
        for (Link nPosition = 0; nPosition < _children.size(); ++nPosition)
            positions.insert(hashIgnoringCase(nameOf(*_children[nPosition])), nPosition);
        _positions = std::move(positions);
    }

    std::vector<SharedPtr<Child>> _children;
    std::size_t _nRemoved = 0;
    /// The positions of the children by their names ignoring ASCII case.
    core::FlatIndex<Link> _positions;
};

} // namespace zel::logical::package
