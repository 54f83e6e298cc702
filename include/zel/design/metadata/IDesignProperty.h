#pragma once

#include <zel/Types.h>

#include <cstdint>

namespace zel {

class IDesignProperty;
class IDesignPropertyName;
class IDesignPropertyTable;
class IDesignPropertyValue;

using IDesignPropertyEnumeration = IEnumeration<IDesignProperty*>;
using IDesignPropertyNameEnumeration = IEnumeration<IDesignPropertyName*>;

/// A named, typed piece of an asset's metadata: a single value, an array, a map or a table.
///
/// Every object that the property interfaces return is new and the caller deletes it; deleting it leaves the data
/// alone. Objects over the same data see each other's changes at once and may be used on different threads, each on one
/// at a time. While an object is held, the property it belongs to cannot be removed. Any change to the properties of a
/// metadata part that could not be read whole throws `IllegalStateException`, naming the part. A name, locale, base or
/// display name that a document cannot carry (U+0000, a control character other than tab, line feed and carriage
/// return, U+FFFE, U+FFFF, or half of a surrogate pair) throws `InvalidParameterException`, quoting it, wherever it is
/// given.
class ZEL_API IDesignProperty {
public:
    /// The numbers are stored in packages.
    enum teValueType : std::uint32_t {
        eNone = 0,
        eBinary = 1,
        eUUID,
        eString,
        eTime,
        eURI,
        eVersion,
        eBool,
        eInt8,
        eUInt8,
        eInt16,
        eUInt16,
        eInt32,
        eUInt32,
        eInt64,
        eUInt64,
        eScalar, ///< float
        eDouble,
        eVec2, ///< Vectors and matrices are runs of doubles.
        eVec3,
        eVec4,
        eMtx2x2,
        eMtx3x3,
        eMtx4x4,
        eProperty, ///< The value is another property.
        eArray,    ///< This and the next two are kinds of property, never types of a value.
        eMap,
        eTable
    };

    virtual ~IDesignProperty() = default;

    virtual WideString name() const = 0;
    virtual teValueType type() const = 0;

    /// A unit code; 0 is no unit. A table has none.
    virtual void unit(unsigned int nUnit) = 0;
    virtual unsigned int unit() const = 0;

    /// Of an array an IDesignPropertyValueArray, of a map an IDesignPropertyValueMap, of a table null.
    ZEL_NODISCARD virtual IDesignPropertyValue* value() = 0;

    /// The name shown to people in a locale. Asking for a new locale adds it, with an empty name.
    ZEL_NODISCARD virtual IDesignPropertyName* displayName(const WideString& zLocale) = 0;
    ZEL_NODISCARD virtual IDesignPropertyNameEnumeration* displayNames() = 0;

    /// Null unless the property is a member of a table.
    ZEL_NODISCARD virtual IDesignPropertyTable* parent() = 0;

    /// Stored for applications to act on; the library enforces nothing.
    virtual bool mandatory() const = 0;
    virtual void mandatory(bool bMandatory) = 0;

protected:
    IDesignProperty() = default;
};

/// The display name of a property in one locale.
class ZEL_API IDesignPropertyName {
public:
    virtual ~IDesignPropertyName() = default;

    virtual WideString locale() const = 0;
    virtual void name(const WideString& zName) = 0;
    virtual WideString name() const = 0;

protected:
    IDesignPropertyName() = default;
};

} // namespace zel
