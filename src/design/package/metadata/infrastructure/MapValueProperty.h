#pragma once

#include "design/package/metadata/infrastructure/PropertyBase.h"
#include "design/package/metadata/schema/Property.h"

namespace zel::metadata {

/// A property with values of one type under keys of another.
class MapValueProperty final : public ValueProperty<data::Design::Map> {
public:
    using ValueProperty::ValueProperty;

    teValueType type() const override { return eMap; }
    IDesignPropertyValue* value() override;
};

} // namespace zel::metadata
