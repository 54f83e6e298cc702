#pragma once

#include <veltrix/core/io/Streams.h>
#include <veltrix/core/memory/PooledHeap.h>

#include <memory>

namespace veltrix::platform::core::io {

/// Reads ahead of small requests; one of at least the cache's size goes straight to the source.
class ZEL_CORE_API CachedDataReadStream : public IDataReadStream, public memory::PooledObject {
public:
    /// As a cache size, asks for 16384 bytes.
    static constexpr std::size_t knDefaultCacheSize = ~std::size_t{0};

    explicit CachedDataReadStream(std::unique_ptr<IDataReadStream> pSource,
                                  std::size_t nCacheSize = knDefaultCacheSize);
    ~CachedDataReadStream() override;

    bool open() override;
    bool close() override;
    bool hasMore() override;
    std::size_t read(void* pBuffer, std::size_t nBytes) override;
    bool detachFromRead(IDataAttachment* pAttachment) override;
    bool reattachToRead(IDataAttachment* pAttachment) override;
    std::int64_t seek(std::int64_t nOffset, teOrigin eOrigin) override;

private:
    bool _fillCache();
    void _dropCache();

    std::unique_ptr<IDataReadStream> _pSource;
    std::size_t _nCacheSize;
    std::unique_ptr<char[]> _pCache;
    std::size_t _nCached = 0;
    std::size_t _nUnread = 0;
    std::int64_t _nSourcePosition = 0;
    bool _bOpen = false;
};

} // namespace veltrix::platform::core::io
