// The image of a data store, loaded and then used by both kinds of caller: as binary metadata and as containers.

#include "fuzz/support/DataWalk.h"
#include "fuzz/support/Design.h"
#include "fuzz/support/MetadataWalk.h"
#include "fuzz/support/Samples.h"
#include "fuzz/support/Target.h"

#include <veltrix/core/io/DynamicBufferDataWriteStream.h>
#include <veltrix/core/io/FixedBufferDataReadStream.h>
#include <veltrix/data/metadata/IXMLFrontEnd.h>
#include <zel/design/metadata/IXMLFrontEnd.h>

namespace zel::test {
namespace {

using core::io::DynamicBufferDataWriteStream;
using core::io::FixedBufferDataReadStream;
using data::IDataFrontEnd;
using data::IDataStore;

// The bytes are copied out of the writer, so the result stays valid after it is gone.
std::string imageOf(IDataStore& store)
{
    DynamicBufferDataWriteStream writer;
    store.save(writer);
    return std::string(writer.content());
}

/// The records of an image, whatever its header and checksum say: an attacker gets those right, a mutation does not.
SharedPtr<IDataStore> salvage(std::string_view zImage)
{
    constexpr std::size_t knHeaderSize = 20;
    constexpr std::size_t knChecksumSize = 8;
    constexpr std::uint32_t knNoRecord = 0xFFFFFFFF;

    const auto spStore = IDataStore::make();
    std::uint32_t nSize = 0;
    // A pass needs 4 bytes of size and the 8 of the checksum still ahead. An image of 37 bytes
    // with one record of 5 starts at 20, reads the size, takes bytes 24 to 28 and stops at 29,
    // since 29 + 12 is more than 37.
    for (std::size_t nAt = knHeaderSize; nAt + sizeof nSize + knChecksumSize <= zImage.size();) {
        nAt += zImage.copy(reinterpret_cast<char*>(&nSize), sizeof nSize, nAt);
        // A size beyond the end is cut by substr() to what is left, which also ends the loop. The
        // marker for no record would otherwise count as a huge size, so it is taken as length 0.
        const std::string_view zRecord = zImage.substr(nAt, nSize == knNoRecord ? 0 : nSize);
        const IDataStore::Offset nOffset = spStore->append(zRecord.data(), zRecord.size());
        // The empty record is appended and then freed, so that a free slot keeps its turn in the
        // order of the records.
        if (nSize == knNoRecord)
            spStore->free(nOffset);
        nAt += zRecord.size();
    }
    return spStore;
}

// The image is put in place before the table is asked for, so that the table is read from it.
// After the walk the same metadata is also written as XML and rewritten in its binary form.
void useAsMetadata(std::string_view zImage)
{
    const Design design;
    design.metadata(IDataFrontEnd::eUserBinary, zImage);
    walkTable(*design.table(IDataFrontEnd::eUserBinary));

    const auto pPart = own(IDataFrontEnd::map(design.pComponent.get(), IDataFrontEnd::eUserBinary));
    attempt(
        [&] { data::IXMLFrontEnd::serialize(IDataFrontEnd::get(pPart.get()), new DynamicBufferDataWriteStream, 0); });
    design.rewrite(IDataFrontEnd::eUserBinary);
}

// The XML is written while the store is still complete, as walkStore() removes children.
void useAsContainers(const SharedPtr<IDataStore>& spStore)
{
    DynamicBufferDataWriteStream writer;
    veltrix::platform::data::metadata::IXMLFrontEnd::serialize(spStore, writer);
    walkStore(spStore);
}

// Takes the filler as a function, so that any sample for a property table can become a binary
// image.
std::string metadataImage(void (*fill)(IDesignPropertyTable&))
{
    const Design design;
    fill(*design.table(IDataFrontEnd::eUserBinary));
    return design.metadata(IDataFrontEnd::eUserBinary);
}

} // namespace

Seeds seeds()
{
    return {{"primitives", metadataImage(addPrimitives)},
            {"collections", metadataImage(addCollections)},
            {"values", imageOf(*storeOfValues())},
            {"scene", imageOf(*storeOfScene())}};
}

void fuzz(std::string_view zInput)
{
    const auto spStore = IDataStore::make();
    // Most changed images are refused here, which is fine. One that is accepted must come out
    // again byte for byte.
    if (FixedBufferDataReadStream reader(zInput); spStore->load(reader))
        require(imageOf(*spStore) == zInput, "an image is saved as it was loaded");

    // The salvaged records are saved with a header and checksum that the store writes itself, so
    // this image must load whatever the input was, even an empty one.
    const std::string zSound = imageOf(*salvage(zInput));
    FixedBufferDataReadStream reader(zSound);
    require(spStore->load(reader), "what was saved loads");
    // The use as containers is not wrapped, so an exception from it leaves fuzz(), while the use
    // as metadata may throw.
    useAsContainers(spStore);
    attempt([&] { useAsMetadata(zSound); });
}

} // namespace zel::test
