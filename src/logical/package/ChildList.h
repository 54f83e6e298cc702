#pragma once

#include <veltrix/core/string/StringAlgorithm.h>
#include <zel/Types.h>

#include <algorithm>
#include <list>
#include <unordered_map>

namespace zel::logical::package {

/// The parts, or the sub-folders, of one folder: in order, and by short name. Every change takes constant time.
template <class Child>
class ChildList {
public:
    auto begin() const { return _children.begin(); }
    auto end() const { return _children.end(); }

    /// Does nothing when a child has exactly that name.
    void add(const SharedPtr<Child>& spChild)
    {
        if (!find(spChild->shortName()))
            _byKey.emplace(_keyOf(spChild->shortName()), _children.insert(_children.end(), spChild));
    }

    SharedPtr<Child> find(const WideString& zName) const
    {
        const auto found = _locate(zName);
        return found == _byKey.end() ? nullptr : *found->second;
    }

    bool holdsIgnoringCase(const WideString& zName) const { return _byKey.contains(_keyOf(zName)); }

    /// False when the object is not in the list.
    bool remove(const SharedPtr<Child>& spChild)
    {
        const auto found = _locate(spChild->shortName());
        if (found == _byKey.end() || *found->second != spChild)
            return false;
        _children.erase(found->second);
        _byKey.erase(found);
        return true;
    }

private:
    using List = std::list<SharedPtr<Child>>;

    static WideString _keyOf(const WideString& zName)
    {
        return core::string::StringAlgorithm::ToUpperASCII(zName.view());
    }

    auto _locate(const WideString& zName) const
    {
        const auto [first, last] = _byKey.equal_range(_keyOf(zName));
        const auto found =
            std::find_if(first, last, [&](const auto& entry) { return (*entry.second)->shortName() == zName; });
        return found == last ? _byKey.end() : found;
    }

    List _children;
    std::unordered_multimap<WideString, typename List::iterator> _byKey;
};

} // namespace zel::logical::package
