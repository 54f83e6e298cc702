/*
 * Reads and writes regular files through descriptors, at positions it keeps itself and not at the
 * kernel's file offset. FileDataStream holds the descriptor, the size and separate read and write
 * positions, where -1 marks a position that is lost until a seek from the start or end. The read
 * stream clamps its seeks to the file, and the writer gathers small writes into larger ones.
 * openWithoutLinks yields a descriptor for a path on which no step is a symbolic link.
 */
#include <veltrix/core/io/FileStreams.h>
#include <veltrix/core/reporting/Contract.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrix::platform::core::io {
namespace {

constexpr Message kReadFailed{"Failed to read the file ", "veltrix::platform::core::io::FileDataStream::read",
                              "src/core/io/FileStreams", 1};

constexpr std::size_t knGatheredBytes = 32768;

/// Repeats a `pread` or `pwrite` until all is moved or no more will go, and answers the bytes moved.
template <class Call, class Byte>
std::size_t transfer(Call call, int nDescriptor, Byte* pBytes, std::size_t nBytes, std::int64_t nPosition)
{
    std::size_t nTotal = 0;
    while (nTotal < nBytes) {
        // An interrupted call is repeated from where it stopped; any other error ends the loop
        // with the count so far.
        const ssize_t nMoved = call(nDescriptor, pBytes + nTotal, nBytes - nTotal, nPosition + nTotal);
        if (nMoved > 0)
            nTotal += nMoved;
        else if (nMoved == 0 || errno != EINTR)
            break;
    }
    return nTotal;
}

} // namespace

UnnamedFile openWithoutLinks(const UTF8String& zPath)
{
    // Only absolute paths are taken, and a NUL inside one would cut it short for the system calls.
    if (zPath.empty() || zPath.front() != '/' || zPath.find('\0') != UTF8String::npos)
        return {-1};
    // With O_PATH a directory on the way need not be readable, only searchable.
    int nDirectory = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    std::size_t nStart = 1;
    // For "/a/b/c" this opens a and then b, each relative to the one before, and leaves nStart at
    // c. An empty step, as in "/a//c", ends the walk with -1.
    for (std::size_t nEnd; nDirectory >= 0 && (nEnd = zPath.find('/', nStart)) != UTF8String::npos; nStart = nEnd + 1) {
        const UTF8String zStep = zPath.substr(nStart, nEnd - nStart);
        const int nNext =
            zStep.empty() ? -1 : ::openat(nDirectory, zStep.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(nDirectory);
        nDirectory = nNext;
    }
    if (nDirectory < 0)
        return {-1};
    // Looked at first, because merely opening a device can have effects.
    const char* zName = zPath.c_str() + nStart;
    struct stat status;
    // The name may come to mean something else after the look, so the open again refuses a link,
    // and O_NONBLOCK keeps a FIFO from holding it up.
    const int nFile = ::fstatat(nDirectory, zName, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode)
                          ? ::openat(nDirectory, zName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
                          : -1;
    ::close(nDirectory);
    return {nFile};
}

FileDataStream::~FileDataStream()
{
    FileDataStream::closeStream();
    // Still held only when the stream was never opened, since openStream moves it into
    // _nDescriptor.
    if (_nUnnamed >= 0)
        ::close(_nUnnamed);
}

bool FileDataStream::openStream()
{
    if (_nDescriptor >= 0)
        return true;

    // The unnamed descriptor serves one opening; after a close, the next one goes by the path.
    _nDescriptor = _nUnnamed >= 0 ? std::exchange(_nUnnamed, -1) : _openNamed();
    struct stat status;
    // Checks the file actually opened, which may not be the one the name stood for a moment
    // earlier.
    if (_nDescriptor < 0 || ::fstat(_nDescriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        closeStream();
        return false;
    }
    _nSize = status.st_size;
    _nReadPosition = _nWritePosition = 0;
    return true;
}

int FileDataStream::_openNamed() const
{
    // Looked at first, because merely opening a device can have effects.
    struct stat status;
    if (_zPath.empty() || _zPath.find('\0') != UTF8String::npos || ::stat(_zPath.c_str(), &status) != 0 ||
        !S_ISREG(status.st_mode))
        return -1;
    return ::open(_zPath.c_str(), (_eAccess == eReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK);
}

bool FileDataStream::closeStream()
{
    _nReadPosition = _nWritePosition = -1;
    return _nDescriptor >= 0 && ::close(std::exchange(_nDescriptor, -1)) == 0;
}

bool FileDataStream::truncate()
{
    return hasRoom() && resize(_nWritePosition);
}

bool FileDataStream::resize(std::int64_t nSize)
{
    // An unchanged size needs no system call.
    if (nSize != _nSize && ::ftruncate(_nDescriptor, nSize) != 0)
        return false;
    _nSize = nSize;
    return true;
}

std::size_t FileDataStream::read(void* pBuffer, std::size_t nBytes)
{
    if (!hasMore())
        return 0;
    nBytes = std::min<std::size_t>(nBytes, _nSize - _nReadPosition);
    // The request was cut to the known size, so fewer bytes mean a failure and not the end of the
    // file.
    if (transfer(::pread, _nDescriptor, static_cast<char*>(pBuffer), nBytes, _nReadPosition) != nBytes) {
        _nReadPosition = -1;
        raise<IOException>(kReadFailed, _zPath);
    }
    _nReadPosition += nBytes;
    return nBytes;
}

bool FileDataStream::readAll(void* pBuffer, std::size_t nBytes)
{
    // Refuses before reading when too little is left, so the position stays where it was.
    const std::size_t nLeft = hasMore() ? _nSize - _nReadPosition : 0;
    return nBytes <= nLeft && read(pBuffer, nBytes) == nBytes;
}

std::size_t FileDataStream::write(const void* pBuffer, std::size_t nBytes)
{
    if (!hasRoom())
        return 0;
    const std::size_t nWritten =
        transfer(::pwrite, _nDescriptor, static_cast<const char*>(pBuffer), nBytes, _nWritePosition);
    if (nWritten > 0)
        _nSize = std::max<std::int64_t>(_nSize, _nWritePosition + nWritten);
    // After a short write the size counts the bytes that arrived, but the position is given up.
    _nWritePosition = nWritten == nBytes ? _nWritePosition + static_cast<std::int64_t>(nWritten) : -1;
    return nWritten;
}

std::int64_t FileDataStream::seekRead(std::int64_t nOffset, teOrigin eOrigin)
{
    return _move(_nReadPosition, nOffset, eOrigin);
}

std::int64_t FileDataStream::seekWrite(std::int64_t nOffset, teOrigin eOrigin)
{
    return _move(_nWritePosition, nOffset, eOrigin);
}

std::int64_t FileDataStream::_move(std::int64_t& nPosition, std::int64_t nOffset, teOrigin eOrigin) const
{
    // A relative seek has no base once the position is lost. Otherwise a target before the start
    // gives -1, while one past the end is kept.
    const bool bLost = _nDescriptor < 0 || (nPosition < 0 && eOrigin == eFromCurrent);
    return nPosition = bLost ? -1 : std::max<std::int64_t>(-1, seekTarget(nOffset, eOrigin, nPosition, _nSize));
}

std::int64_t FileDataReadStream::seek(std::int64_t nOffset, teOrigin eOrigin)
{
    // The first seek finds the target and the second sets it within the file: in an open file of
    // 100 bytes, 150 becomes 100 and -1 becomes 0.
    return _file.seekRead(std::clamp<std::int64_t>(_file.seekRead(nOffset, eOrigin), 0, _file.size()), eFromStart);
}

bool FileDataWriter::open()
{
    // The first opening empties the file; opening again while open keeps what was written.
    if (!_bOpen)
        _bOpen = _bWhole = _file.openStream() && _file.resize(0);
    return _bOpen;
}

bool FileDataWriter::close()
{
    if (std::exchange(_bOpen, false)) {
        // Kept apart from the line below so that the file is closed even when the flush fails. A
        // repeated close returns the same result.
        const bool bFlushed = _flush();
        _bWhole = _file.closeStream() && bFlushed;
    }
    return _bWhole;
}

std::size_t FileDataWriter::write(const void* pBuffer, std::size_t nBytes)
{
    // Gathered bytes go out first, which keeps the order: with 30000 pending, a write of 4000
    // flushes those and is then held itself.
    if (!hasRoom() || (_zPending.size() + nBytes > knGatheredBytes && !_flush()))
        return 0;
    // Nothing is pending at this point, because any gathered byte would have pushed the sum over
    // the limit.
    if (nBytes >= knGatheredBytes)
        return _file.write(pBuffer, nBytes);
    _zPending.append(static_cast<const char*>(pBuffer), nBytes);
    return nBytes;
}

bool FileDataWriter::_flush()
{
    _file.write(_zPending.data(), _zPending.size());
    _zPending.clear();
    // A short write loses the write position, so hasRoom is asked instead of comparing counts.
    return _file.hasRoom();
}

} // namespace veltrix::platform::core::io
