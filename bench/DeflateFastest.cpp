/*
 * Compares Zel's CompressionReader at eFastest with ISA-L at level 1 on the same sample XML of
 * about 64 MiB, in blocks of 64 KiB. The text is written to a memory data source before either
 * clock starts, so the figures cover reading and deflating alone. Both sides overwrite one output
 * block again and again, as the deflated bytes are not looked at.
 */
#include "Goal.h"

#include <zel/logical/datasource/CompressionReader.h>
#include <zel/logical/datasource/DataSourceSet.h>

#include <isa-l/igzip_lib.h>

namespace zel::bench {
namespace {

using namespace logical::datasource;

constexpr std::size_t knBlock = 65536;

void deflateWithZel(const SharedPtr<IDataSource>& spSource)
{
    CompressionReader reader(spSource, eFastest);
    std::vector<char> block(knBlock);
    while (reader.hasMore())
        reader.read(block.data(), block.size());
}

/// The engine that Zel deflates with at its fastest, called directly over the same blocks.
void deflateWithISAL(std::string& zText)
{
    std::vector<std::uint8_t> workspace(ISAL_DEF_LVL1_DEFAULT);
    std::vector<std::uint8_t> block(2 * knBlock);
    isal_zstream stream;
    isal_deflate_init(&stream);
    stream.level = 1;
    stream.level_buf = workspace.data();
    stream.level_buf_size = workspace.size();
    for (std::size_t i = 0; i < zText.size(); i += knBlock) {
        stream.next_in = reinterpret_cast<std::uint8_t*>(zText.data() + i);
        stream.avail_in = std::min(knBlock, zText.size() - i);
        stream.end_of_stream = i + knBlock >= zText.size();
        // A full output block may mean that more is waiting, so the call is repeated even when the
        // input is used up; a block with room left ends the turn.
        do {
            stream.next_out = block.data();
            stream.avail_out = block.size();
            require(isal_deflate(&stream) == COMP_OK, "ISA-L compresses");
        } while (stream.avail_in > 0 || stream.avail_out == 0);
    }
}

Comparison deflateFastest()
{
    std::string zText = sampleXML(64 << 20);
    MemBufDataSourceSet memory;
    const SharedPtr<IDataSource> spSource = memory.createDataSource();
    require(spSource->writer()->writeAll(zText.data(), zText.size()), "the part is written");

    return compare([&] { return seconds([&] { deflateWithZel(spSource); }); },
                   [&] { return seconds([&] { deflateWithISAL(zText); }); });
}

const Goal kDeflateFastest("deflate_fastest", 1.1, deflateFastest);

} // namespace
} // namespace zel::bench
