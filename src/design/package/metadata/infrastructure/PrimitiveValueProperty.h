#pragma once

#include "design/package/metadata/infrastructure/PropertyBase.h"
#include "design/package/metadata/infrastructure/PropertyValue.h"

#include <memory>

namespace zel::metadata {

/// A property with one value. The instances differ only by the native type that the accessors of their values take, one
/// for each group of value types, and the factory chooses one by the stored type.
template <class Native>
class PrimitiveValueProperty final : public ValueProperty<data::Design::Primitive> {
public:
    using ValueProperty::ValueProperty;

    teValueType type() const override
    {
        const auto lock = guard();
        return _item.valueType();
    }

    IDesignPropertyValue* value() override
    {
        const auto lock = guard();
        return std::make_unique<PropertyValue>(_item, 0).release();
    }
};

} // namespace zel::metadata
