#pragma once

#include "logical/package/Path.h"

#include <veltrix/core/Comparators.h>
#include <zel/Types.h>

#include <list>
#include <unordered_map>
#include <unordered_set>

namespace zel::logical::package {

/// The parts, or the sub-folders, of one folder: in order, and by short name. Every change takes constant time.
template <class Child>
class ChildList {
public:
    auto begin() const { return _children.begin(); }
    auto end() const { return _children.end(); }
    bool isEmpty() const { return _children.empty(); }

    /// Does nothing when a child has exactly that name.
    void add(const SharedPtr<Child>& spChild)
    {
        const std::u16string_view zName = nameOf(*spChild);
        if (_byName.contains(zName))
            return;
        _byName.emplace(zName, _children.insert(_children.end(), spChild));
        _namesIgnoringCase.insert(zName);
    }

    SharedPtr<Child> find(std::u16string_view zName) const
    {
        const auto found = _byName.find(zName);
        return found == _byName.end() ? nullptr : *found->second;
    }

    bool holdsIgnoringCase(const WideString& zName) const { return _namesIgnoringCase.contains(zName); }

    /// One of the children whose names differ from that one in ASCII case alone, or none.
    SharedPtr<Child> findIgnoringCase(const WideString& zName) const
    {
        const auto spelling = _namesIgnoringCase.find(zName);
        return spelling == _namesIgnoringCase.end() ? nullptr : *_byName.find(*spelling)->second;
    }

    /// False when the object is not in the list.
    bool remove(const SharedPtr<Child>& spChild)
    {
        const std::u16string_view zName = nameOf(*spChild);
        if (find(zName) != spChild)
            return false;
        auto spelling = _namesIgnoringCase.equal_range(zName).first;
        while (spelling->data() != zName.data())
            ++spelling;
        _namesIgnoringCase.erase(spelling);
        _children.erase(_byName.extract(zName).mapped());
        return true;
    }

private:
    using List = std::list<SharedPtr<Child>>;

    /// The short name, within the child's own full name.
    static std::u16string_view nameOf(const Child& child) { return path::shortName(child.name()); }

    List _children;
    /// The names are the children's own.
    std::unordered_map<std::u16string_view, typename List::iterator> _byName;
    /// The same names again, ignoring ASCII case: a stored package may hold any number of folders whose names differ
    /// in case alone.
    std::unordered_multiset<std::u16string_view, core::tTextHashIgnoringCase<char16_t>,
                            core::tTextEqualIgnoringCase<char16_t>>
        _namesIgnoringCase;
};

} // namespace zel::logical::package
