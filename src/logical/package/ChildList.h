#pragma once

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
        if (_byName.contains(spChild->shortName()))
            return;
        _byName.emplace(spChild->shortName(), _children.insert(_children.end(), spChild));
        _namesIgnoringCase.insert(spChild->shortName());
    }

    SharedPtr<Child> find(const WideString& zName) const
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
        if (find(spChild->shortName()) != spChild)
            return false;
        const std::u16string_view zName = spChild->shortName();
        auto spelling = _namesIgnoringCase.equal_range(zName).first;
        while (spelling->data() != zName.data())
            ++spelling;
        _namesIgnoringCase.erase(spelling);
        _children.erase(_byName.extract(spChild->shortName()).mapped());
        return true;
    }

private:
    using List = std::list<SharedPtr<Child>>;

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
