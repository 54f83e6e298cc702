#pragma once

#include <veltrix/core/storage/datastore/IDataStore.h>
#include <zel/Types.h>

namespace zel::data {

using core::storage::datastore::IDataStore;

namespace Metadata {
class Include;
}

/// Turns metadata documents into records and back. Each operation takes the store's guard, and opens, closes and
/// deletes the reader or writer that it is given.
class ZEL_API IXMLFrontEnd {
public:
    IXMLFrontEnd() = delete;

    /// Reads a document into an empty store. What is wrong in it is skipped, with a line on the standard error stream.
    static void parse(IDataStore* pStore, IDataReader* pReader);

    /// As `parse`, making the document's items the members of an include.
    static void include(Metadata::Include* pInclude, IDataReader* pReader);

    /// Writes an item and all below it, but for what a reader gets from bases and includes. Text that XML cannot hold,
    /// nesting deeper than `parse` takes and a writer that fails are exceptions.
    static void serialize(IDataStore* pStore, IDataWriter* pWriter, IDataStore::Offset nOffset);
};

} // namespace zel::data
