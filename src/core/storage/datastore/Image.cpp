// A data store's binary image, in little-endian numbers:
//     "ZELSTORE", u32 version, u32 root offset, u32 number of offsets
//     for each offset: u32 size and that many bytes, or 0xFFFFFFFF for no record
//     u64 checksum

#include <veltrix/core/storage/datastore/IDataStore.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace veltrix::platform::core::storage::datastore {
namespace {

static_assert(std::endian::native == std::endian::little);

constexpr std::array<char, 8> kSignature{'Z', 'E', 'L', 'S', 'T', 'O', 'R', 'E'};
constexpr std::uint32_t kVersion = 1;
constexpr std::uint32_t kNoRecord = 0xFFFFFFFF;
constexpr std::size_t kBlockSize = 64 * 1024;

struct Header {
    std::array<char, 8> signature;
    std::uint32_t nVersion;
    std::uint32_t nRoot;
    std::uint32_t nOffsets;
};

/// Takes each field of the image as 64-bit words, the last one padded with zeros.
class Checksum {
public:
    void add(const void* pField, std::size_t nBytes)
    {
        constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15;
        for (std::size_t nAt = 0; nAt < nBytes; nAt += sizeof(std::uint64_t)) {
            std::uint64_t nWord = 0;
            std::memcpy(&nWord, static_cast<const char*>(pField) + nAt, std::min(sizeof nWord, nBytes - nAt));
            _nValue = (std::rotl(_nValue, 29) ^ nWord) * kMultiplier;
        }
    }

    std::uint64_t value() const { return _nValue; }

private:
    std::uint64_t _nValue = 0;
};

/// Gathers small fields into blocks; a large one goes straight to the writer.
class ImageWriter {
public:
    explicit ImageWriter(io::IDataWriter& writer) : _writer(writer) {}

    void put(const void* pField, std::size_t nBytes)
    {
        _checksum.add(pField, nBytes);
        if (_zBlock.size() + nBytes > kBlockSize)
            _flush();
        if (nBytes > kBlockSize)
            _bWhole = _bWhole && _writer.writeAll(pField, nBytes);
        else if (nBytes > 0)
            _zBlock.append(static_cast<const char*>(pField), nBytes);
    }

    bool finish()
    {
        const std::uint64_t nChecksum = _checksum.value();
        put(&nChecksum, sizeof nChecksum);
        _flush();
        return _bWhole;
    }

private:
    void _flush()
    {
        _bWhole = _bWhole && _writer.writeAll(_zBlock.data(), _zBlock.size());
        _zBlock.clear();
    }

    io::IDataWriter& _writer;
    Checksum _checksum;
    std::string _zBlock;
    bool _bWhole = true;
};

/// The counterpart of ImageWriter.
class ImageReader {
public:
    explicit ImageReader(io::IDataReader& reader) : _reader(reader) {}

    /// A field may be taken in pieces whose sizes are multiples of 8.
    bool take(void* pField, std::size_t nBytes)
    {
        for (std::span rest(static_cast<char*>(pField), nBytes); !rest.empty();) {
            const std::size_t nTaken = _takeSome(rest);
            if (nTaken == 0)
                return false;
            rest = rest.subspan(nTaken);
        }
        _checksum.add(pField, nBytes);
        return true;
    }

    /// The checksum is right and nothing follows it.
    bool finish()
    {
        const std::uint64_t nExpected = _checksum.value();
        std::uint64_t nFound = 0;
        char nSurplus = 0;
        return take(&nFound, sizeof nFound) && nFound == nExpected && !take(&nSurplus, 1);
    }

private:
    std::size_t _takeSome(std::span<char> target)
    {
        if (_zUnread.empty() && target.size() >= kBlockSize)
            return _reader.read(target.data(), target.size());
        if (_zUnread.empty())
            _zUnread = {_pBlock.get(), _reader.read(_pBlock.get(), kBlockSize)};

        const std::size_t nTaken = _zUnread.copy(target.data(), target.size());
        _zUnread.remove_prefix(nTaken);
        return nTaken;
    }

    io::IDataReader& _reader;
    Checksum _checksum;
    std::unique_ptr<char[]> _pBlock = std::make_unique_for_overwrite<char[]>(kBlockSize);
    std::string_view _zUnread;
};

/// A size in an image is only a claim, so the record grows as its bytes really come.
bool readRecord(ImageReader& image, IDataStore& store, IDataStore::Offset nOffset, std::size_t nSize)
{
    for (std::size_t nRead = 0; nRead < nSize;) {
        const std::size_t nEnd = std::min(nSize, std::max(8 * nRead, 16 * kBlockSize));
        store.resize(nOffset, nEnd);
        if (!image.take(store.edit(nOffset).data() + nRead, nEnd - nRead))
            return false;
        nRead = nEnd;
    }
    return true;
}

/// Opens a stream, and closes it again whatever the work does. True when all three succeed.
template <class Stream, class Work>
bool whileOpen(Stream& stream, Work work)
{
    if (!stream.open())
        return false;
    try {
        const bool bDone = work();
        return stream.close() && bDone;
    } catch (...) {
        stream.close();
        throw;
    }
}

} // namespace

bool IDataStore::load(io::IDataReader& reader)
{
    const auto spLoaded = make();
    if (!whileOpen(reader, [&] { return spLoaded->_readImage(reader); }))
        return false;

    _pAttachment.reset();
    _records = std::move(spLoaded->_records);
    _vacancies = std::move(spLoaded->_vacancies);
    _nRecords = spLoaded->_nRecords;
    _nBytes = spLoaded->_nBytes;
    _nRoot = spLoaded->_nRoot;
    _bChanged = false;
    return true;
}

bool IDataStore::save(io::IDataWriter& writer)
{
    prepare();
    return whileOpen(writer, [&] { return _writeImage(writer); });
}

bool IDataStore::flush()
{
    if (!_pStream || !_bChanged)
        return true;

    prepare();
    io::IDataStream& stream = *_pStream;
    const auto rewrite = [&](auto write) {
        return stream.seekWrite(0, io::eFromStart) == 0 && write() && stream.truncate();
    };
    _bChanged = !whileOpen(stream, [&] {
        const std::string zOld = io::readToEnd(stream);
        if (rewrite([&] { return _writeImage(stream); }))
            return true;
        rewrite([&] { return stream.writeAll(zOld.data(), zOld.size()); });
        return false;
    });
    return !_bChanged;
}

bool IDataStore::_readStream()
{
    return whileOpen(*_pStream, [&] { return !_pStream->hasMore() || _readImage(*_pStream); });
}

bool IDataStore::_readImage(io::IDataReader& reader)
{
    ImageReader image(reader);
    Header header{};
    if (!image.take(&header, sizeof header) || header.signature != kSignature || header.nVersion != kVersion)
        return false;

    std::vector<Offset> vacancies;
    while (endOffset() < header.nOffsets) {
        std::uint32_t nSize = 0;
        if (!image.take(&nSize, sizeof nSize))
            return false;

        const Offset nOffset = append(nullptr, 0);
        if (nSize == kNoRecord) {
            free(nOffset);
            vacancies.push_back(nOffset);
        } else if (!readRecord(image, *this, nOffset, nSize)) {
            return false;
        }
    }

    // The lowest is taken first, so that an emptied store starts at offset 0 again.
    _vacancies.assign(vacancies.rbegin(), vacancies.rend());
    _nRoot = header.nRoot;
    _bChanged = false;
    return image.finish();
}

bool IDataStore::_writeImage(io::IDataWriter& writer) const
{
    ImageWriter image(writer);
    const Header header{kSignature, kVersion, _nRoot, endOffset()};
    image.put(&header, sizeof header);
    for (const Record& record : _records) {
        image.put(record.isLive() ? &record.nSize : &kNoRecord, sizeof record.nSize);
        if (record.isLive())
            image.put(record.pBytes.get(), record.nSize);
    }
    return image.finish();
}

} // namespace veltrix::platform::core::storage::datastore
