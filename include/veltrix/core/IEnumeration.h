#pragma once

#include <memory>
#include <type_traits>

namespace veltrix::platform::core {

/// A position in a list that starts on the first item and moves both ways. For one thread at a time.
/// Where there is no item, `first`, `last` and `current` answer an empty one.
template <class T>
class IEnumeration {
public:
    using Item = T;

    virtual ~IEnumeration() = default;
    virtual T first() = 0;
    virtual T last() = 0;
    virtual T current() = 0;
    /// False when it moves past the last item or is past it already.
    virtual bool next() = 0;
    /// False, staying where it is, on the first item.
    virtual bool previous() = 0;
    virtual bool valid() = 0;
};

/// An enumeration as the range of a `for` loop; see `each` and `eachOwned`.
template <class Enumeration, class Item>
class EnumerationRange {
public:
    struct End {};
    struct Position {
        Enumeration* pEnumeration;

        Item operator*() const { return Item(pEnumeration->current()); }
        void operator++() { pEnumeration->next(); }
        bool operator==(End) const { return !pEnumeration || !pEnumeration->valid(); }
    };

    explicit EnumerationRange(Enumeration* pEnumeration) : _pEnumeration(pEnumeration) {}

    Position begin() const { return {_pEnumeration.get()}; }
    End end() const { return {}; }

private:
    std::unique_ptr<Enumeration> _pEnumeration;
};

/// Takes over a new enumeration, which may be null, and walks it: `for (auto spPart : each(folder.parts(false)))`.
template <class Enumeration>
auto each(Enumeration* pEnumeration)
{
    return EnumerationRange<Enumeration, typename Enumeration::Item>(pEnumeration);
}

/// As `each`, for items that are new objects of the caller's: each comes in a `std::unique_ptr`.
template <class Enumeration>
auto eachOwned(Enumeration* pEnumeration)
{
    using Object = std::remove_pointer_t<typename Enumeration::Item>;
    return EnumerationRange<Enumeration, std::unique_ptr<Object>>(pEnumeration);
}

} // namespace veltrix::platform::core
