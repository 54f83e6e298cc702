#pragma once

#include "design/package/metadata/record/Entity.h"
#include "design/package/metadata/record/ValueType.h"

#include <vector>

namespace zel::data::Record {

/// A set of properties, with a default unit and value type for any number of quantities.
class Table : public Derivable {
public:
    struct UnitDefault {
        std::uint32_t nUnit = 0;
        ValueType eType = kNoValueType;

        bool operator==(const UnitDefault&) const = default;
    };

    Table(IDataStore& store, Offset nOffset) : Derivable(store, nOffset) {}

    /// A new record.
    Table(IDataStore& store, std::u16string_view zName, std::u16string_view zBase);

    /// The offsets record of the defaults.
    Offset defaults() const { return _get(kDefaultsAt); }
    void setDefaults(Offset nDefaults) { _put(kDefaultsAt, nDefaults); }

    /// Replaces the default of the unit's quantity. False when the type or the quantity is 0.
    bool registerUnit(std::uint32_t nUnit, ValueType eType);

    /// All zero when the quantity has none.
    UnitDefault unitDefault(std::uint32_t nQuantity) const;

    /// In ascending order.
    std::vector<std::uint32_t> quantities() const;

private:
    static constexpr std::size_t kDefaultsAt = 22;

    std::uint32_t _defaultCount() const;
    UnitDefault _defaultAt(std::uint32_t nPair) const;
    std::uint32_t _pairOf(std::uint32_t nQuantity) const;
};

} // namespace zel::data::Record
