#pragma once

#include "design/package/metadata/schema/Item.h"

#include <veltrix/core/TContainerEnumeration.h>

#include <memory>

namespace zel::metadata {

/// Hands out a new Object(item, index) for each index below a count that is fixed when it is made.
template <class Interface, class Object, class Item>
class RangeEnumeration final : public veltrix::platform::TRangeEnumerationBase<IEnumeration<Interface*>> {
public:
    /// The caller holds the store's guard.
    RangeEnumeration(const Item& item, std::uint32_t nCount)
        : RangeEnumeration::TRangeEnumerationBase(nCount), _item(item.store(), item.offset())
    {}

private:
    Interface* _extract(std::size_t nIndex) override
    {
        const auto guard = _item.store().guard();
        return std::make_unique<Object>(_item, static_cast<std::uint32_t>(nIndex)).release();
    }

    Item _item;
};

/// A new RangeEnumeration, which the caller deletes.
template <class Interface, class Object, class Item>
IEnumeration<Interface*>* enumerateRange(const Item& item, std::uint32_t nCount)
{
    return std::make_unique<RangeEnumeration<Interface, Object, Item>>(item, nCount).release();
}

} // namespace zel::metadata
