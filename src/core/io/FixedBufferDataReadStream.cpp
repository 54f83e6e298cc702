/*
 * Reads from a block of memory with a position kept between 0 and _nSize, so that subtracting it
 * from the size cannot wrap around. Closing moves it to the end, which leaves nothing to read.
 */
#include <veltrix/core/io/FixedBufferDataReadStream.h>

#include <algorithm>

namespace veltrix::platform::core::io {

bool FixedBufferDataReadStream::open()
{
    _nPosition = 0;
    return hasMore();
}

bool FixedBufferDataReadStream::close()
{
    _nPosition = _nSize;
    return true;
}

std::size_t FixedBufferDataReadStream::read(void* pBuffer, std::size_t nBytes)
{
    const std::size_t nRead = std::min(nBytes, _nSize - _nPosition);
    std::copy_n(_pData + _nPosition, nRead, static_cast<char*>(pBuffer));
    _nPosition += nRead;
    return nRead;
}

bool FixedBufferDataReadStream::readAll(void* pBuffer, std::size_t nBytes)
{
    return nBytes <= _nSize - _nPosition && read(pBuffer, nBytes) == nBytes;
}

std::int64_t FixedBufferDataReadStream::seek(std::int64_t nOffset, teOrigin eOrigin)
{
    const std::int64_t nTarget = eOrigin > eFromEnd ? 0 : seekTarget(nOffset, eOrigin, _nPosition, _nSize);
    // Unlike the target, the result is clamped: in 10 bytes, a seek to 15 returns 10.
    _nPosition = std::clamp<std::int64_t>(nTarget, 0, _nSize);
    return _nPosition;
}

} // namespace veltrix::platform::core::io
