#pragma once

#include "design/package/metadata/infrastructure/PropertyFactory.h"
#include "design/package/metadata/infrastructure/PropertyName.h"
#include "design/package/metadata/infrastructure/RangeEnumeration.h"
#include "design/package/metadata/record/Cache.h"

#include <zel/design/metadata/IDesignPropertyTable.h>

#include <memory>

namespace zel::metadata {

/// What every kind of property does with its schema item. Each operation holds the store's guard.
template <class Interface, class Item>
class PropertyBase : public Interface, public PooledObject {
public:
    /// The caller holds the store's guard.
    PropertyBase(data::IDataStore& store, data::Offset nOffset) : _item(store, nOffset) {}

    /// Makes several operations one step to other threads.
    [[nodiscard]] data::IDataStore::Guard guard() const { return _item.store().guard(); }

    /// As `guard`, for a change, which a document that was not read whole refuses.
    [[nodiscard]] data::Record::ChangeGuard changing() const { return data::Record::ChangeGuard(_item.store()); }

    WideString name() const override
    {
        const auto lock = guard();
        return _item.name();
    }

    IDesignPropertyName* displayName(const WideString& zLocale) override
    {
        const auto lock = guard();
        std::uint32_t nIndex = _item.localeIndex(zLocale);
        if (nIndex == data::kNoIndex) {
            data::Record::requireChangeable(_item.store());
            nIndex = _item.setName(u"", zLocale);
        }
        return std::make_unique<PropertyName>(_item, nIndex).release();
    }

    IDesignPropertyNameEnumeration* displayNames() override
    {
        const auto lock = guard();
        return enumerateRange<IDesignPropertyName, PropertyName, data::Metadata::Item>(_item, _item.nameCount());
    }

    IDesignPropertyTable* parent() override
    {
        const auto lock = guard();
        return makeTable(_item.store(), _item.parent()).release();
    }

    bool mandatory() const override
    {
        const auto lock = guard();
        return _item.mandatory();
    }

    void mandatory(bool bMandatory) override
    {
        const auto lock = changing();
        _item.setMandatory(bMandatory);
    }

protected:
    Item _item;
};

/// A property that has values, and a unit for them: a primitive, an array or a map.
template <class Item>
class ValueProperty : public PropertyBase<IDesignProperty, Item> {
public:
    using PropertyBase<IDesignProperty, Item>::PropertyBase;

    void unit(unsigned int nUnit) override
    {
        const auto lock = this->changing();
        this->_item.setUnit(nUnit);
    }

    unsigned int unit() const override
    {
        const auto lock = this->guard();
        return this->_item.unit();
    }
};

} // namespace zel::metadata
