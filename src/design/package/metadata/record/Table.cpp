#include "design/package/metadata/record/Table.h"

#include "design/package/metadata/record/Offsets.h"

#include <zel/design/metadata/Units.h>

#include <algorithm>

namespace zel::data::Record {

Table::Table(IDataStore& store, std::u16string_view zName, std::u16string_view zBase)
    : Derivable(store, Kind::eTable, zName, zBase)
{
    setDefaults(BADOFF);
}

bool Table::registerUnit(std::uint32_t nUnit, ValueType eType)
{
    if (nUnit == kNoUnit || eType == kNoValueType)
        return false;

    const std::uint32_t nPair = _pairOf(quantityOf(nUnit));
    if (defaults() == BADOFF)
        setDefaults(Offsets(store()).offset());
    Offsets pairs(store(), defaults());
    pairs.set(2 * nPair + 1, eType);
    pairs.set(2 * nPair, nUnit);
    return true;
}

Table::UnitDefault Table::unitDefault(std::uint32_t nQuantity) const
{
    const std::uint32_t nPair = _pairOf(nQuantity);
    return nQuantity != 0 && nPair < _defaultCount() ? _defaultAt(nPair) : UnitDefault();
}

std::vector<std::uint32_t> Table::quantities() const
{
    std::vector<std::uint32_t> codes;
    for (std::uint32_t nPair = 0; nPair < _defaultCount(); ++nPair)
        codes.push_back(quantityOf(_defaultAt(nPair).nUnit));
    std::ranges::sort(codes);
    return codes;
}

std::uint32_t Table::_defaultCount() const
{
    return defaults() == BADOFF ? 0 : Offsets(store(), defaults()).count() / 2;
}

Table::UnitDefault Table::_defaultAt(std::uint32_t nPair) const
{
    const Offsets pairs(store(), defaults());
    return {pairs.at(2 * nPair), static_cast<ValueType>(pairs.at(2 * nPair + 1))};
}

std::uint32_t Table::_pairOf(std::uint32_t nQuantity) const
{
    std::uint32_t nPair = 0;
    while (nPair < _defaultCount() && quantityOf(_defaultAt(nPair).nUnit) != nQuantity)
        ++nPair;
    return nPair;
}

} // namespace zel::data::Record
