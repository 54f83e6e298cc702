#pragma once

#include <veltrix/data/metadata/IPropertySet.h>

namespace veltrix::platform::data::metadata {

/// A property that holds further properties, its fields. In a schema store a table declares a schema type, and the
/// values of its fields are that type's defaults.
class ZEL_DATA_API ITable : public IProperty, public IPropertySet {
public:
    /// Null or empty when the property is no table.
    static ITable* to(IProperty* pProperty);
    static SharedPtr<ITable> to(const SharedPtr<IProperty>& spProperty);

    /// Lets containers of the type that this table declares pass for one more type, which is not among its bases.
    virtual bool viewAs(const ISchemaType& type) = 0;
};

} // namespace veltrix::platform::data::metadata
