#pragma once

#include "design/package/metadata/infrastructure/PropertyBase.h"
#include "design/package/metadata/schema/Property.h"

namespace zel::metadata {

/// A property with a list of values of one type.
class ArrayValueProperty final : public ValueProperty<data::Design::Array> {
public:
    using ValueProperty::ValueProperty;

    teValueType type() const override { return eArray; }
    IDesignPropertyValue* value() override;
};

} // namespace zel::metadata
