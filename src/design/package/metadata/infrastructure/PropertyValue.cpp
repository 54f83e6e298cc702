/*
 * Moves one value between a schema item and the buffer inherited from DesignPropertyValueData.
 * Reading copies the stored bytes into the buffer, and writing stores the buffer with its locale.
 * A slot of type eProperty can instead receive a whole new property, which property() then opens.
 */
#include "design/package/metadata/infrastructure/PropertyValue.h"

#include "design/package/metadata/infrastructure/PropertyFactory.h"
#include "design/package/metadata/record/Cache.h"

namespace zel::metadata {

PropertyValue::PropertyValue(const data::Design::Property& item, std::uint32_t nIndex)
    : DesignPropertyValueData(item.valueType(), static_cast<unsigned int>(item.value(nIndex).size())),
      _item(item.store(), item.offset()),
      _nIndex(nIndex)
{}

IDesignProperty* PropertyValue::property()
{
    const auto guard = _item.store().guard();
    return makeProperty(_item.store(), _item.nested(_nIndex)).release();
}

bool PropertyValue::_get(const char*, void*)
{
    const auto guard = _item.store().guard();
    // An array element that is a nested property is not handed out as bytes; property() is the way
    // to it.
    return (_type() != IDesignProperty::eProperty || _item.kind() != data::Record::Kind::eArray) &&
           _copy(_item.value(_nIndex));
}

bool PropertyValue::_set(const char*, void*, const char16_t*)
{
    const auto guard = _item.store().guard();
    data::Record::requireChangeable(_item.store());
    // The locale is checked before anything is stored, since a refusal after setValue would leave
    // the new value with the old locale.
    data::Metadata::carriable(_localeField());
    if (!_item.setValue(_nIndex, _data()))
        return false;
    // An empty locale keeps the stored one. The locale is set without an index, so it belongs to
    // the whole item.
    if (!_localeField().isEmpty())
        _item.setLocale(_localeField());
    return true;
}

void PropertyValue::_locale()
{
    const auto guard = _item.store().guard();
    _localeField() = _item.locale();
}

unsigned int PropertyValue::_size()
{
    const auto guard = _item.store().guard();
    return static_cast<unsigned int>(_item.value(_nIndex).size());
}

template <class Item, class... Types>
bool PropertyValue::_nest(const WideString& zName, Types... eTypes)
{
    // Refused before the record is made, so that no unattached record is left behind.
    if (_type() != IDesignProperty::eProperty || !(data::isStorable(eTypes) && ...))
        return false;

    const auto guard = _item.store().guard();
    data::Record::requireChangeable(_item.store());
    const Item nested(_item.store(), eTypes..., zName);
    return _item.setNested(_nIndex, nested.offset());
}

bool PropertyValue::_primitive(const WideString& zName, teValueType eType)
{
    return _nest<data::Design::Primitive>(zName, eType);
}

bool PropertyValue::_array(const WideString& zName, teValueType eElementType)
{
    return _nest<data::Design::Array>(zName, eElementType);
}

bool PropertyValue::_map(const WideString& zName, teValueType eValueType, teValueType eKeyType)
{
    // The parameters come value type first, while the record takes the key type first. A call with
    // eDouble, eString makes a map from eString to eDouble; the compiler cannot notice a swap, as
    // both have one type.
    return isKeyType(eKeyType) && _nest<data::Design::Map>(zName, eKeyType, eValueType);
}

} // namespace zel::metadata
