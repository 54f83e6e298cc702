/*
 * Compresses chunks into one raw deflate stream, with an engine picked by mode. Both engines run
 * through deflateChunk, which drains the output block by block. Both flush after each chunk but
 * keep their history, so the compressed chunks must stay in the order in which they were made.
 */
#include "logical/datasource/Deflater.h"

#include <zel/logical/datasource/CompressionMode.h>

#include <array>

#include <isa-l/igzip_lib.h>
#include <zlib.h>

namespace zel::logical::datasource {
namespace {

/// The two engines name the fields of their streams alike. `step` runs the engine once and answers false on failure.
template <class Stream, class Step>
bool deflateChunk(Stream& stream, std::string_view zChunk, std::string& zOutput, Step step)
{
    // Neither engine writes to its input.
    std::array<std::uint8_t, 65536> block;
    stream.next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(zChunk.data()));
    stream.avail_in = static_cast<unsigned>(zChunk.size());
    // A block filled to the last byte may hide more output, so the loop goes on until one is left
    // partly empty. For 70000 compressed bytes the rounds append 65536 and 4464.
    do {
        stream.next_out = block.data();
        stream.avail_out = block.size();
        if (!step())
            return false;
        zOutput.append(reinterpret_cast<const char*>(block.data()), block.size() - stream.avail_out);
    } while (stream.avail_in > 0 || stream.avail_out == 0);
    return true;
}

class StandardDeflater final : public Deflater {
public:
    // deflateEnd merely returns an error for a stream that was not set up, so a failed initialize
    // may end here too.
    ~StandardDeflater() override { ::deflateEnd(&_stream); }

    bool initialize(unsigned nMode)
    {
        constexpr std::array knLevels{0, 1, 3, Z_DEFAULT_COMPRESSION, 9};
        // The mode is an index: 2 gives level 3, and 5, past the end, gives the default.
        const int nLevel = nMode < knLevels.size() ? knLevels[nMode] : Z_DEFAULT_COMPRESSION;
        // Negative window bits make zlib leave out its header and checksum.
        return deflateInit2(&_stream, nLevel, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY) == Z_OK;
    }

    bool deflate(std::string_view zChunk, std::string& zOutput) override
    {
        return deflateChunk(_stream, zChunk, zOutput, [this] {
            // A buffer error only says that the round before had already written everything.
            const int nResult = ::deflate(&_stream, Z_SYNC_FLUSH);
            return nResult == Z_OK || nResult == Z_BUF_ERROR;
        });
    }

private:
    z_stream _stream{};
};

class FastDeflater final : public Deflater {
public:
    FastDeflater()
    {
        ::isal_deflate_init(&_stream);
        _stream.level = 1;
        // Points into this object, which therefore must not be copied or moved.
        _stream.level_buf = _workspace.data();
        _stream.level_buf_size = _workspace.size();
        _stream.flush = SYNC_FLUSH;
    }

    bool deflate(std::string_view zChunk, std::string& zOutput) override
    {
        return deflateChunk(_stream, zChunk, zOutput, [this] { return ::isal_deflate(&_stream) == COMP_OK; });
    }

private:
    isal_zstream _stream;
    std::array<std::uint8_t, ISAL_DEF_LVL1_DEFAULT> _workspace;
};

} // namespace

std::unique_ptr<Deflater> Deflater::make(unsigned nMode)
{
    if (nMode == eFastest)
        return std::make_unique<FastDeflater>();
    auto pDeflater = std::make_unique<StandardDeflater>();
    return pDeflater->initialize(nMode) ? std::move(pDeflater) : nullptr;
}

} // namespace zel::logical::datasource
