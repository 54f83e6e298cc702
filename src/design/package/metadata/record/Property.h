#pragma once

#include "design/package/metadata/record/Entity.h"
#include "design/package/metadata/record/ValueType.h"

namespace zel::data::Record {

/// A primitive, an array or a map: values of one type under one unit and locale. A primitive's one value has index 0.
/// Indexes are below the count, and values are given in their stored form.
class Property : public Entity {
public:
    Property(IDataStore& store, Offset nOffset) : Entity(store, nOffset) {}

    std::uint32_t unit() const { return _get(kUnitAt); }
    void setUnit(std::uint32_t nUnit) { _put(kUnitAt, nUnit); }

    std::u16string locale() const { return textOf(textAt(kLocaleField)); }
    void setLocale(std::u16string_view zLocale) { _setOptionalText(kLocaleField, zLocale); }

    ValueType valueType() const { return _get<ValueType>(kValueTypeAt); }

    /// kNoValueType unless this is a map.
    ValueType keyType() const { return kind() == Kind::eMap ? _get<ValueType>(kKeyTypeAt) : kNoValueType; }

    std::uint32_t count() const { return kind() == Kind::ePrimitive ? 1 : _get(kCountAt); }

    /// The strings records of text-like keys and values; BADOFF where there is none.
    Offset keyTexts() const { return kind() == Kind::eMap ? _get(kKeyTextsAt) : BADOFF; }
    Offset valueTexts() const { return kind() == Kind::ePrimitive ? BADOFF : _get(_valueTextsAt()); }

    Bytes value(std::uint32_t i) const;

    /// An array that is too short grows. Not for values that are nested properties.
    void setValue(std::uint32_t i, Bytes value);

    /// BADOFF when there is none, or the values are of another type.
    Offset nested(std::uint32_t i) const;

    /// Points a property-typed value at a record, or at none. What it pointed at is the caller's to destroy.
    void setNested(std::uint32_t i, Offset nNested);

    /// Lengthens an array with zeros, empty texts or BADOFF, as its type asks.
    void grow(std::uint32_t nCount);

    /// Empties an array or a map. Its nested properties are the caller's to destroy.
    void truncate();

    /// In a byte-for-byte copy of a record: replaces the strings records that it shares with its source by copies.
    void unshareTexts();

protected:
    static constexpr std::size_t kUnitAt = 18;
    static constexpr std::size_t kValueTypeAt = 22;
    static constexpr std::size_t kCountAt = 34;
    static constexpr std::size_t kKeyTypeAt = 38;
    static constexpr std::size_t kKeyTextsAt = 46;
    static constexpr unsigned kLocaleField = 0;
    static constexpr unsigned kValueField = 2;

    Property(IDataStore& store, Kind eKind, ValueType eType, std::u16string_view zName);

    /// Gives one side of an array or map its strings record, if its type needs one.
    void _createTexts(std::size_t nFieldAt, ValueType eType);

    /// Where the fixed-size key and value of an entry lie, in that order. Only a map has keys.
    std::size_t _entryPosition(std::uint32_t i) const;

private:
    std::size_t _valueTextsAt() const { return kind() == Kind::eMap ? 42 : 38; }
    std::size_t _valuePosition(std::uint32_t i) const { return _entryPosition(i) + inlineSize(keyType()); }
};

/// One value.
class Primitive : public Property {
public:
    /// A new record that holds zero, an empty text or no nested property.
    Primitive(IDataStore& store, ValueType eType, std::u16string_view zName);
};

/// A list of values.
class Array : public Property {
public:
    /// A new, empty record.
    Array(IDataStore& store, ValueType eType, std::u16string_view zName) : Property(store, Kind::eArray, eType, zName)
    {}
};

} // namespace zel::data::Record
