#pragma once

#include <veltrix/core/Export.h>

#include <utility>

namespace veltrix::platform::core {

/// A position in a list that starts on the first item and moves both ways. For one thread at a time.
/// Where there is no item, `first`, `last` and `current` answer an empty one.
template <class T>
class IEnumeration {
public:
    using Item = T;

    virtual ~IEnumeration() = default;
    ZEL_NODISCARD virtual T first() = 0;
    ZEL_NODISCARD virtual T last() = 0;
    ZEL_NODISCARD virtual T current() = 0;
    /// False when it moves past the last item or is past it already.
    virtual bool next() = 0;
    /// False, staying where it is, on the first item.
    virtual bool previous() = 0;
    virtual bool valid() = 0;
};

/// An enumeration as the range of a `for` loop, which owns it; see `each`, and `eachOwned` in EachOwned.h.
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
    EnumerationRange(EnumerationRange&& range) noexcept : _pEnumeration(std::exchange(range._pEnumeration, nullptr)) {}
    ~EnumerationRange() { delete _pEnumeration; }

    EnumerationRange& operator=(EnumerationRange&& range) noexcept
    {
        std::swap(_pEnumeration, range._pEnumeration);
        return *this;
    }

    Position begin() const { return {_pEnumeration}; }
    End end() const { return {}; }

private:
    Enumeration* _pEnumeration;
};

/// Takes over a new enumeration, which may be null, and walks it: `for (auto spPart : each(folder.parts(false)))`.
template <class Enumeration>
auto each(Enumeration* pEnumeration)
{
    return EnumerationRange<Enumeration, typename Enumeration::Item>(pEnumeration);
}

} // namespace veltrix::platform::core
