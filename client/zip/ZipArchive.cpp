#include "zip/ZipArchive.h"

#include "zip/Failure.h"
#include "zip/ModeField.h"
#include "zip/ZipFields.h"

#include <zel/logical/datasource/Inflater.h>

#include <algorithm>
#include <cstring>

#include <endian.h>

namespace zel::client {
namespace {

using namespace zipFields;

constexpr Message kCannotReadEntry{"Cannot read ", "zel::client::ZipArchive::Reader::read", "client/zip/ZipArchive", 1};

constexpr std::size_t knLongestComment = 65535;

/// A comment may hold what looks like the end of a directory, but not so many that reading each costs much.
constexpr std::size_t knMostReadings = 16;

/// Most local headers have no more extra bytes than this, so they are read in one go.
constexpr std::size_t knUsualExtra = 64;

/// Local headers that lie within this many bytes are read together.
constexpr std::uint64_t knWindowSize = 65536;

constexpr unsigned knEncrypted = 1u << 0;
constexpr unsigned knDescribedLater = 1u << 3;
constexpr unsigned knUTF8 = 1u << 11;

constexpr unsigned knStored = 0;
constexpr unsigned knDeflated = 8;

using logical::datasource::Inflater;

/// The inflater that a thread used last, for the next entry that it reads: most entries are small, and making one
/// costs more than inflating them.
thread_local std::unique_ptr<Inflater> tpSpareInflater;

std::unique_ptr<Inflater> takeInflater()
{
    return tpSpareInflater ? std::move(tpSpareInflater) : std::make_unique<Inflater>();
}

void giveBack(std::unique_ptr<Inflater> pInflater)
{
    if (pInflater && !tpSpareInflater) {
        pInflater->reset();
        tpSpareInflater = std::move(pInflater);
    }
}

} // namespace

/// An entry as the directory gives it. Its name lies in the text of the directory.
struct ZipArchive::Record {
    std::string_view zName;
    unsigned nFlags;
    unsigned nMethod;
    std::uint64_t nChecksum;
    std::uint64_t nCompressedSize;
    std::uint64_t nSize;
    std::uint64_t nOffset;
};

namespace {

/// Whether the bytes after an entry's data describe it, with or without a signature, in 32 or 64 bits.
bool describes(std::string_view zDescriptor, std::uint64_t nChecksum, std::uint64_t nCompressedSize,
               std::uint64_t nSize)
{
    for (const std::size_t nStart : {std::size_t(0), kzDescriptorSignature.size()})
        for (const std::size_t nWidth : {4u, 8u}) {
            const bool bSigned = nStart > 0;
            if ((bSigned && !zDescriptor.starts_with(kzDescriptorSignature)) ||
                nStart + 4 + 2 * nWidth > zDescriptor.size())
                continue;
            if (field(zDescriptor, nStart, 4) == nChecksum &&
                field(zDescriptor, nStart + 4, nWidth) == nCompressedSize &&
                field(zDescriptor, nStart + 4 + nWidth, nWidth) == nSize)
                return true;
        }
    return false;
}

} // namespace

/// One pass over an entry. A seek only notes its target: the next read skips to it, or starts the entry again.
/// The stored bytes of an entry that is stored or deflated are read from the file beside libzip, in large pieces, and
/// checked as libzip checks them: the length against the directory, and the checksum once they end. libzip reads the
/// others, under ZIP's own encryption or compressed by another method.
class ZipArchive::Reader final : public IDataReadStream {
public:
    Reader(ZipArchive& archive, std::size_t nEntry, const Facts& facts, bool bRaw)
        : _spArchive(&archive),
          _nEntry(nEntry),
          _facts(facts),
          _bRaw(bRaw),
          _bByLibzip(!bRaw && !archive._places[nEntry].bOwnRead),
          _bInflating(!bRaw && _facts.bDeflated),
          _nSize(static_cast<std::int64_t>(bRaw ? _facts.nCompressedSize : _facts.nSize))
    {}
    ~Reader() override { _closeEntry(); }

    bool open() override
    {
        _nPosition = 0;
        return true;
    }

    bool close() override
    {
        _closeEntry();
        return true;
    }

    bool hasMore() override
    {
        // A caller who is told that there is nothing does not read, so an entry that claims to be empty is checked
        // here.
        if (_nSize == 0)
            read(nullptr, 0);
        return _nPosition < _nSize;
    }

    std::size_t read(void* pBuffer, std::size_t nBytes) override
    {
        nBytes = std::min(nBytes, static_cast<std::size_t>(_nSize - _nPosition));
        if (nBytes == 0 && (_nSize > 0 || _bOpen))
            return 0;

        try {
            _catchUp();
            _pull(pBuffer, nBytes);
        } catch (...) {
            _closeEntry();
            throw;
        }
        _nPosition = _nPulled;
        return nBytes;
    }

    std::int64_t seek(std::int64_t nOffset, teOrigin eOrigin) override
    {
        return _nPosition =
                   std::clamp<std::int64_t>(core::io::seekTarget(nOffset, eOrigin, _nPosition, _nSize), 0, _nSize);
    }

private:
    /// The stored bytes that are read from the file at once, at most.
    static constexpr std::uint64_t knPiece = 256 * 1024;

    void _catchUp()
    {
        if (!_bOpen || _nPulled > _nPosition)
            _openEntry();
        for (char skipped[16384]; _nPulled < _nPosition;)
            _pull(skipped, std::min(sizeof skipped, static_cast<std::size_t>(_nPosition - _nPulled)));
    }

    void _pull(void* pBuffer, std::size_t nBytes)
    {
        for (std::size_t nDone = 0; nDone < nBytes;) {
            const std::size_t nRead = _readEntry(static_cast<char*>(pBuffer) + nDone, nBytes - nDone);
            if (nRead == 0)
                _spArchive->failCutShort(_nEntry);
            nDone += nRead;
        }
        _nPulled += static_cast<std::int64_t>(nBytes);

        // The checksum is compared only once more is asked for than there is.
        if (char beyond = 0; _nPulled == _nSize && _readEntry(&beyond, 1) != 0)
            _spArchive->fail(kCannotReadEntry, _nEntry, "longer than the directory says");
    }

    void _openEntry()
    {
        _closeEntry();
        _bOpen = true;
        _nPulled = 0;
        if (!_bByLibzip)
            return;
        const Mutex::ScopedLock lock(_spArchive->_mutex);
        _pFile = zip_fopen_index(_spArchive->_pZip.get(), _nEntry, 0);
        ZipSource::rethrow(_spArchive->_pParked);
        if (!_pFile)
            _spArchive->fail(kCannotReadEntry, _nEntry, zip_strerror(_spArchive->_pZip.get()));
    }

    /// Answers 0 at the end, once the bytes have proved their checksum.
    std::size_t _readEntry(char* pBuffer, std::size_t nBytes)
    {
        if (_bByLibzip)
            return _readByLibzip(pBuffer, nBytes);
        if (_bEnded)
            return 0;

        const std::size_t nRead = _bInflating ? _inflate(pBuffer, nBytes) : _readStored(pBuffer, nBytes);
        if (_bRaw)
            return nRead;
        _nChecksum = logical::datasource::crc32(_nChecksum, pBuffer, nRead);
        // An entry without stored bytes that claims some is merely short, as libzip says.
        if (nRead == 0) {
            if (_nChecksum != _facts.nChecksum && (_facts.nCompressedSize > 0 || _facts.nSize == 0))
                _spArchive->fail(kCannotReadEntry, _nEntry, "CRC error");
            // What a reader that is done with holds goes at once; a pass over many entries leaves little behind.
            _bEnded = true;
            giveBack(std::move(_pInflater));
            _pInput.reset();
        }
        return nRead;
    }

    std::size_t _readStored(char* pBuffer, std::size_t nBytes)
    {
        nBytes = static_cast<std::size_t>(std::min<std::uint64_t>(nBytes, _facts.nCompressedSize - _nStoredAt));
        const std::size_t nRead = _spArchive->_file.readAt(_spArchive->_places[_nEntry].nData + _nStoredAt, pBuffer,
                                                           nBytes, kCannotReadEntry);
        _nStoredAt += nRead;
        return nRead;
    }

    std::size_t _inflate(char* pBuffer, std::size_t nBytes)
    {
        if (!_pInflater) {
            _pInflater = takeInflater();
            _pInput = std::make_unique_for_overwrite<char[]>(std::min(knPiece, _facts.nCompressedSize));
        }
        for (;;) {
            if (_nInputAt == _nInputEnd) {
                _nInputEnd = _readStored(_pInput.get(), std::min(knPiece, _facts.nCompressedSize));
                _nInputAt = 0;
            }
            const Inflater::Step step =
                _pInflater->inflate(_pInput.get() + _nInputAt, _nInputEnd - _nInputAt, pBuffer, nBytes);
            _nInputAt += step.nTaken;
            if (step.eOutcome == Inflater::eDamaged)
                _spArchive->fail(kCannotReadEntry, _nEntry, "Zlib error: data error");
            // Data that ends without its final block ends where its stored bytes do.
            if (step.nGiven > 0 || step.eOutcome == Inflater::eEnded || _nInputEnd == 0 ||
                (step.nTaken == 0 && _nInputAt < _nInputEnd))
                return step.nGiven;
        }
    }

    std::size_t _readByLibzip(char* pBuffer, std::size_t nBytes)
    {
        const Mutex::ScopedLock lock(_spArchive->_mutex);
        const zip_int64_t nRead = zip_fread(_pFile, pBuffer, nBytes);
        ZipSource::rethrow(_spArchive->_pParked);
        if (nRead < 0)
            _spArchive->fail(kCannotReadEntry, _nEntry, zip_file_strerror(_pFile));
        return static_cast<std::size_t>(nRead);
    }

    void _closeEntry()
    {
        _bOpen = _bEnded = false;
        _nStoredAt = _nInputAt = _nInputEnd = 0;
        _nChecksum = 0;
        giveBack(std::move(_pInflater));
        _pInput.reset();
        if (_pFile) {
            const Mutex::ScopedLock lock(_spArchive->_mutex);
            zip_fclose(std::exchange(_pFile, nullptr));
        }
    }

    const SharedPtr<ZipArchive> _spArchive;
    const std::size_t _nEntry;
    const Facts _facts;
    const bool _bRaw;
    const bool _bByLibzip;
    const bool _bInflating;
    const std::int64_t _nSize;
    bool _bOpen = false;
    bool _bEnded = false;
    std::int64_t _nPulled = 0;
    std::int64_t _nPosition = 0;

    zip_file_t* _pFile = nullptr;

    std::uint64_t _nStoredAt = 0;
    std::uint32_t _nChecksum = 0;
    std::unique_ptr<Inflater> _pInflater;
    std::unique_ptr<char[]> _pInput;
    std::size_t _nInputAt = 0;
    std::size_t _nInputEnd = 0;
};

namespace {

/// The marker of a sync flush and an empty final block with fixed codes: the end of each entry that this library
/// deflates.
constexpr std::string_view kzDeflatedEnd{"\x00\x00\xFF\xFF\x03\x00", 6};
constexpr std::size_t knFinalBlock = 2;

} // namespace

/// Hands out stored deflate data as it lies and inflates it on the side, to prove it.
class ZipArchive::DeflateReader final : public logical::datasource::StoredDeflate {
public:
    DeflateReader(std::unique_ptr<IDataReadStream> pRaw, const Facts& facts)
        : _pRaw(std::move(pRaw)),
          _facts(facts),
          _nEnd(facts.nCompressedSize - knFinalBlock),
          _pInflater(takeInflater()),
          _pInflated(std::make_unique_for_overwrite<char[]>(knInflated))
    {}
    ~DeflateReader() override { giveBack(std::move(_pInflater)); }

    bool open() override { return true; }
    bool close() override { return true; }
    bool hasMore() override { return _nGiven < _nEnd; }

    std::size_t read(void* pBuffer, std::size_t nBytes) override
    {
        nBytes = static_cast<std::size_t>(std::min<std::uint64_t>(nBytes, _nEnd - _nGiven));
        if (nBytes == 0)
            return 0;
        const std::size_t nRead = _pRaw->read(pBuffer, nBytes);
        _prove(static_cast<const char*>(pBuffer), nRead);
        _nGiven += nRead;
        if (_nGiven == _nEnd)
            _bSound =
                !_bFailed && _pInflater->isAtBlockEnd() && _nInflated == _facts.nSize && _nChecksum == _facts.nChecksum;
        return nRead;
    }

    bool readAll(void* pBuffer, std::size_t nBytes) override
    {
        if (nBytes > _nEnd - _nGiven)
            return false;
        return core::io::readFully(*this, pBuffer, nBytes) == nBytes;
    }

    bool isSound() const override { return _bSound; }

private:
    static constexpr std::size_t knInflated = 256 * 1024;

    void _prove(const char* pBytes, std::size_t nBytes)
    {
        for (std::size_t nAt = 0; nAt < nBytes && !_bFailed;) {
            const Inflater::Step step = _pInflater->inflate(pBytes + nAt, nBytes - nAt, _pInflated.get(), knInflated);
            nAt += step.nTaken;
            _nInflated += step.nGiven;
            _nChecksum = logical::datasource::crc32(_nChecksum, _pInflated.get(), step.nGiven);
            // Damage, a final block before the end, more bytes than the directory says, or no progress.
            _bFailed = step.eOutcome != Inflater::eGoing || _nInflated > _facts.nSize ||
                       (step.nTaken == 0 && step.nGiven == 0);
        }
    }

    const std::unique_ptr<IDataReadStream> _pRaw;
    const Facts _facts;
    const std::uint64_t _nEnd;
    std::unique_ptr<Inflater> _pInflater;
    const std::unique_ptr<char[]> _pInflated;
    std::uint64_t _nGiven = 0;
    std::uint64_t _nInflated = 0;
    std::uint32_t _nChecksum = 0;
    bool _bFailed = false;
    bool _bSound = false;
};

ZipArchive::ZipArchive(const std::string& zPath, const SharedPtr<FileAccess>& spAccess)
    : _file(zPath, spAccess, _pParked)
{
    std::string zReason;
    _pZip = _file.openArchive(ZIP_RDONLY, zReason);
    if (!_pZip)
        fail(zReason);
    _nEntries = static_cast<std::size_t>(zip_get_num_entries(_pZip.get(), 0));
    const Mutex::ScopedLock lock(_mutex);
    _readDirectory();
    _file.operation(kCannotReadEntry);
}

std::string_view ZipArchive::name(std::size_t nEntry) const
{
    if (const auto other = _otherNames.find(nEntry); other != _otherNames.end())
        return other->second;
    const Mutex::ScopedLock lock(_mutex);
    return zip_get_name(_pZip.get(), nEntry, ZIP_FL_ENC_RAW);
}

ZipArchive::Facts ZipArchive::facts(std::size_t nEntry) const
{
    const Mutex::ScopedLock lock(_mutex);
    zip_stat_t status;
    if (zip_stat_index(_pZip.get(), nEntry, 0, &status) != 0)
        fail(nEntry, zip_strerror(_pZip.get()));
    if (std::max(status.size, status.comp_size) > ZIP_INT64_MAX)
        fail(nEntry, "its size is out of range");

    std::uint32_t nMode = modeField::impliedMode(status.comp_method != ZIP_CM_STORE);
    zip_uint16_t nLength = 0;
    const zip_uint8_t* pField =
        zip_file_extra_field_get_by_id(_pZip.get(), nEntry, modeField::knId, 0, &nLength, ZIP_FL_CENTRAL);
    if (pField && nLength == modeField::knLength) {
        std::memcpy(&nMode, pField, nLength);
        nMode = le32toh(nMode);
    }
    return {status.size, status.comp_size,        status.crc, status.comp_method == ZIP_CM_DEFLATE,
            nMode,       _places[nEntry].bOwnRead};
}

std::unique_ptr<IDataReadStream> ZipArchive::reader(std::size_t nEntry)
{
    return std::make_unique<Reader>(*this, nEntry, facts(nEntry), false);
}

std::unique_ptr<IDataReadStream> ZipArchive::rawReader(std::size_t nEntry, const Facts& facts)
{
    return std::make_unique<Reader>(*this, nEntry, facts, true);
}

std::unique_ptr<logical::datasource::StoredDeflate> ZipArchive::storedDeflate(std::size_t nEntry, unsigned nMode)
{
    const Facts entry = facts(nEntry);
    if (!entry.bPlain || !entry.bDeflated || entry.nMode != nMode || entry.nCompressedSize <= kzDeflatedEnd.size() ||
        _file.readAt(storedAt(nEntry) + entry.nCompressedSize - kzDeflatedEnd.size(), kzDeflatedEnd.size()) !=
            kzDeflatedEnd)
        return nullptr;
    return std::make_unique<DeflateReader>(rawReader(nEntry, entry), entry);
}

void ZipArchive::failCutShort(std::size_t nEntry) const
{
    fail(kCannotReadEntry, nEntry, "shorter than the directory says");
}

void ZipArchive::fail(const std::string& zReason) const
{
    failToRead(_file.path(), zReason);
}

void ZipArchive::fail(std::size_t nEntry, const std::string& zReason) const
{
    fail("entry " + std::string(name(nEntry)) + ": " + zReason);
}

void ZipArchive::fail(const Message& operation, std::size_t nEntry, const std::string& zReason) const
{
    failToRead(operation, _file.path(), "entry " + std::string(name(nEntry)) + ": " + zReason);
}

// libzip reads the directory but neither shows where an entry lies nor looks at its local header. So the directory is
// read here too, from the end that libzip chose: the one whose entries are those that libzip found.
void ZipArchive::_readDirectory()
{
    const std::size_t nTailSize = knEndSize + knLongestComment + knEnd64LocatorSize;
    const std::uint64_t nTailStart = _file.size() - std::min<std::uint64_t>(_file.size(), nTailSize);
    const std::string zTail = _file.readAt(nTailStart, nTailSize);

    std::size_t nReadings = 0;
    for (std::size_t nAt = zTail.rfind(kzEndSignature); nAt != zTail.npos && nReadings < knMostReadings;
         nAt = nAt == 0 ? zTail.npos : zTail.rfind(kzEndSignature, nAt - 1)) {
        const std::string_view zLocator =
            std::string_view(zTail).substr(0, nAt).substr(std::max(nAt, knEnd64LocatorSize) - knEnd64LocatorSize);
        std::uint64_t nDirectoryOffset = 0;
        std::string zDirectory;
        std::optional<std::vector<Record>> records = _directoryAt(
            std::string_view(zTail).substr(nAt), zLocator, nTailStart + nAt, nDirectoryOffset, zDirectory, nReadings);
        if (!records)
            continue;

        // A name that holds a zero, or that an extra field gives otherwise, is not what libzip hands out.
        for (std::size_t nEntry = 0; nEntry < records->size(); ++nEntry) {
            const std::string_view zName = (*records)[nEntry].zName;
            const char* zKept = zip_get_name(_pZip.get(), nEntry, ZIP_FL_ENC_RAW);
            if (!zKept || zName != zKept)
                _otherNames.emplace(nEntry, zName);
        }
        _checkEntries(*records, nDirectoryOffset);
        return;
    }
    fail("the ZIP directory cannot be read");
}

std::optional<std::vector<ZipArchive::Record>>
ZipArchive::_directoryAt(std::string_view zEnd, std::string_view zLocator, std::uint64_t nEndOffset,
                         std::uint64_t& nDirectoryOffset, std::string& zDirectory, std::size_t& nReadings) const
{
    if (zEnd.size() < knEndSize)
        return std::nullopt;
    std::uint64_t nCount = field(zEnd, 10, 2);
    std::uint64_t nDirectorySize = field(zEnd, 12, 4);
    nDirectoryOffset = field(zEnd, 16, 4);
    if (zLocator.starts_with(kzEnd64LocatorSignature) && zLocator.size() == knEnd64LocatorSize) {
        const std::string zEnd64 = _file.readAt(field(zLocator, 8, 8), knEnd64Size);
        if (zEnd64.size() < knEnd64Size || !zEnd64.starts_with(kzEnd64Signature))
            return std::nullopt;
        nCount = field(zEnd64, 32, 8);
        nDirectorySize = field(zEnd64, 40, 8);
        nDirectoryOffset = field(zEnd64, 48, 8);
    }
    if (nCount != _nEntries || nDirectoryOffset > nEndOffset || nDirectorySize > nEndOffset - nDirectoryOffset)
        return std::nullopt;

    ++nReadings;
    zDirectory = _file.readAt(nDirectoryOffset, nDirectorySize);
    std::vector<Record> records;
    records.reserve(_nEntries);
    for (std::size_t nAt = 0; records.size() < _nEntries;) {
        if (zDirectory.size() - nAt < knCentralSize ||
            !std::string_view(zDirectory).substr(nAt).starts_with(kzCentralSignature))
            return std::nullopt;
        const std::size_t nNameLength = field(zDirectory, nAt + 28, 2);
        const std::size_t nExtraLength = field(zDirectory, nAt + 30, 2);
        const std::size_t nNext = nAt + knCentralSize + nNameLength + nExtraLength + field(zDirectory, nAt + 32, 2);
        if (nNext > zDirectory.size())
            return std::nullopt;

        Record& record = records.emplace_back(
            Record{std::string_view(zDirectory).substr(nAt + knCentralSize, nNameLength),
                   static_cast<unsigned>(field(zDirectory, nAt + 8, 2)),
                   static_cast<unsigned>(field(zDirectory, nAt + 10, 2)), field(zDirectory, nAt + 16, 4),
                   field(zDirectory, nAt + 20, 4), field(zDirectory, nAt + 24, 4), field(zDirectory, nAt + 42, 4)});
        const std::string_view zExtra =
            std::string_view(zDirectory).substr(nAt + knCentralSize + nNameLength, nExtraLength);
        zip_stat_t status;
        if (!widen(zExtra, {&record.nSize, &record.nCompressedSize, &record.nOffset}, false) ||
            zip_stat_index(_pZip.get(), records.size() - 1, 0, &status) != 0 || status.size != record.nSize ||
            status.comp_size != record.nCompressedSize || status.crc != record.nChecksum ||
            static_cast<unsigned>(status.comp_method) != record.nMethod)
            return std::nullopt;
        nAt = nNext;
    }
    return records;
}

// Local headers mostly lie close together, so those that fit into one window are read at once.
void ZipArchive::_checkEntries(const std::vector<Record>& records, std::uint64_t nDirectoryOffset)
{
    _places.resize(records.size());
    std::vector<const Record*> byPlace;
    byPlace.reserve(records.size());
    for (const Record& record : records)
        byPlace.push_back(&record);
    std::ranges::sort(byPlace, {}, &Record::nOffset);
    const auto headerEnd = [&](std::size_t nAt) {
        return byPlace[nAt]->nOffset + knLocalSize + byPlace[nAt]->zName.size() + knUsualExtra;
    };

    const auto entryOf = [&](const Record& record) { return static_cast<std::size_t>(&record - records.data()); };

    std::string zWindow;
    std::uint64_t nWindowStart = 0;
    std::uint64_t nPreviousEnd = 0;
    for (std::size_t nAt = 0; nAt < byPlace.size(); ++nAt) {
        const Record& record = *byPlace[nAt];
        if (record.nOffset < nWindowStart || headerEnd(nAt) > nWindowStart + zWindow.size()) {
            std::size_t nLast = nAt;
            while (nLast + 1 < byPlace.size() && headerEnd(nLast + 1) - record.nOffset <= knWindowSize)
                ++nLast;
            nWindowStart = record.nOffset;
            zWindow = _file.readAt(nWindowStart, std::max(headerEnd(nAt), headerEnd(nLast)) - nWindowStart);
        }
        const std::string_view zHeader = std::string_view(zWindow).substr(record.nOffset - nWindowStart);
        const std::uint64_t nData = _checkEntry(entryOf(record), record, zHeader, nDirectoryOffset);
        const bool bOwnRead =
            !(record.nFlags & knEncrypted) && (record.nMethod == knStored || record.nMethod == knDeflated);
        _places[entryOf(record)] = {nData, bOwnRead};
        const std::uint64_t nEnd = nData + record.nCompressedSize;

        // Entries whose bytes are also another's would let a small file stand for many times its size.
        if (nAt > 0 && nPreviousEnd > record.nOffset)
            fail(entryOf(*byPlace[nAt - 1]), "its bytes run into entry " + std::string(record.zName));
        nPreviousEnd = nEnd;
    }
}

std::uint64_t ZipArchive::_checkEntry(std::size_t nEntry, const Record& record, std::string_view zHeader,
                                      std::uint64_t nDirectoryOffset) const
{
    if (!(record.nFlags & knUTF8) &&
        std::ranges::any_of(record.zName, [](unsigned char nByte) { return nByte >= 0x80; }))
        fail(nEntry, "its name is not ASCII, and not marked as UTF-8");

    if (zHeader.size() < knLocalSize || !zHeader.starts_with(kzLocalSignature))
        fail(nEntry, "its local header is missing");
    const std::size_t nNameLength = field(zHeader, 26, 2);
    const std::size_t nExtraLength = field(zHeader, 28, 2);
    if (const std::string_view zName = zHeader.substr(knLocalSize, nNameLength); zName != record.zName)
        fail(nEntry, "its local header gives the name " + std::string(zName));
    const std::uint64_t nData = record.nOffset + knLocalSize + nNameLength + nExtraLength;
    if (nData > nDirectoryOffset || record.nCompressedSize > nDirectoryOffset - nData)
        fail(nEntry, "its bytes run into the directory or past the end of the file");
    if (field(zHeader, 8, 2) != record.nMethod)
        fail(nEntry, "its local header gives another compression method");

    std::string zExtra(zHeader.substr(std::min(zHeader.size(), knLocalSize + nNameLength), nExtraLength));
    if (zExtra.size() < nExtraLength)
        zExtra = _file.readAt(record.nOffset + knLocalSize + nNameLength, nExtraLength);
    std::uint64_t nChecksum = field(zHeader, 14, 4);
    std::uint64_t nCompressedSize = field(zHeader, 18, 4);
    std::uint64_t nSize = field(zHeader, 22, 4);
    const bool bWidened = widen(zExtra, {&nSize, &nCompressedSize}, true);

    // A local header that says that its entry is described after its bytes may leave any of these fields zero; one
    // that says nothing of it gives them to whoever reads the file as a stream, so they must agree.
    const bool bDeferred = field(zHeader, 6, 2) & knDescribedLater;
    const bool bDescribedLater = bDeferred || (record.nFlags & knDescribedLater);
    const auto agrees = [&](std::uint64_t nLocal, std::uint64_t nDirectory) {
        return nLocal == nDirectory || (bDeferred && nLocal == 0);
    };
    if (!bWidened || !agrees(nChecksum, record.nChecksum) || !agrees(nCompressedSize, record.nCompressedSize) ||
        !agrees(nSize, record.nSize))
        fail(nEntry, "its local header gives another size or checksum");

    // Some producers write no descriptor after all: the next header follows the bytes.
    const std::uint64_t nEnd = nData + record.nCompressedSize;
    if (bDescribedLater) {
        const std::string zDescriptor = _file.readAt(nEnd, std::min<std::uint64_t>(24, nDirectoryOffset - nEnd));
        const bool bMissing = zDescriptor.empty() || zDescriptor.starts_with(kzLocalSignature) ||
                              zDescriptor.starts_with(kzCentralSignature);
        if (!bMissing && !describes(zDescriptor, record.nChecksum, record.nCompressedSize, record.nSize))
            fail(nEntry, "its data descriptor disagrees with the directory");
    }
    return nData;
}

} // namespace zel::client
