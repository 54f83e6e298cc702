/*
 * Turns a record's offset into the property object that suits its kind. Arrays and maps are built
 * directly, primitives go through a second switch on their stored value type, and the remaining
 * kinds are left to makeTable, which gives null unless the record is a table. Nothing is cached,
 * so two calls for one offset give two objects over the same record.
 */
#include "design/package/metadata/infrastructure/PropertyFactory.h"

#include "design/package/metadata/infrastructure/ArrayValueProperty.h"
#include "design/package/metadata/infrastructure/MapValueProperty.h"
#include "design/package/metadata/infrastructure/PrimitiveValueProperty.h"
#include "design/package/metadata/infrastructure/PropertyTable.h"
#include "design/package/metadata/record/Property.h"

namespace zel::metadata {

using data::Record::Kind;

namespace {

// Returns the interface, so that the differing template instances fit one return type in the
// switch below.
template <class Native>
std::unique_ptr<IDesignProperty> makePrimitive(data::IDataStore& store, data::Offset nOffset)
{
    return std::make_unique<PrimitiveValueProperty<Native>>(store, nOffset);
}

/// Null for a stored type that no primitive has.
std::unique_ptr<IDesignProperty> makePrimitiveProperty(data::IDataStore& store, data::Offset nOffset)
{
    using enum IDesignProperty::teValueType;
    // The type is read through the general property record, since the concrete class depends on
    // it. The caller holds the guard.
    switch (data::Record::Property(store, nOffset).valueType()) {
    case eBinary:
    case eUUID:
        return makePrimitive<const char*>(store, nOffset);
    case eString:
    case eTime:
    case eURI:
    case eVersion:
        return makePrimitive<const char16_t*>(store, nOffset);
    case eBool:
        return makePrimitive<bool>(store, nOffset);
    case eInt8:
        return makePrimitive<char>(store, nOffset);
    case eUInt8:
        return makePrimitive<unsigned char>(store, nOffset);
    case eInt16:
        return makePrimitive<short>(store, nOffset);
    case eUInt16:
        return makePrimitive<unsigned short>(store, nOffset);
    case eInt32:
        return makePrimitive<int>(store, nOffset);
    case eUInt32:
        return makePrimitive<unsigned int>(store, nOffset);
    case eInt64:
        return makePrimitive<std::int64_t>(store, nOffset);
    case eUInt64:
        return makePrimitive<std::uint64_t>(store, nOffset);
    case eScalar:
        return makePrimitive<float>(store, nOffset);
    case eDouble:
        return makePrimitive<double>(store, nOffset);
    // Vectors and matrices share one native type, which does not tell the number of components.
    case eVec2:
    case eVec3:
    case eVec4:
    case eMtx2x2:
    case eMtx3x3:
    case eMtx4x4:
        return makePrimitive<const double*>(store, nOffset);
    case eProperty:
        return makePrimitive<void*>(store, nOffset);
    // The null passes through makeProperty to its caller, which has to expect it.
    default:
        return nullptr;
    }
}

} // namespace

std::unique_ptr<IDesignProperty> makeProperty(data::IDataStore& store, data::Offset nOffset)
{
    // Tested before the store is read, so that callers can pass on the offset of a failed lookup
    // as it is.
    if (nOffset == data::BADOFF)
        return nullptr;

    // Held from reading the kind until the object is built, as the constructors demand.
    // PropertyTable::open takes it again on the same thread, so the guard must allow nesting.
    const auto guard = store.guard();
    switch (data::Record::kindAt(store, nOffset)) {
    case Kind::ePrimitive:
        return makePrimitiveProperty(store, nOffset);
    case Kind::eArray:
        return std::make_unique<ArrayValueProperty>(store, nOffset);
    case Kind::eMap:
        return std::make_unique<MapValueProperty>(store, nOffset);
    default:
        return makeTable(store, nOffset);
    }
}

std::unique_ptr<IDesignPropertyTable> makeTable(data::IDataStore& store, data::Offset nOffset)
{
    return PropertyTable::open(store, nOffset);
}

} // namespace zel::metadata
