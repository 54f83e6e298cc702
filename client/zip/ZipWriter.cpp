#include "zip/ZipWriter.h"

#include "zip/Failure.h"
#include "zip/ModeField.h"
#include "zip/ZipFields.h"

#include <veltrix/core/io/FixedBufferDataReadStream.h>
#include <zel/logical/datasource/CompressionReader.h>
#include <zel/logical/datasource/Inflater.h>

#include <algorithm>
#include <optional>

#include <endian.h>

namespace zel::client {
namespace {

using logical::datasource::CompressionReader;

/// An empty block with fixed codes and the "last" bit, which a `CompressionReader` does not write and ZIP needs.
constexpr std::string_view kzFinalBlock{"\x03\x00", 2};

/// Counts what passes through it, and checksums it when asked to: libzip checksums what it stores itself.
class MeteredReader final : public IDataReader {
public:
    MeteredReader(SharedPtr<IDataReader> spReader, bool bChecksum)
        : _spReader(std::move(spReader)), _bChecksum(bChecksum)
    {}

    bool open() override { return true; }
    bool close() override { return true; }
    bool hasMore() override { return _spReader->hasMore(); }
    bool readAll(void*, std::size_t) override { return false; }

    std::size_t read(void* pBuffer, std::size_t nBytes) override
    {
        const std::size_t nRead = _spReader->read(pBuffer, nBytes);
        if (_bChecksum)
            _nChecksum = logical::datasource::crc32(_nChecksum, pBuffer, nRead);
        _nCount += nRead;
        return nRead;
    }

    std::uint64_t count() const { return _nCount; }
    std::uint32_t checksum() const { return _nChecksum; }

private:
    const SharedPtr<IDataReader> _spReader;
    const bool _bChecksum;
    std::uint64_t _nCount = 0;
    std::uint32_t _nChecksum = 0;
};

} // namespace

/// Hands libzip an entry's bytes in the form in which they are stored, so that it compresses nothing itself.
/// It holds readers and buffers only while it is being written.
class ZipWriter::Entry : public ZipSource {
public:
    void number(zip_uint64_t nIndex) { _nIndex = nIndex; }

protected:
    Entry(ZipWriter& writer, bool bDeflated)
        : ZipSource(ZIP_SOURCE_SUPPORTS_READABLE, writer._pParked), _writer(writer), _bDeflated(bDeflated)
    {}

    /// Sets the size. The checksum is due by the time `_read` answers 0.
    virtual void _begin() = 0;
    virtual std::size_t _read(void* pBuffer, std::size_t nBytes) = 0;
    virtual void _end() = 0;

    ZipWriter& _writer;
    const bool _bDeflated;
    /// Its number in the new file.
    zip_uint64_t _nIndex = 0;
    std::uint64_t _nSize = 0;
    std::uint32_t _nChecksum = 0;

private:
    zip_int64_t _execute(zip_source_cmd_t eCommand, void* pData, zip_uint64_t nLength) final
    {
        // libzip asks for the status both before it opens an entry and after it has read it.
        if ((eCommand == ZIP_SOURCE_STAT || eCommand == ZIP_SOURCE_OPEN) && !std::exchange(_bBegun, true))
            _begin();
        if (eCommand == ZIP_SOURCE_STAT)
            _describe(*static_cast<zip_stat_t*>(pData));
        if (eCommand == ZIP_SOURCE_CLOSE)
            _end();
        return eCommand == ZIP_SOURCE_READ ? static_cast<zip_int64_t>(_read(pData, nLength)) : 0;
    }

    void _describe(zip_stat_t& status) const
    {
        status.size = _nSize;
        status.mtime = _writer._nNow;
        status.comp_method = _bDeflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE;
        status.crc = _nChecksum;
        status.valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME | ZIP_STAT_COMP_METHOD | (_bDeflated ? ZIP_STAT_CRC : 0);
    }

    bool _bBegun = false;
};

class ZipWriter::SuppliedEntry final : public Entry {
public:
    /// An entry that is stored as it is may keep a checksum of its own, which its bytes need not have.
    SuppliedEntry(ZipWriter& writer, unsigned nMode, bool bDeflated, Supplier supplier,
                  std::optional<std::uint32_t> nKeptChecksum = std::nullopt)
        : Entry(writer, bDeflated), _nMode(nMode), _supplier(std::move(supplier)), _nKeptChecksum(nKeptChecksum)
    {}

private:
    struct Pipeline {
        SharedPtr<MeteredReader> spPlain;
        std::optional<CompressionReader> deflating;
        core::io::FixedBufferDataReadStream ending{kzFinalBlock};
    };

    void _begin() override
    {
        Content content = _supplier();
        _nSize = content.nSize;
        _pPipeline = std::make_unique<Pipeline>();
        _pPipeline->spPlain = makeShared<MeteredReader>(std::move(content.spReader), _bDeflated || _nKeptChecksum);
        if (_bDeflated)
            _pPipeline->deflating.emplace(_pPipeline->spPlain, _nMode);
    }

    std::size_t _read(void* pBuffer, std::size_t nBytes) override
    {
        auto& [spPlain, deflating, ending] = *_pPipeline;
        if (const std::size_t nRead = deflating ? deflating->read(pBuffer, nBytes) : spPlain->read(pBuffer, nBytes))
            return nRead;
        if (spPlain->count() != _nSize)
            _writer.fail("a part does not hold as many bytes as it should");
        _nChecksum = spPlain->checksum();
        if (_nKeptChecksum && *_nKeptChecksum != _nChecksum)
            _writer._kept.push_back({_nIndex, *_nKeptChecksum});
        return deflating ? ending.read(pBuffer, nBytes) : 0;
    }

    void _end() override { _pPipeline.reset(); }

    const unsigned _nMode;
    const Supplier _supplier;
    const std::optional<std::uint32_t> _nKeptChecksum;
    std::unique_ptr<Pipeline> _pPipeline;
};

class ZipWriter::CopiedEntry final : public Entry {
public:
    CopiedEntry(ZipWriter& writer, SharedPtr<ZipArchive> spArchive, std::size_t nEntry, const ZipArchive::Facts& facts)
        : Entry(writer, true), _spArchive(std::move(spArchive)), _nEntry(nEntry), _facts(facts)
    {}

private:
    // The bytes go out with their stored checksum, which tells any damage in them as it did before.
    void _begin() override
    {
        _nSize = _facts.nSize;
        _nChecksum = _facts.nChecksum;
        _nCopied = 0;
        if (_facts.nCompressedSize < knLeastCopiedBySystem)
            _pRaw = _spArchive->rawReader(_nEntry, _facts);
    }

    // libzip hands on what it reads at once, so the file takes the stored bytes of a large entry in their place, copied
    // by the system without passing through here. Those of a small one join the headers around them.
    std::size_t _read(void* pBuffer, std::size_t nBytes) override
    {
        if (_pRaw)
            return _pRaw->read(pBuffer, nBytes);
        const auto nPiece =
            static_cast<std::size_t>(std::min<std::uint64_t>(nBytes, _facts.nCompressedSize - _nCopied));
        if (nPiece == 0)
            return 0;
        _writer._file.expectCopy(pBuffer, nPiece, _spArchive->file(), _spArchive->storedAt(_nEntry) + _nCopied,
                                 [spArchive = _spArchive, nEntry = _nEntry] { spArchive->failCutShort(nEntry); });
        _nCopied += nPiece;
        return nPiece;
    }

    void _end() override { _pRaw.reset(); }

    /// Below this, a copy by the system costs more than it saves.
    static constexpr std::uint64_t knLeastCopiedBySystem = 1 << 20;

    const SharedPtr<ZipArchive> _spArchive;
    const std::size_t _nEntry;
    const ZipArchive::Facts _facts;
    std::uint64_t _nCopied = 0;
    std::unique_ptr<IDataReader> _pRaw;
};

ZipWriter::ZipWriter(std::string zPath, const SharedPtr<FileAccess>& spAccess)
    : _zPath(std::move(zPath)), _nNow(std::time(nullptr)), _file(_zPath, spAccess, _pParked)
{
    std::string zReason;
    _pZip = _file.openArchive(ZIP_CREATE | ZIP_TRUNCATE, zReason);
    if (!_pZip)
        fail(zReason);
}

ZipWriter::~ZipWriter() = default;

void ZipWriter::add(const std::string& zName, unsigned nMode, bool bDeflate, Supplier supplier)
{
    _add(zName, nMode, bDeflate, std::make_unique<SuppliedEntry>(*this, nMode, bDeflate, std::move(supplier)));
}

void ZipWriter::copy(const std::string& zName, const SharedPtr<ZipArchive>& spArchive, std::size_t nEntry)
{
    // Bytes that are encrypted, or compressed by another method, would lose what makes them readable as they lie.
    const ZipArchive::Facts facts = spArchive->facts(nEntry);
    if (facts.bPlain && facts.bDeflated)
        return _add(zName, facts.nMode, true, std::make_unique<CopiedEntry>(*this, spArchive, nEntry, facts));

    // A stored entry goes out as it lies, with the checksum that it has, which tells any damage in it as before.
    if (facts.bPlain && facts.nCompressedSize == facts.nSize) {
        const auto supply = [=] { return Content{spArchive->rawReader(nEntry, facts), facts.nSize}; };
        return _add(zName, facts.nMode, false,
                    std::make_unique<SuppliedEntry>(*this, facts.nMode, false, supply, facts.nChecksum));
    }
    add(zName, facts.nMode, true, [=] { return Content{spArchive->reader(nEntry), facts.nSize}; });
}

void ZipWriter::commit()
{
    // libzip frees an archive that it could close.
    const bool bClosed = zip_close(_pZip.get()) == 0;
    if (bClosed)
        std::ignore = _pZip.release();
    _check(bClosed);
    _restoreChecksums();
    _file.commit();
}

void ZipWriter::fail(const std::string& zReason) const
{
    failToSave(_zPath, zReason);
}

void ZipWriter::_add(const std::string& zName, unsigned nMode, bool bDeflated, std::unique_ptr<Entry> pEntry)
{
    // libzip would cut such a name short without a word.
    if (zName.size() > ZIP_UINT16_MAX)
        fail("a part name is too long for a ZIP file");

    Entry& entry = *_entries.emplace_back(std::move(pEntry));
    zip_source_t* pSource = entry.make();
    const zip_int64_t nAdded = zip_file_add(_pZip.get(), zName.c_str(), pSource, ZIP_FL_ENC_GUESS);
    if (nAdded < 0)
        zip_source_free(pSource);
    _check(nAdded >= 0);

    const auto nEntry = static_cast<zip_uint64_t>(nAdded);
    entry.number(nEntry);
    if (!bDeflated)
        _check(zip_set_file_compression(_pZip.get(), nEntry, ZIP_CM_STORE, 0) == 0);
    if (const std::uint32_t nField = htole32(nMode); nMode != modeField::impliedMode(bDeflated))
        _check(zip_file_extra_field_set(_pZip.get(), nEntry, modeField::knId, ZIP_EXTRA_FIELD_NEW,
                                        reinterpret_cast<const zip_uint8_t*>(&nField), modeField::knLength,
                                        ZIP_FL_CENTRAL) == 0);
}

void ZipWriter::_check(bool bSucceeded)
{
    ZipSource::rethrow(_pParked);
    if (!bSucceeded)
        fail(zip_strerror(_pZip.get()));
}

// libzip checksums a stored entry anew, so the checksum of each that keeps its own goes back into its two headers.
void ZipWriter::_restoreChecksums()
{
    using namespace zipFields;
    if (_kept.empty())
        return;
    std::ranges::sort(_kept, {}, &Kept::nIndex);

    const std::size_t nTailSize = knEnd64LocatorSize + knEndSize;
    const zip_uint64_t nTailStart = _file.size() - std::min<zip_uint64_t>(_file.size(), nTailSize);
    const std::string zTail = _file.readAt(nTailStart, nTailSize);
    const std::string_view zEnd = std::string_view(zTail).substr(zTail.size() - std::min(zTail.size(), knEndSize));
    if (zEnd.size() < knEndSize || !zEnd.starts_with(kzEndSignature))
        fail("the new file has no directory");
    std::uint64_t nDirectorySize = field(zEnd, 12, 4);
    std::uint64_t nDirectoryStart = field(zEnd, 16, 4);
    if (zTail.size() == nTailSize && zTail.starts_with(kzEnd64LocatorSignature)) {
        const std::string zEnd64 = _file.readAt(field(zTail, 8, 8), knEnd64Size);
        if (zEnd64.size() < knEnd64Size)
            fail("the new file has no directory");
        nDirectorySize = field(zEnd64, 40, 8);
        nDirectoryStart = field(zEnd64, 48, 8);
    }

    const std::string zDirectory = _file.readAt(nDirectoryStart, nDirectorySize);
    std::size_t nAt = 0;
    for (zip_uint64_t nEntry = 0; const Kept& kept : _kept) {
        for (;; ++nEntry) {
            if (zDirectory.size() - nAt < knCentralSize ||
                !std::string_view(zDirectory).substr(nAt).starts_with(kzCentralSignature))
                fail("the new file's directory is cut short");
            const std::size_t nNameLength = field(zDirectory, nAt + 28, 2);
            const std::size_t nExtraLength = field(zDirectory, nAt + 30, 2);
            const std::size_t nRecord = nAt;
            nAt += knCentralSize + nNameLength + nExtraLength + field(zDirectory, nAt + 32, 2);
            if (nEntry < kept.nIndex)
                continue;

            std::uint64_t nSize = field(zDirectory, nRecord + 24, 4);
            std::uint64_t nCompressedSize = field(zDirectory, nRecord + 20, 4);
            std::uint64_t nOffset = field(zDirectory, nRecord + 42, 4);
            const std::string_view zExtra =
                std::string_view(zDirectory).substr(nRecord + knCentralSize + nNameLength, nExtraLength);
            if (!widen(zExtra, {&nSize, &nCompressedSize, &nOffset}, false))
                fail("the new file's directory lacks a ZIP64 field");
            const std::uint32_t nChecksum = htole32(kept.nChecksum);
            const std::string_view zChecksum(reinterpret_cast<const char*>(&nChecksum), sizeof nChecksum);
            _file.writeAt(nDirectoryStart + nRecord + 16, zChecksum);
            _file.writeAt(nOffset + 14, zChecksum);
            ++nEntry;
            break;
        }
    }
}

} // namespace zel::client
