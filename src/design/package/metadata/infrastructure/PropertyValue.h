#pragma once

#include "design/package/metadata/schema/Property.h"

#include <zel/design/metadata/IDesignPropertyValue.h>

namespace zel::metadata {

/// The value at one index of a schema item: that of a primitive, an array element, or the value of a map entry.
class PropertyValue final : public IDesignPropertyValue, public DesignPropertyValueData, public PooledObject {
public:
    /// The caller holds the store's guard. The index need not exist yet.
    PropertyValue(const data::Design::Property& item, std::uint32_t nIndex);

    DesignPropertyValueData& data() override { return *this; }
    IDesignProperty* property() override;

private:
    bool _get(const char* zTag, void* pPointer) override;
    bool _set(const char* zTag, void* pPointer, const char16_t* zLocale) override;
    void _locale() override;
    unsigned int _size() override;
    bool _primitive(const WideString& zName, teValueType eType) override;
    bool _array(const WideString& zName, teValueType eElementType) override;
    bool _map(const WideString& zName, teValueType eValueType, teValueType eKeyType) override;

    template <class Item, class... Types>
    bool _nest(const WideString& zName, Types... eTypes);

    data::Design::Property _item;
    std::uint32_t _nIndex;
};

/// Keys are compared by their bytes, which for a nested property say only where it is stored.
constexpr bool isKeyType(data::ValueType eType)
{
    return data::isStorable(eType) && eType != IDesignProperty::eProperty;
}

} // namespace zel::metadata
