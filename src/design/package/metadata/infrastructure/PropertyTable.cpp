/*
 * Carries out the operations on a table record: creating, finding, listing, comparing and removing
 * members. Creation checks the types and the name, makes a record in the store, adds its offset to
 * the table and returns a new object over it. Lookups turn a name or path into an offset, and
 * BADOFF into null. The guard spans a check and the change that relies on it; since these methods
 * call each other, it must admit a thread that already holds it.
 */
#include "design/package/metadata/infrastructure/PropertyTable.h"

#include "design/package/metadata/infrastructure/PropertyValue.h"

#include <zel/design/metadata/Units.h>

#include <algorithm>

namespace zel::metadata {
namespace {

using data::BADOFF;
using data::Design::Table;
using data::Record::Kind;
using data::Record::kindAt;

constexpr Message kNoDefaultTable{"The asset has no place for metadata", "zel::metadata::PropertyTable::toplevel",
                                  "PropertyTable", 0};

bool isTable(Kind eKind)
{
    return eKind == Kind::eTable;
}

/// Walks the members of the wanted kinds as they are at each step. A step off either end succeeds, and leaves it
/// invalid.
class Enumeration final : public IDesignPropertyEnumeration, public PooledObject {
public:
    // Starts on the first wanted member, or at count() if there is none.
    Enumeration(const Table& table, bool (*isWanted)(Kind)) : _table(table.store(), table.offset()), _isWanted(isWanted)
    {
        _moveTo(0, kForward);
    }

    IDesignProperty* first() override
    {
        const auto guard = _table.store().guard();
        _moveTo(0, kForward);
        return current();
    }

    IDesignProperty* last() override
    {
        const auto guard = _table.store().guard();
        // Widened to signed 64 bits before the subtraction: an empty table gives -1, which is
        // invalid at once, where an unsigned 0 - 1 would wrap.
        _moveTo(std::int64_t{_table.count()} - 1, kBackward);
        return current();
    }

    IDesignProperty* current() override
    {
        const auto guard = _table.store().guard();
        // Each call makes another object, which the caller owns.
        return valid() ? makeProperty(_table.store(), _member()).release() : nullptr;
    }

    bool next() override { return _step(kForward); }
    bool previous() override { return _step(kBackward); }

    bool valid() override
    {
        const auto guard = _table.store().guard();
        // The count is read again each time, so a position can become invalid when members are
        // removed.
        return _nPosition >= 0 && _nPosition < _table.count();
    }

private:
    static constexpr int kForward = 1;
    static constexpr int kBackward = -1;

    // Only for a valid position, where the cast loses nothing.
    data::Offset _member() const { return _table.offsetAt(static_cast<std::uint32_t>(_nPosition)); }

    void _moveTo(std::int64_t nPosition, int nDirection)
    {
        _nPosition = nPosition;
        // With the kinds table, primitive, table and the filter isTable, a step from 0 passes 1
        // and stops at 2. The next step reaches 3, the count, and ends there.
        while (valid() && !_isWanted(kindAt(_table.store(), _member())))
            _nPosition += nDirection;
    }

    bool _step(int nDirection)
    {
        const auto guard = _table.store().guard();
        // An invalid position stays where it is. After a step off the end, previous() fails too,
        // and only first() or last() leads back.
        if (!valid())
            return false;
        _moveTo(_nPosition + nDirection, nDirection);
        return true;
    }

    Table _table;
    bool (*_isWanted)(Kind);
    // Counts members of all kinds, not just the wanted ones, and can be -1 or count() when off
    // either end.
    std::int64_t _nPosition = 0;
};

} // namespace

std::unique_ptr<PropertyTable> PropertyTable::open(data::IDataStore& store, data::Offset nOffset)
{
    const auto lock = store.guard();
    return nOffset != BADOFF && isTable(kindAt(store, nOffset)) ? std::make_unique<PropertyTable>(store, nOffset)
                                                                : nullptr;
}

std::unique_ptr<PropertyTable> PropertyTable::toplevel(IDesignAsset* pAsset, data::IDataFrontEnd::tMetadataType eType)
{
    // The cast relies on the front end handing out tables of this class.
    auto pTable = own(static_cast<PropertyTable*>(data::IDataFrontEnd::toplevel(pAsset, eType)));
    if (!pTable)
        raise<SideEffectException>(kNoDefaultTable);
    return pTable;
}

bool PropertyTable::isValidName(const WideString& zName)
{
    // A name such as "a.b" would read as a path to b inside a.
    return !zName.isEmpty() && !zName.contains(u'.');
}

PropertyTable* PropertyTable::parent()
{
    // The base gets its result from makeTable, which only makes PropertyTable objects, so the cast
    // holds; null stays null.
    return static_cast<PropertyTable*>(PropertyBase::parent());
}

unsigned int PropertyTable::count() const
{
    const auto lock = guard();
    return _item.count();
}

bool PropertyTable::registerUnit(unsigned int nUnit, teValueType eType)
{
    const auto lock = changing();
    return data::isStorable(eType) && _item.registerUnit(nUnit, eType);
}

IDesignProperty::teValueType PropertyTable::unitType(unsigned int nUnit) const
{
    const auto lock = guard();
    // Types are kept by quantity, so all units of one quantity share a type.
    return _item.unitType(data::quantityOf(nUnit));
}

unsigned int PropertyTable::quantityUnit(unsigned int nQuantity) const
{
    const auto lock = guard();
    return _item.quantityUnit(nQuantity);
}

IDesignProperty* PropertyTable::createUnitPrimitive(const WideString& zName, unsigned int nUnit)
{
    const auto lock = guard();
    // Unit 0 means none and creates nothing, so createQuantityPrimitive also gives null when
    // quantityUnit() returns 0. The guard makes the type lookup, the creation and the setting of
    // the unit one step.
    auto pProperty = own(nUnit != 0 ? createPrimitive(zName, unitType(nUnit)) : nullptr);
    if (pProperty)
        pProperty->unit(nUnit);
    return pProperty.release();
}

IDesignProperty* PropertyTable::createQuantityPrimitive(const WideString& zName, unsigned int nQuantity)
{
    const auto lock = guard();
    return createUnitPrimitive(zName, quantityUnit(nQuantity));
}

template <class Item, class... Types>
IDesignProperty* PropertyTable::_create(const WideString& zName, Types... eTypes)
{
    const auto lock = changing();
    // Everything is checked before the record is made, or a refused call would leave a record in
    // the store that belongs to no table. A map passes two types, key and value, and both must be
    // storable.
    if (!(data::isStorable(eTypes) && ...) || !_isFree(zName))
        return nullptr;

    const Item member(_item.store(), eTypes..., zName);
    _item.add(member.offset());
    return makeProperty(_item.store(), member.offset()).release();
}

IDesignProperty* PropertyTable::createPrimitive(const WideString& zName, teValueType eType)
{
    return _create<data::Design::Primitive>(zName, eType);
}

IDesignProperty* PropertyTable::createArray(const WideString& zName, teValueType eElementType)
{
    return _create<data::Design::Array>(zName, eElementType);
}

IDesignProperty* PropertyTable::createMap(const WideString& zName, teValueType eKeyType, teValueType eValueType)
{
    // Keys have a stricter rule than values: eProperty can be a value type but not a key type.
    return isKeyType(eKeyType) ? _create<data::Design::Map>(zName, eKeyType, eValueType) : nullptr;
}

PropertyTable* PropertyTable::createTable(const WideString& zName, const WideString& zBase)
{
    const auto lock = changing();
    if (!_isFree(zName))
        return nullptr;

    Table member(_item.store(), zName, zBase);
    _item.add(member.offset());
    if (!zBase.isEmpty())
        member.inherit(zBase);
    return open(_item.store(), member.offset()).release();
}

IDesignProperty* PropertyTable::property(const WideString& zPath)
{
    const auto lock = guard();
    return makeProperty(_item.store(), _item.resolve(zPath)).release();
}

PropertyTable* PropertyTable::table(const WideString& zPath)
{
    const auto lock = guard();
    return open(_item.store(), _item.resolve(zPath)).release();
}

std::unique_ptr<PropertyTable> PropertyTable::findOrCreateTable(const WideString& zName)
{
    // Held over both the search and the creation, so that two threads cannot both find the name
    // missing. If another kind of member has the name, open() gives null and createTable() then
    // refuses the name as taken.
    const auto lock = guard();
    auto pTable = open(_item.store(), _item.find(zName));
    return pTable ? std::move(pTable) : own(createTable(zName));
}

IDesignPropertyEnumeration* PropertyTable::properties()
{
    const auto lock = guard();
    // A document can also put includes and containers in a table.
    return std::make_unique<Enumeration>(_item, data::Record::isProperty).release();
}

IDesignPropertyEnumeration* PropertyTable::tables()
{
    const auto lock = guard();
    return std::make_unique<Enumeration>(_item, isTable).release();
}

bool PropertyTable::matches(const IDesignPropertyTable& definition) const
{
    const auto* pDefinition = dynamic_cast<const PropertyTable*>(&definition);
    if (pDefinition == nullptr)
        return false;

    // The tables may lie in two stores. Guards taken in the order of the stores' addresses cannot deadlock.
    const Table& other = pDefinition->_item;
    // The braces make minmax return the pointers by value, and std::less orders unrelated
    // pointers, which a plain < does not promise. For two tables of one store both pointers are
    // equal, and its guard is taken twice.
    const auto [pFirst, pSecond] = std::minmax({&_item.store(), &other.store()}, std::less());
    const auto firstLock = pFirst->guard();
    const auto secondLock = pSecond->guard();
    return data::Metadata::matchTree(_item.store(), _item.offset(), other.store(), other.offset());
}

bool PropertyTable::remove(const WideString& zName)
{
    const auto lock = changing();
    return _item.remove(zName);
}

bool PropertyTable::detach(const WideString& zName)
{
    const auto lock = changing();
    return _item.detach(zName);
}

bool PropertyTable::rename(const WideString& zOldName, const WideString& zNewName)
{
    const auto lock = changing();
    return isValidName(zNewName) && _item.rename(zOldName, zNewName);
}

bool PropertyTable::_isFree(const WideString& zName) const
{
    // The answer holds only while the caller keeps the guard, so the member must be added under
    // the same one.
    return isValidName(zName) && _item.find(zName) == BADOFF;
}

std::unique_ptr<IDesignPropertyValue> PropertyTable::_primitiveValue(const WideString& zName)
{
    const auto pProperty = own(property(zName));
    // Leaves out arrays, maps and tables; read() then returns its zero or empty result.
    return own(pProperty && data::isStorable(pProperty->type()) ? pProperty->value() : nullptr);
}

std::unique_ptr<IDesignProperty> PropertyTable::_primitiveOfType(const WideString& zName, teValueType eType)
{
    auto pProperty = own(property(zName));
    // Text types stand in for one another, so a text member keeps its stored type when another
    // text type is asked for.
    if (pProperty && (pProperty->type() == eType || (data::isText(pProperty->type()) && data::isText(eType))))
        return pProperty;
    // An eInt32 member asked for as eDouble is detached and made anew, and objects still held on
    // the old one live on. An array, map or table is left alone; its name is then not free,
    // createPrimitive() gives null and write() returns false.
    if (pProperty && data::isStorable(pProperty->type()))
        detach(zName);
    return own(createPrimitive(zName, eType));
}

} // namespace zel::metadata

zel::IDesignPropertyTable* zel::IDesignPropertyTable::Cast(IDesignProperty* pProperty)
{
    return dynamic_cast<IDesignPropertyTable*>(pProperty);
}
