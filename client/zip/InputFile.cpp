/*
 * Serves one open file in two ways. libzip's commands arrive at `_execute` and read sequentially
 * from `_nPosition`, through a small window that saves system calls. The `readAt` methods take
 * their own offset and touch neither position nor window, so they can run beside libzip. Failures
 * in `readAt` throw, while those in libzip's reads are caught and parked.
 */
#include "zip/InputFile.h"

#include "zip/Failure.h"

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

namespace zel::client {

// Without O_NONBLOCK, opening a pipe would wait for its other end.
InputFile::InputFile(std::string zPath, SharedPtr<FileAccess> spAccess, std::exception_ptr& pParked)
    : ZipSource(ZIP_SOURCE_SUPPORTS_SEEKABLE, pParked),
      _zPath(std::move(zPath)),
      _spAccess(std::move(spAccess)),
      _file(::open(_zPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
{
    struct stat status {};
    if (!_file.isOpen() || ::fstat(_file.get(), &status) != 0)
        failToRead(_zPath, systemError());
    if (!S_ISREG(status.st_mode))
        failToRead(_zPath, "not a regular file");
    _nSize = static_cast<zip_uint64_t>(status.st_size);
}

zip_int64_t InputFile::_execute(zip_source_cmd_t eCommand, void* pData, zip_uint64_t nLength)
{
    switch (eCommand) {
    case ZIP_SOURCE_READ:
        return static_cast<zip_int64_t>(_read(pData, nLength));
    case ZIP_SOURCE_SEEK:
        return _seek(_nPosition, _nSize, pData, nLength);
    case ZIP_SOURCE_TELL:
        return static_cast<zip_int64_t>(_nPosition);
    case ZIP_SOURCE_STAT:
        static_cast<zip_stat_t*>(pData)->size = _nSize;
        static_cast<zip_stat_t*>(pData)->valid |= ZIP_STAT_SIZE;
        return 0;
    default:
        return 0;
    }
}

std::string InputFile::readAt(zip_uint64_t nOffset, std::size_t nBytes) const
{
    // Clamped to the file's size before allocating: in a file of 100 bytes, 20 bytes at 90 give
    // 10, and at 150 the inner `min` yields 100, so nothing is left and the subtraction cannot
    // wrap.
    std::string zBytes(std::min<zip_uint64_t>(nBytes, _nSize - std::min(nOffset, _nSize)), '\0');
    // Cuts the string if the file has become shorter since its size was taken.
    zBytes.resize(_readAt(nOffset, zBytes.data(), zBytes.size(), nullptr));
    return zBytes;
}

std::size_t InputFile::readAt(zip_uint64_t nOffset, void* pBuffer, std::size_t nBytes, const Message& operation) const
{
    return _readAt(nOffset, pBuffer, nBytes, &operation);
}

std::size_t InputFile::_readAt(zip_uint64_t nOffset, void* pBuffer, std::size_t nBytes, const Message* pOperation) const
{
    std::size_t nDone = 0;
    // One read may return less than asked, so only a result of 0 counts as the end of the file.
    while (nDone < nBytes) {
        const std::int64_t nRead = _spAccess->read(_file.get(), static_cast<char*>(pBuffer) + nDone, nBytes - nDone,
                                                   static_cast<std::int64_t>(nOffset + nDone));
        if (nRead < 0 && pOperation)
            failToRead(*pOperation, _zPath, systemError());
        if (nRead < 0)
            failToRead(_zPath, systemError());
        if (nRead == 0)
            break;
        nDone += static_cast<std::size_t>(nRead);
    }
    return nDone;
}

std::size_t InputFile::_read(void* pBuffer, std::size_t nBytes)
{
    // With a window of 4096 bytes from 1000, positions 1000 to 5095 are served from memory. The
    // initial length of 0 makes the first read miss.
    if (_nPosition < _nWindowStart || _nPosition >= _nWindowStart + _nWindowLength) {
        // A request at least as large as the window goes straight to the caller's buffer. The
        // window keeps its old bytes, which still match its start and length.
        if (nBytes >= _window.size()) {
            const std::size_t nRead = _readFile(pBuffer, nBytes);
            _nPosition += nRead;
            return nRead;
        }
        _nWindowStart = _nPosition;
        // At the end of the file or on failure the length becomes 0, so the copy below moves
        // nothing and 0 is returned.
        _nWindowLength = _readFile(_window.data(), _window.size());
    }

    const std::size_t nSkipped = _nPosition - _nWindowStart;
    // May give less than asked when the request runs past the window; the next call refills it.
    const std::size_t nRead = std::min(nBytes, _nWindowLength - nSkipped);
    std::memcpy(pBuffer, _window.data() + nSkipped, nRead);
    _nPosition += nRead;
    return nRead;
}

std::size_t InputFile::_readFile(void* pBuffer, std::size_t nBytes)
{
    try {
        const std::int64_t nRead = _spAccess->read(_file.get(), pBuffer, nBytes, static_cast<std::int64_t>(_nPosition));
        if (nRead < 0 && _pOperation)
            failToRead(*_pOperation, _zPath, systemError());
        if (nRead < 0)
            failToRead(_zPath, systemError());
        return static_cast<std::size_t>(nRead);
    } catch (...) {
        // libzip never reads again from a source that has failed once, but it does get over an early end.
        _park();
        return 0;
    }
}

} // namespace zel::client
