/*
 * Presents a property's list of values as an array object, which `value` makes anew at each call
 * and leaves to the caller.
 */
#include "design/package/metadata/infrastructure/ArrayValueProperty.h"

#include "design/package/metadata/infrastructure/ValueList.h"

namespace zel::metadata {
namespace {

constexpr Message kNoData{"Unexpected usage", "zel::metadata::ArrayValueProperty::Array::data",
                          R"(src\design/package/metadata/infrastructure/PropertyArray)", 531};

class Array final : public ValueList<IDesignPropertyValueArray, data::Design::Array> {
public:
    using ValueList::ValueList;

    IDesignProperty::teValueType type() const override { return _valueType(); }
    IDesignPropertyValue* element(unsigned int nIndex) override { return _valueAt(nIndex); }
    // Turns an index at or past the size into null, as `at(3)` on three values; `element` passes
    // its index on unchecked.
    IDesignPropertyValue* at(unsigned int nIndex) override { return nIndex < size() ? _valueAt(nIndex) : nullptr; }
};

} // namespace

IDesignPropertyValue* ArrayValueProperty::value()
{
    // Held until the list is built on the record.
    const auto lock = guard();
    return std::make_unique<Array>(_item, kNoData).release();
}

} // namespace zel::metadata

zel::IDesignPropertyValueArray* zel::IDesignPropertyValueArray::Cast(IDesignPropertyValue* pValue)
{
    // Null for a null pointer and for a value that is no array.
    return dynamic_cast<IDesignPropertyValueArray*>(pValue);
}
