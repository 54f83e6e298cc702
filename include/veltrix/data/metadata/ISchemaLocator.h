#pragma once

#include <veltrix/data/Types.h>

#include <cstdint>

namespace veltrix::platform::data::metadata {

/// A table of a schema store, seen as the type of containers or as the format of an array's records.
/// Only a schema locator makes these.
class ZEL_DATA_API ISchemaType {
public:
    virtual ~ISchemaType() = default;

    virtual WideString name() const = 0;

    /// The bytes of one record: the fields packed in order, a field without elements counting as one element.
    virtual std::uint64_t size() const = 0;

    /// The number of fields.
    virtual std::uint32_t componentCount() const = 0;
};

/// Finds the types that a schema store declares. A type's name is the path to its table, joined by dots.
///
/// Clients may declare types of their own, such as the record format of a vertex channel:
///
///     auto spFormats = IContainerFrontEnd::toplevel(locator.dataStore(), u"formats");
///     spFormats->createTable(u"position")->createPrimitive(u"xyz", eScalar)->resize(3);
///     mesh.addChannel(u"formats.position", {});
///
/// Finish declaring a type before it is used from several threads. A schema is not saved with a package, so a program
/// that reads such a channel declares the format too.
class ZEL_DATA_API ISchemaLocator {
public:
    /// The caller owns the locator, which shares the store. Null without a store.
    static ISchemaLocator* make(SharedPtr<IDataStore> spSchemaStore);

    virtual ~ISchemaLocator() = default;

    /// Empty when no table has that name.
    virtual SharedPtr<ISchemaType> find(const WideString& zName) const = 0;

    virtual const SharedPtr<IDataStore>& dataStore() const = 0;
};

} // namespace veltrix::platform::data::metadata
