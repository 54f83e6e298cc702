#include "zip/ZipWriter.h"

#include "zip/Failure.h"
#include "zip/ModeField.h"

#include <veltrix/core/io/FixedBufferDataReadStream.h>
#include <zel/logical/datasource/CompressionReader.h>

#include <optional>

#include <endian.h>
#include <zlib.h>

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
            _nChecksum = ::crc32_z(_nChecksum, static_cast<const Bytef*>(pBuffer), nRead);
        _nCount += nRead;
        return nRead;
    }

    std::uint64_t count() const { return _nCount; }
    std::uint32_t checksum() const { return static_cast<std::uint32_t>(_nChecksum); }

private:
    const SharedPtr<IDataReader> _spReader;
    const bool _bChecksum;
    std::uint64_t _nCount = 0;
    uLong _nChecksum = 0;
};

} // namespace

/// Hands libzip an entry's bytes in the form in which they are stored, so that it compresses nothing itself.
/// It holds readers and buffers only while it is being written.
class ZipWriter::Entry : public ZipSource {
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
    SuppliedEntry(ZipWriter& writer, unsigned nMode, bool bDeflated, Supplier supplier)
        : Entry(writer, bDeflated), _nMode(nMode), _supplier(std::move(supplier))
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
        _pPipeline->spPlain = makeShared<MeteredReader>(std::move(content.spReader), _bDeflated);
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
        return deflating ? ending.read(pBuffer, nBytes) : 0;
    }

    void _end() override { _pPipeline.reset(); }

    const unsigned _nMode;
    const Supplier _supplier;
    std::unique_ptr<Pipeline> _pPipeline;
};

class ZipWriter::CopiedEntry final : public Entry {
public:
    CopiedEntry(ZipWriter& writer, SharedPtr<ZipArchive> spArchive, std::size_t nEntry)
        : Entry(writer, true), _spArchive(std::move(spArchive)), _nEntry(nEntry)
    {}

private:
    // The bytes go out with their stored checksum, which tells any damage in them as it did before.
    void _begin() override
    {
        const ZipArchive::Facts facts = _spArchive->facts(_nEntry);
        _nSize = facts.nSize;
        _nChecksum = facts.nChecksum;
        _pRaw = _spArchive->rawReader(_nEntry);
    }

    std::size_t _read(void* pBuffer, std::size_t nBytes) override { return _pRaw->read(pBuffer, nBytes); }
    void _end() override { _pRaw.reset(); }

    const SharedPtr<ZipArchive> _spArchive;
    const std::size_t _nEntry;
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
    const ZipArchive::Facts facts = spArchive->facts(nEntry);
    if (facts.bDeflated)
        return _add(zName, facts.nMode, true, std::make_unique<CopiedEntry>(*this, spArchive, nEntry));

    const bool bCompressed = facts.nCompressedSize != facts.nSize;
    add(zName, facts.nMode, bCompressed, [=] { return Content{spArchive->reader(nEntry), facts.nSize}; });
}

void ZipWriter::commit()
{
    // libzip frees an archive that it could close.
    const bool bClosed = zip_close(_pZip.get()) == 0;
    if (bClosed)
        std::ignore = _pZip.release();
    _check(bClosed);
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

    zip_source_t* pSource = _entries.emplace_back(std::move(pEntry))->make();
    const zip_int64_t nAdded = zip_file_add(_pZip.get(), zName.c_str(), pSource, ZIP_FL_ENC_GUESS);
    if (nAdded < 0)
        zip_source_free(pSource);
    _check(nAdded >= 0);

    const auto nEntry = static_cast<zip_uint64_t>(nAdded);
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

} // namespace zel::client
