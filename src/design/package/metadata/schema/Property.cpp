/*
 * Checks and writes the values and keys of primitive, array and map records, each reached by its
 * store and offset. Values and keys are first brought into stored form, and the record is touched
 * only when they fit and the index is allowed. Property-typed values go through setNested instead,
 * because each points at a record that must be destroyed when it is replaced.
 */
#include "design/package/metadata/schema/Property.h"

#include "design/package/metadata/record/Map.h"
#include "design/package/metadata/record/Tree.h"

#include <veltrix/core/reporting/Contract.h>

#include <algorithm>

namespace zel::data::Design {
namespace {

constexpr Message kNotStorable{"No value of this type can be stored.", "zel::data::Design::Property::Property",
                               "Property", 1};

// Hands its argument back so that constructors can check a type inside their initialisers, before
// any record is created.
ValueType storable(ValueType eType)
{
    if (!isStorable(eType))
        raise<InvalidParameterException>(kNotStorable);
    return eType;
}

/// A caller's value in the one form that records hold it in, so that equal keys have equal bytes.
class StoredValue {
public:
    StoredValue(ValueType eType, Bytes given) : _bytes(given)
    {
        if (isText(eType)) {
            // An odd last byte is dropped: 5 bytes give 2 units, and 4 bytes are copied. Copying
            // bytewise also accepts unaligned input. The text then ends at its first null unit, or
            // stays whole when there is none.
            _zText.resize(given.size() / sizeof(char16_t));
            std::ranges::copy(given.first(unitsOf(_zText).size()), std::as_writable_bytes(std::span(_zText)).begin());
            _zText.resize(std::min(_zText.size(), _zText.find(u'\0')));
            _bytes = storedForm(_zText);
        }
        // A property-typed value never fits, even at the right size, so a raw offset cannot get in
        // as plain bytes.
        _bFits = isTextLike(eType) || (given.size() == elementSize(eType) && eType != ValueType::eProperty);
        if (_bFits && eType == ValueType::eBool) {
            // Any nonzero byte counts as true, so 1 and 2 are stored alike and name the same map
            // key.
            _bFlag = given[0] != std::byte{0};
            _bytes = bytesOf(_bFlag);
        }
    }

    // The bytes can point into this object's own members, so a copy would refer to those of its
    // source.
    StoredValue(const StoredValue&) = delete;
    StoredValue& operator=(const StoredValue&) = delete;

    bool fits() const { return _bFits; }
    Bytes bytes() const { return _bytes; }

private:
    Bytes _bytes;
    std::u16string _zText;
    bool _bFlag = false;
    bool _bFits = false;
};

} // namespace

ValueType Property::valueType() const
{
    return _view<Record::Property>().valueType();
}

std::uint32_t Property::count() const
{
    return _view<Record::Property>().count();
}

std::uint32_t Property::unit() const
{
    return _view<Record::Property>().unit();
}

void Property::setUnit(std::uint32_t nUnit)
{
    _edit<Record::Property>().setUnit(nUnit);
}

WideString Property::locale() const
{
    return _view<Record::Property>().locale();
}

void Property::setLocale(const WideString& zLocale)
{
    Metadata::carriable(zLocale);
    _edit<Record::Property>().setLocale(zLocale);
}

Bytes Property::value(std::uint32_t i) const
{
    return i < count() ? _view<Record::Property>().value(i) : Bytes();
}

bool Property::setValue(std::uint32_t i, Bytes value)
{
    // The bytes of BADOFF clear the value through setNested, which also destroys the record it
    // pointed at.
    if (valueType() == ValueType::eProperty)
        return std::ranges::equal(value, bytesOf(BADOFF)) && setNested(i, BADOFF);

    const StoredValue stored(valueType(), value);
    if (!stored.fits() || !_canWrite(i))
        return false;
    _edit<Record::Property>().setValue(i, stored.bytes());
    return true;
}

Offset Property::nested(std::uint32_t i) const
{
    return _view<Record::Property>().nested(i);
}

bool Property::setNested(std::uint32_t i, Offset nNested)
{
    // Ownership of the new record passes in either way: a refusal destroys it, so the caller must
    // not use its offset after false.
    if (valueType() != ValueType::eProperty || !_canWrite(i)) {
        Record::destroyTree(store(), nNested);
        return false;
    }
    markLocal();
    Record::replaceNested(store(), offset(), i, nNested);
    return true;
}

bool Property::_canWrite(std::uint32_t i) const
{
    if (kind() != Record::Kind::eArray)
        return i < count();

    // Widened to 64 bits before adding 1, since the highest 32-bit index would otherwise wrap to 0
    // and pass. Elements smaller than a word are counted as a whole word. Index 9, for example,
    // needs room for 10 elements.
    const std::uint64_t nElementBytes = (std::uint64_t{i} + 1) * std::max(elementSize(valueType()), kWordSize);
    return i < count() || _view().textPosition(_view().layout().nTexts) + nElementBytes <= IDataStore::kMaxRecordSize;
}

Primitive::Primitive(IDataStore& store, ValueType eType, const WideString& zName)
    : Property(store, Record::Primitive(store, storable(eType), Metadata::carriable(zName)).offset())
{}

bool Primitive::setValueData(const void* pData)
{
    if (pData == nullptr)
        return false;
    // A text is measured by its terminator, which must therefore be present. For other types the
    // pointer must have elementSize bytes behind it.
    if (isText(valueType()))
        return setValue(0, unitsOf(static_cast<const char16_t*>(pData)));
    return setValue(0, {static_cast<const std::byte*>(pData), elementSize(valueType())});
}

Array::Array(IDataStore& store, ValueType eType, const WideString& zName)
    : Property(store, Record::Array(store, storable(eType), Metadata::carriable(zName)).offset())
{}

Map::Map(IDataStore& store, ValueType eKeyType, ValueType eValueType, const WideString& zName)
    : Property(store, Record::Map(store, storable(eKeyType), storable(eValueType), Metadata::carriable(zName)).offset())
{}

ValueType Map::keyType() const
{
    return _view<Record::Map>().keyType();
}

Bytes Map::key(std::uint32_t i) const
{
    return i < count() ? _view<Record::Map>().key(i) : Bytes();
}

std::uint32_t Map::indexOf(Bytes key) const
{
    // The key is converted as it was when stored, so the search can compare bytes.
    const StoredValue stored(keyType(), key);
    return stored.fits() ? _view<Record::Map>().indexOf(stored.bytes()) : kNoIndex;
}

std::uint32_t Map::addKey(Bytes key)
{
    const StoredValue stored(keyType(), key);
    // The entry is added through the view, and the map is marked local only on success, so a
    // refused key leaves that mark alone.
    const std::uint32_t i = stored.fits() ? _view<Record::Map>().addEntry(stored.bytes()) : kNoIndex;
    if (i != kNoIndex)
        markLocal();
    return i;
}

bool Map::setKey(std::uint32_t i, Bytes key)
{
    const StoredValue stored(keyType(), key);
    // The index is tested first, so the record is never asked to change an entry past the end.
    if (i >= count() || !stored.fits() || !_view<Record::Map>().setKey(i, stored.bytes()))
        return false;
    markLocal();
    return true;
}

} // namespace zel::data::Design
