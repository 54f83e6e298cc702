#pragma once

#include "design/package/metadata/record/ValueType.h"
#include "design/package/metadata/schema/Item.h"

namespace zel::data::Design {

/// What primitives, arrays and maps share: values of one type, by index, under one unit and locale.
///
/// Values and keys pass as bytes. A fixed-size one has exactly its type's size and a binary one any. A text is UTF-16:
/// it is taken up to its terminator or its end, and answered with a terminator, not necessarily aligned. Answered
/// bytes last until the store next changes.
class ZEL_API Property : public Metadata::Item {
public:
    Property(IDataStore& store, Offset nOffset) : Item(store, nOffset) {}

    ValueType valueType() const;

    /// Elements or entries; 1 for a primitive, whose value has index 0.
    std::uint32_t count() const;

    std::uint32_t unit() const;
    void setUnit(std::uint32_t nUnit);

    /// The locale of the values; empty when there is none.
    WideString locale() const;
    void setLocale(const WideString& zLocale);

    /// Empty past the end.
    Bytes value(std::uint32_t i = 0) const;

    /// An array grows up to the index. False, with nothing changed, for a size that does not fit the type or an index
    /// that cannot exist. A property-typed value takes only BADOFF this way.
    bool setValue(std::uint32_t i, Bytes value);

    /// The record that a property-typed value points at. BADOFF for none, past the end, and for other types.
    Offset nested(std::uint32_t i = 0) const;

    /// Makes a new record the value, or none for BADOFF, and destroys the former one. When `setValue` would refuse, or
    /// the type is not eProperty, it answers false and destroys the new record instead.
    bool setNested(std::uint32_t i, Offset nNested);

private:
    bool _canWrite(std::uint32_t i) const;
};

/// One value.
class ZEL_API Primitive : public Property {
public:
    Primitive(IDataStore& store, Offset nOffset) : Property(store, nOffset) {}

    /// A new record, outside any set. A type that is not storable is an InvalidParameterException.
    Primitive(IDataStore& store, ValueType eType, const WideString& zName);

    /// Takes a text with its terminator, nothing for binary, and the type's size otherwise.
    bool setValueData(const void* pData);
};

/// A list of values.
class ZEL_API Array : public Property {
public:
    Array(IDataStore& store, Offset nOffset) : Property(store, nOffset) {}

    /// A new record, outside any set. A type that is not storable is an InvalidParameterException.
    Array(IDataStore& store, ValueType eType, const WideString& zName);
};

/// A list of values, each with a key of its own.
class ZEL_API Map : public Property {
public:
    Map(IDataStore& store, Offset nOffset) : Property(store, nOffset) {}

    /// A new record, outside any set. A type that is not storable is an InvalidParameterException.
    Map(IDataStore& store, ValueType eKeyType, ValueType eValueType, const WideString& zName);

    ValueType keyType() const;

    /// Empty past the end.
    Bytes key(std::uint32_t i) const;

    /// kNoIndex when the key is absent or does not fit the key type. Nothing fits eProperty.
    std::uint32_t indexOf(Bytes key) const;

    /// The index of a new entry with an empty value; kNoIndex when the key is taken or does not fit.
    std::uint32_t addKey(Bytes key);

    /// False when there is no such entry, or the key is another entry's or does not fit.
    bool setKey(std::uint32_t i, Bytes key);
};

} // namespace zel::data::Design
