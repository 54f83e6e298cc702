#pragma once

#include <veltrix/core/io/Streams.h>
#include <veltrix/core/memory/PooledHeap.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace veltrix::platform::core::io {

/// Writes into memory that grows as needed; exhaustion is a `MemoryException`. The content ends at the position.
class ZEL_CORE_API DynamicBufferDataWriteStream : public IDataWriteStream, public memory::PooledObject {
public:
    struct Free {
        void operator()(char* pBuffer) const { std::free(pBuffer); }
    };
    using Buffer = std::unique_ptr<char[], Free>;

    /// `nCapacity` is the size of the content that the stream replaces, if any.
    explicit DynamicBufferDataWriteStream(std::size_t nCapacity = 0) : _nCapacity(nCapacity) {}

    /// Starts on empty content, unless it is open already. A stream that is written to without it opens itself.
    bool open() override;
    /// Keeps the content.
    bool close() override;
    bool hasRoom() override;
    std::size_t write(const void* pBuffer, std::size_t nBytes) override;
    /// Bytes that were never written read as zero. A target outside the buffer leads to the buffer's end.
    std::int64_t seek(std::int64_t nOffset, teOrigin eOrigin) override;

    std::size_t capacity() const { return _nCapacity; }
    /// Valid until the next write.
    std::string_view content() const { return {_pBuffer.get(), _nLength}; }
    /// Hands over the memory of `content` and closes the stream.
    Buffer takeBuffer();

private:
    void _resize(std::size_t nCapacity);

    Buffer _pBuffer;
    std::size_t _nCapacity;
    std::size_t _nLength = 0;
    std::size_t _nInitialised = 0;
    bool _bOpen = false;
};

} // namespace veltrix::platform::core::io
