/*
 * Gives the streams their shared loops and seek arithmetic. One read may bring fewer bytes than
 * asked for, so the loops go on until they have enough or a read returns 0, which they take as the
 * end.
 */
#include <veltrix/core/io/Streams.h>

#include <limits>
#include <memory>

namespace veltrix::platform::core::io {

bool IDataReadStream::readAll(void* pBuffer, std::size_t nBytes)
{
    const std::size_t nRead = readFully(*this, pBuffer, nBytes);
    // A short read is given back: wanting 10 bytes with 4 left, it reads 4 and seeks back by 4.
    if (nRead != nBytes && nRead > 0)
        seek(-static_cast<std::int64_t>(nRead), eFromCurrent);
    return nRead == nBytes;
}

std::int64_t seekTarget(std::int64_t nOffset, teOrigin eOrigin, std::int64_t nPosition, std::int64_t nSize)
{
    if (eOrigin > eFromEnd)
        return nPosition;
    const std::int64_t nBase = eOrigin == eFromStart ? 0 : eOrigin == eFromCurrent ? nPosition : nSize;
    std::int64_t nTarget = 0;
    // An overflow stops at a limit instead of wrapping: -1 for a negative offset, the largest
    // value for a positive one.
    if (__builtin_add_overflow(nBase, nOffset, &nTarget))
        return nOffset < 0 ? -1 : std::numeric_limits<std::int64_t>::max();
    return nTarget;
}

std::size_t readFully(IDataReader& reader, void* pBuffer, std::size_t nBytes)
{
    std::size_t nTotal = 0;
    while (nTotal < nBytes) {
        const std::size_t nRead = reader.read(static_cast<char*>(pBuffer) + nTotal, nBytes - nTotal);
        if (nRead == 0)
            break;
        nTotal += nRead;
    }
    return nTotal;
}

std::string readToEnd(IDataReader& reader)
{
    std::string zBytes;
    char block[16384];
    while (const std::size_t nRead = reader.read(block, sizeof block))
        zBytes.append(block, nRead);
    return zBytes;
}

bool copy(IDataReader& reader, IDataWriter& writer)
{
    constexpr std::size_t knBlock = 131072;
    const auto pBlock = std::make_unique_for_overwrite<char[]>(knBlock);
    // When a write fails, the blocks before it stay written and the current one has already left
    // the reader.
    while (const std::size_t nRead = reader.read(pBlock.get(), knBlock))
        if (!writer.writeAll(pBlock.get(), nRead))
            return false;
    return true;
}

} // namespace veltrix::platform::core::io
