/*
 * Decompresses raw deflate data with ISA-L, one step per call, and wraps its CRC-32. The state
 * lives on between calls, so the caller loops: it moves past nTaken input bytes, uses nGiven
 * output bytes and calls again while there is more to do.
 */
#include <zel/logical/datasource/Inflater.h>

#include <limits>

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

namespace zel::logical::datasource {

struct Inflater::State {
    State() { ::isal_inflate_init(&stream); }

    inflate_state stream;
};

Inflater::Inflater() : _pState(std::make_unique<State>()) {}

Inflater::~Inflater() = default;

Inflater::Step Inflater::inflate(const void* pInput, std::size_t nInput, void* pOutput, std::size_t nOutput)
{
    constexpr std::size_t knMost = std::numeric_limits<std::uint32_t>::max();
    inflate_state& stream = _pState->stream;
    // Past the final block nothing is taken, so the caller still has whatever follows.
    if (stream.block_state == ISAL_BLOCK_FINISH)
        return {0, 0, eEnded};

    // ISA-L reads neither its input nor more of its output than it is told.
    stream.next_in = static_cast<std::uint8_t*>(const_cast<void*>(pInput));
    // ISA-L counts in 32 bits. Of 5368709120 input bytes at most 4294967295 are offered, and
    // nTaken leaves the rest to the next call.
    stream.avail_in = static_cast<std::uint32_t>(std::min(nInput, knMost));
    stream.next_out = static_cast<std::uint8_t*>(pOutput);
    stream.avail_out = static_cast<std::uint32_t>(std::min(nOutput, knMost));
    const int nResult = ::isal_inflate(&stream);
    const std::size_t nTaken = stream.next_in - static_cast<const std::uint8_t*>(pInput);
    const std::size_t nGiven = stream.next_out - static_cast<std::uint8_t*>(pOutput);
    // Negative results are errors; running out of input or output room is normal.
    if (nResult < 0)
        return {nTaken, nGiven, eDamaged};
    return {nTaken, nGiven, stream.block_state == ISAL_BLOCK_FINISH ? eEnded : eGoing};
}

bool Inflater::isAtBlockEnd() const
{
    // After a block, ISA-L waits for the next header, of which it has read nothing yet.
    const inflate_state& stream = _pState->stream;
    const bool bBetween =
        stream.block_state == ISAL_BLOCK_NEW_HDR || stream.block_state == ISAL_BLOCK_FINISH ||
        (stream.block_state == ISAL_BLOCK_HDR && stream.read_in_length == 0 && stream.tmp_in_size == 0);
    // Decoded bytes may still wait inside ISA-L for output room, and until they are out the block
    // is not done.
    return bBetween && stream.tmp_out_valid == stream.tmp_out_processed;
}

void Inflater::reset()
{
    ::isal_inflate_reset(&_pState->stream);
}

// Pass the result for one piece as nChecksum for the next, starting from 0.
std::uint32_t crc32(std::uint32_t nChecksum, const void* pBytes, std::size_t nBytes)
{
    return ::crc32_gzip_refl(nChecksum, static_cast<const unsigned char*>(pBytes), nBytes);
}

} // namespace zel::logical::datasource
