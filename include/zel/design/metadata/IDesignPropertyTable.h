#pragma once

#include <zel/design/metadata/IDesignProperty.h>
#include <zel/design/metadata/IDesignPropertyValue.h>

namespace zel {

/// A property whose members are properties, kept in the order they were made.
///
/// A creation answers null when the name is empty, holds a "." or is taken, or when a type is not one of a value.
/// A path names a member of a member, as in "engine.bore".
class ZEL_API IDesignPropertyTable : public IDesignProperty {
public:
    static constexpr const char16_t* kzElement = u"metadata";
    static constexpr const char16_t* kzElementVersion = u"1.0";
    static constexpr const char16_t* kzRefinement = u"design";
    static constexpr const char16_t* kzStandard = u"standard";
    static constexpr const char16_t* kzPartAtom = u"urn:schemas-veltrix-example:partatom";
    static constexpr const char16_t* kzGBXMLType = u"http://www.gbxml.org/schema";

    /// The same object; null when it is not a table.
    ZEL_NODISCARD static IDesignPropertyTable* Cast(IDesignProperty* pProperty);

    virtual unsigned int count() const = 0;

    /// Makes a unit, and a value type, this table's default for the unit's quantity. False when the type or the
    /// unit's quantity is 0.
    virtual bool registerUnit(unsigned int nUnit, teValueType eType) = 0;

    /// The type registered for a unit's quantity, or eNone.
    virtual teValueType unitType(unsigned int nUnit) const = 0;

    /// The unit registered for a quantity (a unit code with its low 12 bits clear), or 0.
    virtual unsigned int quantityUnit(unsigned int nQuantity) const = 0;

    /// A primitive of the registered type, in the given or the registered unit. Null when the quantity has no default.
    ZEL_NODISCARD virtual IDesignProperty* createUnitPrimitive(const WideString& zName, unsigned int nUnit) = 0;
    ZEL_NODISCARD virtual IDesignProperty* createQuantityPrimitive(const WideString& zName, unsigned int nQuantity) = 0;

    ZEL_NODISCARD virtual IDesignProperty* createPrimitive(const WideString& zName, teValueType eType) = 0;
    ZEL_NODISCARD virtual IDesignProperty* createArray(const WideString& zName, teValueType eElementType) = 0;

    /// eProperty is no key type.
    ZEL_NODISCARD virtual IDesignProperty* createMap(const WideString& zName, teValueType eKeyType,
                                                     teValueType eValueType) = 0;

    /// Starts with copies of the primitives and tables of its bases. `zBase` lists their paths from the top of the
    /// document, separated by ";", as in "default table.fastener"; the first base to have a name wins. Later
    /// changes to a base do not reach the copies. One that is removed or renamed may be back after the next load.
    ZEL_NODISCARD virtual IDesignPropertyTable* createTable(const WideString& zName, const WideString& zBase) = 0;
    ZEL_NODISCARD virtual IDesignPropertyTable* createTable(const WideString& zName) = 0;

    /// Null when there is none.
    ZEL_NODISCARD virtual IDesignProperty* property(const WideString& zPath) = 0;

    /// The reserved operations do nothing, and answer false or 0.
    virtual bool reserved23(const WideString&) { return false; }

    /// Null when there is none, or it is not a table.
    ZEL_NODISCARD virtual IDesignPropertyTable* table(const WideString& zPath) = 0;

    /// May outlive this object.
    ZEL_NODISCARD virtual IDesignPropertyEnumeration* properties() = 0;

    virtual unsigned int reserved26() { return 0; }
    virtual void reserved27(IDesignPropertyTable&) {}
    virtual unsigned int reserved28() { return 0; }
    virtual bool reserved29() { return false; }
    virtual unsigned int reserved30() { return 0; }

    /// Whether this table has every member of the definition, in its order, with the same name and type, at every
    /// level.
    virtual bool matches(const IDesignPropertyTable& definition) const = 0;

    /// False when there is no such member, or an object over it or over anything in it is still held.
    virtual bool remove(const WideString& zName) = 0;

    /// False when there is no such member, or the new name could not be created.
    virtual bool rename(const WideString& zOldName, const WideString& zNewName) = 0;

    virtual bool isValid() const = 0;
};

} // namespace zel
