#pragma once

#include <veltrix/core/IEnumeration.h>

#include <vector>

namespace veltrix::platform {

/// The walk over the indexes below a count. A subclass says what stands at an index.
template <class Interface>
class TRangeEnumerationBase : public Interface {
public:
    using Item = typename Interface::Item;

    Item first() override { return _moveTo(0); }
    Item last() override { return _moveTo(_nCount > 0 ? _nCount - 1 : 0); }
    Item current() override { return valid() ? _extract(_nPosition) : Item(); }
    bool next() override { return valid() && ++_nPosition < _nCount; }
    bool previous() override { return _nPosition > 0 && _nPosition-- > 0; }
    bool valid() override { return _nPosition < _nCount; }

protected:
    explicit TRangeEnumerationBase(std::size_t nCount) : _nCount(nCount) {}

    virtual Item _extract(std::size_t nIndex) = 0;

private:
    Item _moveTo(std::size_t nIndex)
    {
        _nPosition = nIndex;
        return current();
    }

    std::size_t _nCount;
    std::size_t _nPosition = 0;
};

/// Hands out a copy of the element.
struct SimpleExtractor {
    template <class Element>
    const Element& operator()(const Element& element) const
    {
        return element;
    }
};

/// An enumeration over its own list, so later changes of the original do not show.
/// `Extractor` turns an element of the list into the item that is handed out.
template <class Interface, class Element = typename Interface::Item, class Extractor = SimpleExtractor>
class TContainerEnumeration final : public TRangeEnumerationBase<Interface> {
public:
    explicit TContainerEnumeration(std::vector<Element> elements, Extractor extractor = {})
        : TRangeEnumerationBase<Interface>(elements.size()),
          _elements(std::move(elements)),
          _extractor(std::move(extractor))
    {}

private:
    typename Interface::Item _extract(std::size_t nIndex) override { return _extractor(_elements[nIndex]); }

    std::vector<Element> _elements;
    [[no_unique_address]] Extractor _extractor;
};

/// A new enumeration of copies of the items, which the caller deletes.
template <class Item>
core::IEnumeration<Item>* enumerate(std::vector<Item> items)
{
    return new TContainerEnumeration<core::IEnumeration<Item>>(std::move(items));
}

/// A new `Interface` whose items `extractor` makes from the elements. The caller deletes it.
template <class Interface, class Element, class Extractor>
Interface* enumerate(std::vector<Element> elements, Extractor extractor)
{
    return new TContainerEnumeration<Interface, Element, Extractor>(std::move(elements), std::move(extractor));
}

} // namespace veltrix::platform
