#pragma once

#include "design/package/metadata/record/Table.h"
#include "design/package/metadata/schema/Set.h"

#include <vector>

namespace zel::data::Design {

/// A set of properties, with a default unit and value type for any number of quantities.
class ZEL_API Table : public Metadata::Set {
public:
    Table(IDataStore& store, Offset nOffset) : Set(store, nOffset) {}

    /// A new record, outside any set. The base is recorded; `inherit` derives from it.
    Table(IDataStore& store, const WideString& zName, const WideString& zBase = {});

    WideString base() const;

    /// Replaces the default of the unit's quantity. False when either argument is 0.
    bool registerUnit(std::uint32_t nUnit, ValueType eType);

    /// Both take a quantity code, whose low bits are clear, and answer 0 when it has no default.
    std::uint32_t quantityUnit(std::uint32_t nQuantity) const;
    ValueType unitType(std::uint32_t nQuantity) const;

    /// Those with a default, in ascending order.
    std::vector<std::uint32_t> quantities() const;
};

} // namespace zel::data::Design
