#include "zip/ZipArchive.h"

#include "zip/Failure.h"
#include "zip/ModeField.h"

#include <algorithm>
#include <cstring>

#include <endian.h>

namespace zel::client {

/// One pass over an entry. A seek only notes its target: the next read skips to it, or starts the entry again.
class ZipArchive::Reader final : public IDataReadStream {
public:
    Reader(ZipArchive& archive, std::size_t nEntry, zip_flags_t nFlags, std::uint64_t nSize)
        : _spArchive(&archive), _nEntry(nEntry), _nFlags(nFlags), _nSize(static_cast<std::int64_t>(nSize))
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
        if (nBytes == 0 && (_nSize > 0 || _pFile))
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
    void _catchUp()
    {
        if (!_pFile || _nPulled > _nPosition)
            _openEntry();
        for (char skipped[16384]; _nPulled < _nPosition;)
            _pull(skipped, std::min(sizeof skipped, static_cast<std::size_t>(_nPosition - _nPulled)));
    }

    void _pull(void* pBuffer, std::size_t nBytes)
    {
        for (std::size_t nDone = 0; nDone < nBytes;) {
            const std::size_t nRead = _readEntry(static_cast<char*>(pBuffer) + nDone, nBytes - nDone);
            if (nRead == 0)
                _spArchive->fail(_nEntry, "shorter than the directory says");
            nDone += nRead;
        }
        _nPulled += static_cast<std::int64_t>(nBytes);

        // libzip compares the checksum only when it is asked for more than there is.
        if (char beyond = 0; _nPulled == _nSize && _readEntry(&beyond, 1) != 0)
            _spArchive->fail(_nEntry, "longer than the directory says");
    }

    void _openEntry()
    {
        _closeEntry();
        const Mutex::ScopedLock lock(_spArchive->_mutex);
        _pFile = zip_fopen_index(_spArchive->_pZip.get(), _nEntry, _nFlags);
        _nPulled = 0;
        ZipSource::rethrow(_spArchive->_pParked);
        if (!_pFile)
            _spArchive->fail(_nEntry, zip_strerror(_spArchive->_pZip.get()));
    }

    std::size_t _readEntry(char* pBuffer, std::size_t nBytes)
    {
        const Mutex::ScopedLock lock(_spArchive->_mutex);
        const zip_int64_t nRead = zip_fread(_pFile, pBuffer, nBytes);
        ZipSource::rethrow(_spArchive->_pParked);
        if (nRead < 0)
            _spArchive->fail(_nEntry, zip_file_strerror(_pFile));
        return static_cast<std::size_t>(nRead);
    }

    void _closeEntry()
    {
        const Mutex::ScopedLock lock(_spArchive->_mutex);
        if (_pFile)
            zip_fclose(std::exchange(_pFile, nullptr));
    }

    const SharedPtr<ZipArchive> _spArchive;
    const std::size_t _nEntry;
    const zip_flags_t _nFlags;
    const std::int64_t _nSize;
    zip_file_t* _pFile = nullptr;
    std::int64_t _nPulled = 0;
    std::int64_t _nPosition = 0;
};

ZipArchive::ZipArchive(const std::string& zPath, const SharedPtr<FileAccess>& spAccess)
    : _file(zPath, spAccess, _pParked)
{
    std::string zReason;
    _pZip = _file.openArchive(ZIP_RDONLY, zReason);
    if (!_pZip)
        fail(zReason);
    _nEntries = static_cast<std::size_t>(zip_get_num_entries(_pZip.get(), 0));
}

std::string_view ZipArchive::name(std::size_t nEntry) const
{
    const Mutex::ScopedLock lock(_mutex);
    const char* zName = zip_get_name(_pZip.get(), nEntry, ZIP_FL_ENC_GUESS);
    if (!zName)
        fail(zip_strerror(_pZip.get()));
    return zName;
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
    return {status.size, status.comp_size, status.crc, status.comp_method == ZIP_CM_DEFLATE, nMode};
}

std::unique_ptr<IDataReadStream> ZipArchive::reader(std::size_t nEntry)
{
    return std::make_unique<Reader>(*this, nEntry, 0, facts(nEntry).nSize);
}

std::unique_ptr<IDataReadStream> ZipArchive::rawReader(std::size_t nEntry)
{
    return std::make_unique<Reader>(*this, nEntry, ZIP_FL_COMPRESSED, facts(nEntry).nCompressedSize);
}

void ZipArchive::fail(const std::string& zReason) const
{
    failToRead(_file.path(), zReason);
}

void ZipArchive::fail(std::size_t nEntry, const std::string& zReason) const
{
    fail("entry " + std::string(name(nEntry)) + ": " + zReason);
}

} // namespace zel::client
