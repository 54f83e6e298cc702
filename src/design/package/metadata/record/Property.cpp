#include "design/package/metadata/record/Property.h"

#include "design/package/metadata/record/Cache.h"
#include "design/package/metadata/record/Strings.h"

namespace zel::data::Record {

static_assert(sizeof(ValueType) == kWordSize);

Property::Property(IDataStore& store, Kind eKind, ValueType eType, std::u16string_view zName)
    : Entity(store, eKind, zName, eKind == Kind::ePrimitive ? elementSize(eType) : 0)
{
    _put(kValueTypeAt, eType);
    if (eKind != Kind::ePrimitive)
        _createTexts(_valueTextsAt(), eType);
}

Bytes Property::value(std::uint32_t i) const
{
    if (kind() == Kind::ePrimitive)
        return textAt(kValueField);
    if (isTextLike(valueType()))
        return Strings(store(), valueTexts()).at(i);
    return bytes().subspan(_valuePosition(i), elementSize(valueType()));
}

void Property::setValue(std::uint32_t i, Bytes value)
{
    if (kind() == Kind::ePrimitive)
        return setText(kValueField, value);

    grow(i + 1);
    if (isTextLike(valueType()))
        Strings(store(), valueTexts()).set(i, value);
    else
        _write(_valuePosition(i), value);
}

Offset Property::nested(std::uint32_t i) const
{
    return valueType() == ValueType::eProperty && i < count() ? valueOf<Offset>(value(i)) : BADOFF;
}

void Property::setNested(std::uint32_t i, Offset nNested)
{
    setValue(i, bytesOf(nNested));
    if (nNested != BADOFF)
        Cache::of(store()).holders[nNested] = offset();
}

void Property::grow(std::uint32_t nCount)
{
    const std::uint32_t nOldCount = count();
    if (nCount <= nOldCount)
        return;

    store().resize(offset(), _entryPosition(nCount));
    if (isTextLike(valueType()))
        Strings(store(), valueTexts()).set(nCount - 1, bytesOf(u'\0'));
    if (valueType() == ValueType::eProperty) {
        for (std::uint32_t i = nOldCount; i < nCount; ++i)
            _put(_valuePosition(i), BADOFF);
    }
    _put(kCountAt, nCount);
}

void Property::truncate()
{
    for (const Offset nTexts : {keyTexts(), valueTexts()}) {
        if (nTexts != BADOFF)
            Strings(store(), nTexts).clear();
    }
    store().resize(offset(), _entryPosition(0));
    _put(kCountAt, std::uint32_t{0});
    Cache::of(store()).dropIndex(offset());
}

void Property::unshareTexts()
{
    if (keyTexts() != BADOFF)
        _put(kKeyTextsAt, Strings(store(), keyTexts()).copy().offset());
    if (valueTexts() != BADOFF)
        _put(_valueTextsAt(), Strings(store(), valueTexts()).copy().offset());
}

void Property::_createTexts(std::size_t nFieldAt, ValueType eType)
{
    _put(nFieldAt, isTextLike(eType) ? Strings(store()).offset() : BADOFF);
}

std::size_t Property::_entryPosition(std::uint32_t i) const
{
    return textPosition(kValueField) + std::size_t{i} * (inlineSize(keyType()) + inlineSize(valueType()));
}

Primitive::Primitive(IDataStore& store, ValueType eType, std::u16string_view zName)
    : Property(store, Kind::ePrimitive, eType, zName)
{
    _put(layout().nLengthsAt + kValueField * kWordSize, elementSize(eType));
    if (eType == ValueType::eProperty)
        setNested(0, BADOFF);
}

} // namespace zel::data::Record
