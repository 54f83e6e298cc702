#pragma once

#include <veltrix/core/string/StringAlgorithm.h>
#include <zel/Types.h>

#include <list>
#include <unordered_map>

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
        ++_countsByKey[_keyOf(spChild->shortName())];
    }

    SharedPtr<Child> find(const WideString& zName) const
    {
        const auto found = _byName.find(zName);
        return found == _byName.end() ? nullptr : *found->second;
    }

    bool holdsIgnoringCase(const WideString& zName) const { return _countsByKey.contains(_keyOf(zName)); }

    /// False when the object is not in the list.
    bool remove(const SharedPtr<Child>& spChild)
    {
        if (find(spChild->shortName()) != spChild)
            return false;
        if (const WideString zKey = _keyOf(spChild->shortName()); --_countsByKey[zKey] == 0)
            _countsByKey.erase(zKey);
        _children.erase(_byName.extract(spChild->shortName()).mapped());
        return true;
    }

private:
    using List = std::list<SharedPtr<Child>>;

    static WideString _keyOf(const WideString& zName)
    {
        return core::string::StringAlgorithm::ToUpperASCII(zName.view());
    }

    List _children;
    /// The names are the children's own.
    std::unordered_map<std::u16string_view, typename List::iterator> _byName;
    /// A stored package may hold any number of folders whose names differ in case alone.
    std::unordered_map<WideString, std::size_t> _countsByKey;
};

} // namespace zel::logical::package
