// A document of the data library, read into a store, written again, and used as containers and typed objects.

#include "fuzz/support/DataWalk.h"
#include "fuzz/support/Samples.h"
#include "fuzz/support/Target.h"

#include <veltrix/core/io/DynamicBufferDataWriteStream.h>
#include <veltrix/core/io/FixedBufferDataReadStream.h>
#include <veltrix/core/storage/datastore/IDataStore.h>
#include <veltrix/data/metadata/IXMLFrontEnd.h>
#include <veltrix/data/type/IDriver.h>

namespace zel::test {
namespace {

using veltrix::platform::data::IDataStore;
using veltrix::platform::data::metadata::IXMLFrontEnd;

// Null stands for a document that the front end refused, so callers must test the result before
// use. The schemas come from the locator of the shared platform driver.
SharedPtr<IDataStore> parse(std::string_view zDocument)
{
    const auto spStore = IDataStore::make();
    core::io::FixedBufferDataReadStream reader(zDocument);
    return IXMLFrontEnd::parse(spStore, reader, platformDriver().schemaLocator()) ? spStore : nullptr;
}

// A store that parse() accepted must also be writable, so a refusal here fails the run instead of
// being passed on to the caller.
std::string serialize(const SharedPtr<IDataStore>& spStore)
{
    core::io::DynamicBufferDataWriteStream writer;
    require(IXMLFrontEnd::serialize(spStore, writer), "what was read can be written");
    return std::string(writer.content());
}

} // namespace

Seeds seeds()
{
    return {{"values", serialize(storeOfValues())}, {"scene", serialize(storeOfScene())}};
}

void fuzz(std::string_view zInput)
{
    const auto spStore = parse(zInput);
    if (!spStore)
        return;

    const std::string zWritten = serialize(spStore);
    const auto spAgain = parse(zWritten);
    // The second writing is compared with the first and not with zInput, since a document may be
    // laid out differently from how the library writes it.
    require(spAgain && serialize(spAgain) == zWritten, "what was written reads back the same");
    // The walk comes last because it removes children from the store, and the comparison above
    // needs it whole.
    walkStore(spStore);
}

} // namespace zel::test
