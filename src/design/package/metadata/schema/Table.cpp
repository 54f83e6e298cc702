/*
 * Gives access to a table record's base name and to the default unit and value type it keeps for
 * each quantity, where one registration supplies both defaults.
 */
#include "design/package/metadata/schema/Table.h"

namespace zel::data::Design {

Table::Table(IDataStore& store, const WideString& zName, const WideString& zBase)
    : Set(store, Record::Table(store, Metadata::carriable(zName), Metadata::carriable(zBase)).offset())
{}

WideString Table::base() const
{
    return _view<Record::Table>().base();
}

bool Table::registerUnit(std::uint32_t nUnit, ValueType eType)
{
    // The table is marked local only once the record has accepted the pair, so a refusal leaves it
    // unmarked.
    if (!_view<Record::Table>().registerUnit(nUnit, eType))
        return false;
    markLocal();
    return true;
}

std::uint32_t Table::quantityUnit(std::uint32_t nQuantity) const
{
    return _view<Record::Table>().unitDefault(nQuantity).nUnit;
}

ValueType Table::unitType(std::uint32_t nQuantity) const
{
    return _view<Record::Table>().unitDefault(nQuantity).eType;
}

std::vector<std::uint32_t> Table::quantities() const
{
    return _view<Record::Table>().quantities();
}

} // namespace zel::data::Design
