#include <zel/logical/datasource/DecompressionWriter.h>

#include <array>
#include <limits>
#include <new>

#define ZLIB_CONST
#include <zlib.h>

namespace zel::logical::datasource {
namespace {

constexpr const char* kzPath = "src\\logical\\datasource\\CompressUtils";
constexpr const char* kzConstructor = "zel::logical::datasource::DecompressionWriter::DecompressionWriter";
constexpr const char* kzWrite = "zel::logical::datasource::DecompressionWriter::write";
constexpr Message kNoEngine{"Failed to initialize decompression library", kzConstructor, kzPath, 59};
constexpr Message kNoMemory{"Memory allocation failed", kzConstructor, kzPath, 57};
constexpr Message kNoWriter{"Failed to commit Decompressed data", kzConstructor, kzPath, 67};
constexpr Message kTargetRefused{"Failed to commit Decompressed data", kzWrite, kzPath, 141};
constexpr Message kDamaged{"Error occured while compressing data", kzWrite, kzPath, 153};

/// In zlib's `data_type`: the data so far ends with a whole block.
constexpr int knAtBlockEnd = 128;

} // namespace

struct DecompressionWriter::_Inflater {
    ~_Inflater() { ::inflateEnd(&stream); }

    z_stream stream{};
    std::array<Bytef, 16384> output;
    bool bAtBlockEnd = true;
};

DecompressionWriter::DecompressionWriter(const SharedPtr<IDataSource>& spTarget)
{
    if (!spTarget)
        return;
    try {
        _pInflater = std::make_unique<_Inflater>();
        if (inflateInit2(&_pInflater->stream, -MAX_WBITS) != Z_OK)
            raise<Exception>(kNoEngine);
        _spWriter = spTarget->writer();
    } catch (const std::bad_alloc&) {
        raise<MemoryException>(kNoMemory);
    }
    if (!_spWriter)
        raise<Exception>(kNoWriter);
}

DecompressionWriter::~DecompressionWriter() = default;

bool DecompressionWriter::open()
{
    return _spWriter && _spWriter->open();
}

bool DecompressionWriter::close()
{
    return _spWriter && _spWriter->close();
}

bool DecompressionWriter::hasRoom()
{
    return _spWriter && _spWriter->hasRoom();
}

std::size_t DecompressionWriter::write(const void* pBuffer, std::size_t nBytes)
{
    if (!_spWriter || nBytes == 0)
        return 0;

    auto& [stream, output, bAtBlockEnd] = *_pInflater;
    stream.next_in = static_cast<const Bytef*>(pBuffer);
    const Bytef* const pEnd = stream.next_in + nBytes;
    std::size_t nTotal = 0;
    do {
        stream.avail_in = std::min<std::size_t>(pEnd - stream.next_in, std::numeric_limits<uInt>::max());
        stream.next_out = output.data();
        stream.avail_out = output.size();
        const int nResult = ::inflate(&stream, Z_SYNC_FLUSH);
        // A buffer error only says that the round before had already given everything.
        if (nResult == Z_BUF_ERROR)
            break;
        if (nResult != Z_OK && (nResult != Z_STREAM_END || stream.next_in != pEnd))
            raise<Exception>(kDamaged);
        bAtBlockEnd = nResult == Z_STREAM_END || (stream.data_type & knAtBlockEnd);

        const std::size_t nInflated = output.size() - stream.avail_out;
        if (!_spWriter->writeAll(output.data(), nInflated))
            raise<Exception>(kTargetRefused);
        nTotal += nInflated;
    } while (stream.next_in != pEnd || stream.avail_out == 0);
    return nTotal;
}

bool DecompressionWriter::writeAll(const void* pBuffer, std::size_t nBytes)
{
    write(pBuffer, nBytes);
    return _spWriter || nBytes == 0;
}

bool DecompressionWriter::isAtBlockEnd() const
{
    return !_pInflater || _pInflater->bAtBlockEnd;
}

} // namespace zel::logical::datasource
