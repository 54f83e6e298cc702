/*
 * Gives a map property its value object, and that object its keys. A key is either bound to an
 * entry index or still unbound; storing data through it binds it, and so does a read while it
 * holds data. The map's value() then takes the index out of the bound key and opens the value at
 * that index. Maps and keys refer to the record by store and offset and read it anew under the
 * store's guard.
 */
#include "design/package/metadata/infrastructure/MapValueProperty.h"

#include "design/package/metadata/infrastructure/ValueList.h"
#include "design/package/metadata/record/Cache.h"

namespace zel::metadata {
namespace {

using data::kNoIndex;

constexpr Message kNoData{"Unexpected usage", "zel::metadata::MapValueProperty::Map::data",
                          R"(src\design/package/metadata/infrastructure/PropertyMap)", 642};

/// The key of one entry, or of none yet.
class Key final : public IDesignPropertyValue, public DesignPropertyValueData, public PooledObject {
public:
    // Reads the record, so the guard must be held here. A fresh key passes kNoIndex to item.key()
    // as well.
    Key(const data::Design::Map& item, std::uint32_t nEntry)
        : DesignPropertyValueData(item.keyType(), static_cast<unsigned int>(item.key(nEntry).size())),
          _item(item.store(), item.offset()),
          _nEntry(nEntry)
    {}

    DesignPropertyValueData& data() override { return *this; }

    /// kNoIndex when it is not bound, or belongs to another map.
    std::uint32_t entryIn(const data::Design::Map& item) const
    {
        // An index means something only within its own record: entry 2 of one map must not select
        // entry 2 of another.
        return &item.store() == &_item.store() && item.offset() == _item.offset() ? _nEntry : kNoIndex;
    }

private:
    bool _get(const char*, void*) override
    {
        const auto guard = _item.store().guard();
        // An unbound key that already holds data is looked up instead of read. The result is false
        // even when the key gets bound, because nothing is copied out.
        if (_nEntry == kNoIndex && !_data().empty()) {
            _nEntry = _item.indexOf(_data());
            if (_nEntry == kNoIndex) {
                // Checked only after the lookup failed, so that an existing key can still be bound
                // in a store that refuses changes.
                data::Record::requireChangeable(_item.store());
                _nEntry = _item.addKey(_data());
            }
            return false;
        }
        return _nEntry != kNoIndex && _copy(_item.key(_nEntry));
    }

    bool _set(const char*, void*, const char16_t*) override
    {
        const auto guard = _item.store().guard();
        data::Record::requireChangeable(_item.store());
        // A bound key changes the key of its own entry and keeps its index; only an unbound one
        // adds an entry.
        if (_nEntry != kNoIndex)
            return _item.setKey(_nEntry, _data());
        _nEntry = _item.addKey(_data());
        return _nEntry != kNoIndex;
    }

    unsigned int _size() override
    {
        const auto guard = _item.store().guard();
        return _nEntry != kNoIndex ? static_cast<unsigned int>(_item.key(_nEntry).size()) : 0;
    }

    data::Design::Map _item;
    // Once this is an index, nothing here changes it again.
    std::uint32_t _nEntry;
};

class Map final : public ValueList<IDesignPropertyValueMap, data::Design::Map> {
public:
    using ValueList::ValueList;

    IDesignProperty::teValueType valueType() const override { return _valueType(); }

    IDesignProperty::teValueType keyType() const override
    {
        const auto guard = _item.store().guard();
        return _item.keyType();
    }

    IDesignPropertyValue* createKey() override
    {
        const auto guard = _item.store().guard();
        return std::make_unique<Key>(_item, kNoIndex).release();
    }

    IDesignPropertyValue* value(IDesignPropertyValue* pKey) override
    {
        // Null, a foreign key class, a key of another map and an unbound key all end as a null
        // value. A key from createKey() therefore needs its data stored before it is passed in.
        const auto* pOwnKey = dynamic_cast<const Key*>(pKey);
        const std::uint32_t nEntry = pOwnKey != nullptr ? pOwnKey->entryIn(_item) : kNoIndex;
        return nEntry != kNoIndex ? _valueAt(nEntry) : nullptr;
    }

    IDesignPropertyValueEnumeration* keys() override
    {
        const auto guard = _item.store().guard();
        return enumerateRange<IDesignPropertyValue, Key>(_item, _item.count());
    }

    IDesignPropertyValue* at(IDesignPropertyValue* pKey) override { return value(pKey); }
};

} // namespace

IDesignPropertyValue* MapValueProperty::value()
{
    const auto lock = guard();
    return std::make_unique<Map>(_item, kNoData).release();
}

} // namespace zel::metadata

zel::IDesignPropertyValueMap* zel::IDesignPropertyValueMap::Cast(IDesignPropertyValue* pValue)
{
    return dynamic_cast<IDesignPropertyValueMap*>(pValue);
}
