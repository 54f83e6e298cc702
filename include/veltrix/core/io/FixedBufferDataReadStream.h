#pragma once

#include <veltrix/core/io/Streams.h>
#include <veltrix/core/memory/PooledHeap.h>

#include <string_view>

namespace veltrix::platform::core::io {

/// Reads a block of memory that outlives it. It is made open.
class ZEL_CORE_API FixedBufferDataReadStream : public IDataReadStream, public memory::PooledObject {
public:
    FixedBufferDataReadStream(const void* pData, std::size_t nSize)
        : _pData(static_cast<const char*>(pData)), _nSize(pData ? nSize : 0)
    {}
    explicit FixedBufferDataReadStream(std::string_view zBytes)
        : FixedBufferDataReadStream(zBytes.data(), zBytes.size())
    {}

    /// Starts over. False for an empty block, which can be read all the same.
    bool open() override;
    bool close() override;
    bool hasMore() override { return _nPosition < _nSize; }
    std::size_t read(void* pBuffer, std::size_t nBytes) override;
    bool readAll(void* pBuffer, std::size_t nBytes) override;
    /// Stops at either end of the block.
    std::int64_t seek(std::int64_t nOffset, teOrigin eOrigin) override;

private:
    const char* _pData;
    std::size_t _nSize;
    std::size_t _nPosition = 0;
};

} // namespace veltrix::platform::core::io
