#include "design/package/metadata/infrastructure/PropertyValue.h"

#include "design/package/metadata/infrastructure/PropertyFactory.h"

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

bool PropertyValue::_get(Bytes& bytes)
{
    const auto guard = _item.store().guard();
    if (_type() == IDesignProperty::eProperty && _item.kind() == data::Record::Kind::eArray)
        return false;

    const data::Bytes stored = _item.value(_nIndex);
    bytes.assign(stored.begin(), stored.end());
    return true;
}

bool PropertyValue::_set(data::Bytes bytes, const WideString& zLocale)
{
    const auto guard = _item.store().guard();
    if (!_item.setValue(_nIndex, bytes))
        return false;
    if (!zLocale.isEmpty())
        _item.setLocale(zLocale);
    return true;
}

void PropertyValue::_locale(WideString& zLocale)
{
    const auto guard = _item.store().guard();
    zLocale = _item.locale();
}

template <class Item, class... Types>
bool PropertyValue::_nest(const WideString& zName, Types... eTypes)
{
    if (_type() != IDesignProperty::eProperty || !(data::isStorable(eTypes) && ...))
        return false;

    const auto guard = _item.store().guard();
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
    return isKeyType(eKeyType) && _nest<data::Design::Map>(zName, eKeyType, eValueType);
}

} // namespace zel::metadata
