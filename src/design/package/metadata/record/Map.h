#pragma once

#include "design/package/metadata/record/Property.h"

namespace zel::data::Record {

/// A list of values, each with a key. Keys are equal when their stored bytes are.
class Map : public Property {
public:
    Map(IDataStore& store, Offset nOffset) : Property(store, nOffset) {}

    /// A new, empty record.
    Map(IDataStore& store, ValueType eKeyType, ValueType eValueType, std::u16string_view zName);

    Bytes key(std::uint32_t i) const;

    /// kNoIndex when absent.
    std::uint32_t indexOf(Bytes key) const;

    /// The index of a new entry with an empty value; kNoIndex when the key is taken.
    std::uint32_t addEntry(Bytes key);

    /// False when another entry has the key.
    bool setKey(std::uint32_t i, Bytes key);

private:
    void _writeKey(std::uint32_t i, Bytes key);
};

} // namespace zel::data::Record
