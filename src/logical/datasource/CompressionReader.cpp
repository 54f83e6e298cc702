/*
 * Compresses a data source while it is being read. `_readAhead` feeds input chunks to the deflater
 * until enough output waits, and `read` copies from that buffer. Sources held in memory are sliced
 * where they lie, others are read into a chunk buffer. Without a source the reader counts as
 * finished from the start and delivers nothing.
 */
#include "logical/datasource/Deflater.h"
#include "logical/datasource/MemBufDS.h"

#include <zel/logical/datasource/CompressionReader.h>

#include <new>

namespace zel::logical::datasource {
namespace {

constexpr const char* kzPath = "src\\logical\\datasource\\CompressUtils";
constexpr const char* kzConstructor = "zel::logical::datasource::CompressionReader::CompressionReader";
constexpr Message kNoEngine{"Failed to initialize compression library", kzConstructor, kzPath, 237};
constexpr Message kNoReader{"Failed to read the data to compress", kzConstructor, kzPath, 245};
constexpr Message kNoMemory{"Memory allocation failed", kzConstructor, kzPath, 240};
constexpr Message kEngineFailed{"Error occured while compressing data",
                                "zel::logical::datasource::CompressionReader::_readAhead", kzPath, 393};

/// Independent of the caller's reads: the fast engine is only fast on large chunks.
constexpr std::size_t knChunk = 65536;

// A null source gives a null reader, which is allowed; a source that yields no reader is an error.
SharedPtr<IDataReader> borrowReader(const SharedPtr<IDataSource>& spSource)
{
    SharedPtr<IDataReader> spReader;
    try {
        spReader = spSource ? spSource->reader() : nullptr;
    } catch (const std::bad_alloc&) {
        raise<MemoryException>(kNoMemory);
    }
    if (spSource && !spReader)
        raise<Exception>(kNoReader);
    return spReader;
}

} // namespace

CompressionReader::CompressionReader(const SharedPtr<IDataSource>& spSource, unsigned nMode)
    : CompressionReader(borrowReader(spSource), nMode)
{
    // The reader that it lent keeps writers away until this object is gone.
    if (const auto* pMemory = dynamic_cast<const MemBufDS*>(spSource.get()))
        _zInPlace = pMemory->bytes();
}

CompressionReader::CompressionReader(SharedPtr<IDataReader> spReader, unsigned nMode)
    : _spReader(std::move(spReader)), _bFinished(!_spReader)
{
    // Leaves the deflater and chunk unset, which holds because `_bFinished` keeps `_readAhead`
    // from using them.
    if (!_spReader)
        return;
    try {
        _pDeflater = Deflater::make(nMode);
        _pChunk = std::make_unique_for_overwrite<char[]>(knChunk);
    } catch (const std::bad_alloc&) {
        raise<MemoryException>(kNoMemory);
    }
    if (!_pDeflater)
        raise<Exception>(kNoEngine);
}

CompressionReader::~CompressionReader() = default;

bool CompressionReader::open()
{
    return _spReader && _spReader->open();
}

bool CompressionReader::close()
{
    return _spReader && _spReader->close();
}

bool CompressionReader::hasMore()
{
    // Waiting output counts even after the input has ended. Testing `_bFinished` before the reader
    // also protects the case where there is none.
    return _nTaken < _zWaiting.size() || (!_bFinished && (_zInPlace ? !_zInPlace->empty() : _spReader->hasMore()));
}

std::size_t CompressionReader::read(void* pBuffer, std::size_t nBytes)
{
    const std::size_t nRead = std::min(nBytes, _readAhead(nBytes));
    _nTaken += _zWaiting.copy(static_cast<char*>(pBuffer), nRead, _nTaken);
    return nRead;
}

bool CompressionReader::readAll(void* pBuffer, std::size_t nBytes)
{
    // All or nothing at the end of the data: if too little is left, nothing is taken and `read`
    // can still fetch it.
    return _readAhead(nBytes) >= nBytes && read(pBuffer, nBytes) == nBytes;
}

std::size_t CompressionReader::_readAhead(std::size_t nBytes)
{
    while (!_bFinished && _zWaiting.size() - _nTaken < nBytes) {
        // Drops what was already taken before more is appended. With 100 bytes waiting, 60 taken
        // and 80 wanted, the remaining 40 move to the front and the offset restarts at 0.
        _zWaiting.erase(0, std::exchange(_nTaken, 0));
        const std::string_view zChunk = _nextChunk();
        // A short chunk marks the end of the input. Input of 100000 bytes comes as 65536 and
        // 34464; exactly 65536 bytes need a second, empty chunk, which is not passed to the
        // deflater.
        _bFinished = zChunk.size() < knChunk;
        if (!zChunk.empty() && !_pDeflater->deflate(zChunk, _zWaiting))
            raise<Exception>(kEngineFailed);
    }
    return _zWaiting.size() - _nTaken;
}

std::string_view CompressionReader::_nextChunk()
{
    // Has to fill the chunk unless the input ends, because `_readAhead` takes a short one for the
    // end.
    if (!_zInPlace)
        return {_pChunk.get(), core::io::readFully(*_spReader, _pChunk.get(), knChunk)};
    // `substr` stops at the end of the view, so the last slice may be short or empty.
    const std::string_view zChunk = _zInPlace->substr(0, knChunk);
    _zInPlace->remove_prefix(zChunk.size());
    return zChunk;
}

} // namespace zel::logical::datasource
