/*
 * Reads metadata documents into a store and writes them out again as XML, taking over the reader
 * or writer it is given. Both ways of reading meet in one helper, which runs a Reading under the
 * store's guard, with BADOFF standing for no include. Writing runs writeSchemaXml between the
 * writer's open and close.
 */
#include "design/package/metadata/schema/Set.h"
#include "design/package/metadata/xml/Reading.h"
#include "design/package/metadata/xml/SchemaWriter.h"

#include <veltrix/core/memory/Ownership.h>
#include <zel/design/metadata/IDataFrontEnd.h>
#include <zel/design/metadata/IXMLFrontEnd.h>

namespace zel::data {
namespace {

constexpr Message kNotWritten{"The metadata document could not be written.", "zel::data::IXMLFrontEnd::serialize",
                              "IXMLFrontEnd", 1};

void read(IDataStore& store, IDataReader& reader, Offset nInclude)
{
    // The registry's lock comes before any store's guard.
    IDesignPackage* pPackage = IDataFrontEnd::get(&store);
    const auto guard = store.guard();
    Reading(store, pPackage).read(reader, nInclude);
}

} // namespace

void IXMLFrontEnd::parse(IDataStore* pStore, IDataReader* pReader)
{
    // Taken over before the check, so that the reader is released even when the store is null and
    // nothing is read.
    const auto pOwnedReader = own(pReader);
    if (contract::precondition(pStore != nullptr && pReader != nullptr, "pStore != 0 && pReader != 0"))
        read(*pStore, *pReader, BADOFF);
}

void IXMLFrontEnd::include(Metadata::Include* pInclude, IDataReader* pReader)
{
    const auto pOwnedReader = own(pReader);
    if (contract::precondition(pInclude != nullptr && pReader != nullptr, "pInclude != 0 && pReader != 0"))
        read(pInclude->store(), *pReader, pInclude->offset());
}

void IXMLFrontEnd::serialize(IDataStore* pStore, IDataWriter* pWriter, IDataStore::Offset nOffset)
{
    const auto pOwnedWriter = own(pWriter);
    if (!contract::precondition(pStore != nullptr && pWriter != nullptr, "pStore != 0 && pWriter != 0"))
        return;

    const auto guard = pStore->guard();
    // Raising here or after close unwinds the guard and the owned writer; a failed close counts as
    // a failed write.
    if (!pWriter->open())
        raise<IOException>(kNotWritten);
    writeSchemaXml(*pStore, nOffset, *pWriter);
    if (!pWriter->close())
        raise<IOException>(kNotWritten);
}

} // namespace zel::data
