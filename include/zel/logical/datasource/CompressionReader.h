#pragma once

#include <zel/logical/datasource/CompressionMode.h>
#include <zel/logical/datasource/IDataSource.h>

#include <memory>
#include <optional>
#include <string_view>

namespace zel::logical::datasource {

class Deflater;

/// Yields a source's bytes as raw deflate data, with a sync flush after every chunk and no final block.
/// It is made open and counts as a reader of the source for its lifetime.
class ZEL_API CompressionReader : public IDataReader {
public:
    /// Inert without a source. Throws `Exception` when the source lends no reader.
    CompressionReader(const SharedPtr<IDataSource>& spSource, unsigned nMode);
    /// Over an open reader; inert without one.
    CompressionReader(SharedPtr<IDataReader> spReader, unsigned nMode);
    ~CompressionReader() override;

    bool open() override;
    bool close() override;
    bool hasMore() override;
    /// Fills the buffer unless the data ends.
    std::size_t read(void* pBuffer, std::size_t nBytes) override;
    bool readAll(void* pBuffer, std::size_t nBytes) override;

private:
    /// Compresses until that many bytes wait or the source ends, and answers how many wait.
    std::size_t _readAhead(std::size_t nBytes);

    /// The next bytes to compress; empty at the end.
    std::string_view _nextChunk();

    SharedPtr<IDataReader> _spReader;
    std::unique_ptr<Deflater> _pDeflater;
    std::unique_ptr<char[]> _pChunk;
    /// The rest of a memory source, which is compressed where it lies rather than read.
    std::optional<std::string_view> _zInPlace;
    std::string _zWaiting;
    std::size_t _nTaken = 0;
    bool _bFinished = false;
};

} // namespace zel::logical::datasource
