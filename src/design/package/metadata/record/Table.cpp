#include "design/package/metadata/record/Table.h"

#include "design/package/metadata/record/Cache.h"
#include "design/package/metadata/record/Offsets.h"

#include <zel/design/metadata/Units.h>

#include <algorithm>
#include <functional>

namespace zel::data::Record {

Table::Table(IDataStore& store, std::u16string_view zName, std::u16string_view zBase)
    : Derivable(store, Kind::eTable, zName, zBase)
{
    setDefaults(BADOFF);
}

bool Table::registerUnit(std::uint32_t nUnit, ValueType eType)
{
    // A unit without a quantity could never be found again.
    if (quantityOf(nUnit) == kNoUnit || eType == kNoValueType)
        return false;

    const std::uint32_t nKnown = _pairOf(quantityOf(nUnit));
    const std::uint32_t nPair = nKnown != kNoIndex ? nKnown : _defaultCount();
    if (defaults() == BADOFF)
        setDefaults(Offsets(store()).offset());
    Offsets pairs(store(), defaults());
    pairs.set(2 * nPair + 1, eType);
    pairs.set(2 * nPair, nUnit);
    if (nKnown == kNoIndex)
        Cache::of(store()).keyAdded(defaults(), bytesOf(quantityOf(nUnit)), nPair);
    return true;
}

Table::UnitDefault Table::unitDefault(std::uint32_t nQuantity) const
{
    const std::uint32_t nPair = _pairOf(nQuantity);
    return nQuantity != 0 && nPair != kNoIndex ? _defaultAt(nPair) : UnitDefault();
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
    std::uint32_t nKey = 0;
    return Cache::of(store()).lookup(defaults(), _defaultCount(), bytesOf(nQuantity), std::identity(),
                                     [&](std::uint32_t nPair) {
                                         nKey = quantityOf(_defaultAt(nPair).nUnit);
                                         return bytesOf(nKey);
                                     });
}

} // namespace zel::data::Record
