#pragma once

#include "design/package/metadata/record/Cache.h"
#include "design/package/metadata/schema/Item.h"

#include <zel/design/metadata/IDesignProperty.h>

namespace zel::metadata {

/// One of the display names of a schema item of any kind.
class PropertyName final : public IDesignPropertyName, public PooledObject {
public:
    /// The caller holds the store's guard.
    PropertyName(const data::Metadata::Item& item, std::uint32_t nIndex)
        : _item(item.store(), item.offset()), _nIndex(nIndex), _zLocale(item.nameAt(nIndex).first)
    {}

    WideString locale() const override { return _zLocale; }

    void name(const WideString& zName) override
    {
        const auto guard = _item.store().guard();
        data::Record::requireChangeable(_item.store());
        _nIndex = _item.setName(zName, _zLocale);
    }

    WideString name() const override
    {
        const auto guard = _item.store().guard();
        return _item.nameAt(_nIndex).second;
    }

private:
    data::Metadata::Item _item;
    std::uint32_t _nIndex;
    WideString _zLocale;
};

} // namespace zel::metadata
