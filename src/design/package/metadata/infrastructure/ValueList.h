#pragma once

#include "design/package/metadata/infrastructure/PropertyValue.h"
#include "design/package/metadata/infrastructure/RangeEnumeration.h"

#include <memory>

namespace zel::metadata {

/// What the value of an array and that of a map share: a run of values, and no data of its own.
template <class Interface, class Item>
class ValueList : public Interface, public PooledObject {
public:
    /// The caller holds the store's guard. `noData` is what data() throws.
    ValueList(const Item& item, const Message& noData) : _item(item.store(), item.offset()), _noData(noData) {}

    DesignPropertyValueData& data() override { raise<Exception>(_noData); }

    unsigned int size() const override
    {
        const auto guard = _item.store().guard();
        return _item.count();
    }

    IDesignPropertyValueEnumeration* values() override
    {
        const auto guard = _item.store().guard();
        return enumerateRange<IDesignPropertyValue, PropertyValue>(_item, _item.count());
    }

protected:
    IDesignProperty::teValueType _valueType() const
    {
        const auto guard = _item.store().guard();
        return _item.valueType();
    }

    IDesignPropertyValue* _valueAt(std::uint32_t nIndex) const
    {
        const auto guard = _item.store().guard();
        return std::make_unique<PropertyValue>(_item, nIndex).release();
    }

    Item _item;

private:
    const Message& _noData;
};

} // namespace zel::metadata
