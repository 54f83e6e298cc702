#include "Goal.h"

#include <zel/logical/datasource/CompressionReader.h>
#include <zel/logical/datasource/DataSourceSet.h>

#include <zlib.h>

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

void deflateWithZlib(std::string& zText)
{
    z_stream stream{};
    require(deflateInit2(&stream, 1, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY) == Z_OK, "zlib starts");
    std::vector<Bytef> block(2 * knBlock);
    for (std::size_t i = 0; i < zText.size(); i += knBlock) {
        stream.next_in = reinterpret_cast<Bytef*>(zText.data() + i);
        stream.avail_in = std::min(knBlock, zText.size() - i);
        stream.next_out = block.data();
        stream.avail_out = block.size();
        require(::deflate(&stream, Z_SYNC_FLUSH) == Z_OK, "zlib compresses");
    }
    ::deflateEnd(&stream);
}

Comparison deflateFastest()
{
    std::string zText = sampleXML(64 << 20);
    MemBufDataSourceSet memory;
    const SharedPtr<IDataSource> spSource = memory.createDataSource();
    require(spSource->writer()->writeAll(zText.data(), zText.size()), "the part is written");

    return compare([&] { return seconds([&] { deflateWithZel(spSource); }); },
                   [&] { return seconds([&] { deflateWithZlib(zText); }); });
}

const Goal kDeflateFastest("deflate_fastest", 0.25, deflateFastest);

} // namespace
} // namespace zel::bench
