/*
 * Collects written bytes in one growing heap block, which the caller can take over at the end.
 * _nLength is the write position and _nInitialised the end of the bytes that have been set, so
 * _nLength <= _nInitialised <= _nCapacity holds between calls. A write or seek without a block
 * opens the stream first.
 */
#include <veltrix/core/io/DynamicBufferDataWriteStream.h>
#include <veltrix/core/reporting/Contract.h>

#include <algorithm>
#include <limits>

namespace veltrix::platform::core::io {
namespace {

constexpr Message kExhausted{"Memory allocation failed",
                             "veltrix::platform::core::io::DynamicBufferDataWriteStream::_resize",
                             "src\\core/io/infrastructure/CachedDataWriteStream", 371};

constexpr std::size_t knHeadroom = 1024;
// Keeps the four times nBytes in write's growth sum from overflowing.
constexpr std::size_t knLargestWrite = std::numeric_limits<std::size_t>::max() / 16;

} // namespace

bool DynamicBufferDataWriteStream::open()
{
    if (!_bOpen) {
        // The old block goes first, so that nothing is copied from it, but its capacity still
        // counts: from 0 the new block gets 1024 bytes, and a reopening after that 3072.
        _pBuffer.reset();
        _nLength = _nInitialised = 0;
        _resize(2 * _nCapacity + knHeadroom);
        _bOpen = true;
    }
    return true;
}

bool DynamicBufferDataWriteStream::close()
{
    // The block stays, so its bytes can still be taken after closing.
    _bOpen = false;
    return true;
}

bool DynamicBufferDataWriteStream::hasRoom()
{
    if (_nLength == _nCapacity)
        _resize(2 * _nCapacity + knHeadroom);
    return true;
}

std::size_t DynamicBufferDataWriteStream::write(const void* pBuffer, std::size_t nBytes)
{
    if (!_pBuffer)
        open();
    if (nBytes > knLargestWrite)
        raise<MemoryException>(kExhausted);
    // With 1000 of 1024 bytes used, a write of 100 grows the block to (1024 + 200) * 2 = 2448.
    if (nBytes > _nCapacity - _nLength)
        _resize((_nCapacity + 2 * nBytes) * 2);

    std::copy_n(static_cast<const char*>(pBuffer), nBytes, _pBuffer.get() + _nLength);
    _nLength += nBytes;
    _nInitialised = std::max(_nInitialised, _nLength);
    return nBytes;
}

std::int64_t DynamicBufferDataWriteStream::seek(std::int64_t nOffset, teOrigin eOrigin)
{
    if (!_pBuffer)
        open();
    const std::int64_t nTarget = eOrigin > eFromEnd ? 0 : seekTarget(nOffset, eOrigin, _nLength, _nCapacity);
    // The position stays within the capacity, but the target is returned as computed: a seek to
    // 5000 in 1024 bytes stops at 1024 and returns 5000.
    _nLength = nTarget < 0 ? _nCapacity : std::min<std::size_t>(nTarget, _nCapacity);
    // Bytes skipped by the seek are zeroed, so no unset memory lies before the write position.
    if (_nLength > _nInitialised) {
        std::fill(_pBuffer.get() + _nInitialised, _pBuffer.get() + _nLength, 0);
        _nInitialised = _nLength;
    }
    return nTarget;
}

DynamicBufferDataWriteStream::Buffer DynamicBufferDataWriteStream::takeBuffer()
{
    _nCapacity = _nLength = _nInitialised = 0;
    _bOpen = false;
    return std::move(_pBuffer);
}

void DynamicBufferDataWriteStream::_resize(std::size_t nCapacity)
{
    void* pGrown = std::realloc(_pBuffer.get(), nCapacity);
    if (!pGrown)
        raise<MemoryException>(kExhausted);
    // The old block already belongs to realloc, so it is let go without being freed. Had realloc
    // failed, it would still be owned here.
    _pBuffer.release();
    _pBuffer.reset(static_cast<char*>(pGrown));
    _nCapacity = nCapacity;
}

} // namespace veltrix::platform::core::io
