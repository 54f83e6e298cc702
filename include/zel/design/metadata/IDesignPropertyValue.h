#pragma once

#include <zel/design/metadata/DesignPropertyValueData.h>

namespace zel {

using IDesignPropertyValueEnumeration = IEnumeration<IDesignPropertyValue*>;

/// The value of a property, or one element, key or entry value of it.
class ZEL_API IDesignPropertyValue {
public:
    virtual ~IDesignPropertyValue() = default;

    /// Lives as long as this object. A whole array or map has no data of its own, and throws.
    virtual DesignPropertyValueData& data() = 0;

protected:
    IDesignPropertyValue() = default;
};

/// The elements of an array property.
class ZEL_API IDesignPropertyValueArray : public IDesignPropertyValue {
public:
    /// The same object; null when it is not an array.
    ZEL_NODISCARD static IDesignPropertyValueArray* Cast(IDesignPropertyValue* pValue);

    virtual unsigned int size() const = 0;
    virtual IDesignProperty::teValueType type() const = 0;

    /// Any index will do: writing past the end grows the array, with zero or empty elements in between.
    ZEL_NODISCARD virtual IDesignPropertyValue* element(unsigned int nIndex) = 0;

    /// Null past the end.
    ZEL_NODISCARD virtual IDesignPropertyValue* at(unsigned int nIndex) = 0;

    /// The elements that exist now.
    ZEL_NODISCARD virtual IDesignPropertyValueEnumeration* values() = 0;
};

/// The entries of a map property, in the order they were added. An entry is reached through a key bound to it.
class ZEL_API IDesignPropertyValueMap : public IDesignPropertyValue {
public:
    /// The same object; null when it is not a map.
    ZEL_NODISCARD static IDesignPropertyValueMap* Cast(IDesignPropertyValue* pValue);

    virtual unsigned int size() const = 0;
    virtual IDesignProperty::teValueType valueType() const = 0;
    virtual IDesignProperty::teValueType keyType() const = 0;

    /// A key bound to nothing. Writing it adds an entry and binds it, unless that key is taken; `get(variable)` binds
    /// it to the entry of that key, new or old. Writing a bound key changes the key of its entry.
    ZEL_NODISCARD virtual IDesignPropertyValue* createKey() = 0;

    /// Null unless the key is bound to an entry of this map.
    ZEL_NODISCARD virtual IDesignPropertyValue* value(IDesignPropertyValue* pKey) = 0;

    /// Bound keys, and values, of the entries that exist now.
    ZEL_NODISCARD virtual IDesignPropertyValueEnumeration* keys() = 0;
    ZEL_NODISCARD virtual IDesignPropertyValueEnumeration* values() = 0;

    /// The same as value().
    ZEL_NODISCARD virtual IDesignPropertyValue* at(IDesignPropertyValue* pKey) = 0;
};

} // namespace zel
