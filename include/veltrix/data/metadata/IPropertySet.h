#pragma once

#include <veltrix/data/metadata/IPrimitive.h>

#include <vector>

namespace veltrix::platform::data::metadata {

/// What containers and tables have in common: properties with distinct names, kept in the order they were made.
class ZEL_DATA_API IPropertySet {
public:
    virtual ~IPropertySet() = default;

    virtual SharedPtr<IProperty> property(const WideString& zName) const = 0;
    virtual std::vector<SharedPtr<IProperty>> properties() const = 0;

    /// Empty when the name is empty or taken.
    virtual SharedPtr<IPrimitive> createPrimitive(const WideString& zName, teValueType eType) = 0;

    /// A table made with a base begins with a copy of the base's fields. Empty when the name is empty or taken.
    virtual SharedPtr<ITable> createTable(const WideString& zName, const ISchemaType* pBase = nullptr) = 0;

    virtual bool removeProperty(const WideString& zName) = 0;
};

} // namespace veltrix::platform::data::metadata
