#pragma once

#include "design/package/metadata/infrastructure/PropertyBase.h"
#include "design/package/metadata/schema/Table.h"

#include <veltrix/core/memory/Ownership.h>
#include <zel/design/metadata/IDataFrontEnd.h>

#include <memory>

namespace zel::metadata {

/// The property table over a table record.
class PropertyTable final : public PropertyBase<IDesignPropertyTable, data::Design::Table> {
public:
    using PropertyBase::PropertyBase;

    /// Null for BADOFF and for a record that is not a table.
    static std::unique_ptr<PropertyTable> open(data::IDataStore& store, data::Offset nOffset);

    /// IDataFrontEnd::toplevel, which throws where that has no table.
    static std::unique_ptr<PropertyTable> toplevel(IDesignAsset* pAsset, data::IDataFrontEnd::tMetadataType eType);

    /// Not empty, and without the separator of paths.
    static bool isValidName(const WideString& zName);

    teValueType type() const override { return eTable; }
    void unit(unsigned int) override {}
    unsigned int unit() const override { return 0; }
    IDesignPropertyValue* value() override { return nullptr; }
    PropertyTable* parent() override;

    unsigned int count() const override;
    bool registerUnit(unsigned int nUnit, teValueType eType) override;
    teValueType unitType(unsigned int nUnit) const override;
    unsigned int quantityUnit(unsigned int nQuantity) const override;
    IDesignProperty* createUnitPrimitive(const WideString& zName, unsigned int nUnit) override;
    IDesignProperty* createQuantityPrimitive(const WideString& zName, unsigned int nQuantity) override;
    IDesignProperty* createPrimitive(const WideString& zName, teValueType eType) override;
    IDesignProperty* createArray(const WideString& zName, teValueType eElementType) override;
    IDesignProperty* createMap(const WideString& zName, teValueType eKeyType, teValueType eValueType) override;
    PropertyTable* createTable(const WideString& zName, const WideString& zBase) override;
    PropertyTable* createTable(const WideString& zName) override { return createTable(zName, {}); }
    IDesignProperty* property(const WideString& zPath) override;
    PropertyTable* table(const WideString& zPath) override;
    IDesignPropertyEnumeration* properties() override;
    bool matches(const IDesignPropertyTable& definition) const override;
    bool remove(const WideString& zName) override;
    bool rename(const WideString& zOldName, const WideString& zNewName) override;
    bool isValid() const override { return true; }

    /// As properties(), over the members that are tables.
    IDesignPropertyEnumeration* tables();

    /// Null when the name is not valid, or is that of a member of another kind.
    std::unique_ptr<PropertyTable> findOrCreateTable(const WideString& zName);

    /// Another object over the same table.
    std::unique_ptr<PropertyTable> replicate() const { return open(_item.store(), _item.offset()); }

    /// As remove(), even while objects are held on the member: they live on, cut off from the document.
    bool detach(const WideString& zName);

    /// The value of a primitive member; zero or empty when it is absent or of a type that does not suit.
    template <class T>
    T read(const WideString& zName)
    {
        T result{};
        if (const auto pValue = _primitiveValue(zName))
            pValue->data().get(result);
        return result;
    }

    /// Stores a value in a primitive member, which is made anew if it is absent or of another type. False when the name
    /// is that of an array, a map or a table.
    template <class T>
    bool write(const WideString& zName, teValueType eType, const T& newValue)
    {
        const auto lock = changing();
        const auto pProperty = _primitiveOfType(zName, eType);
        return pProperty && own(pProperty->value())->data().set(newValue);
    }

private:
    template <class Item, class... Types>
    IDesignProperty* _create(const WideString& zName, Types... eTypes);

    bool _isFree(const WideString& zName) const;
    std::unique_ptr<IDesignPropertyValue> _primitiveValue(const WideString& zName);
    std::unique_ptr<IDesignProperty> _primitiveOfType(const WideString& zName, teValueType eType);
};

} // namespace zel::metadata
