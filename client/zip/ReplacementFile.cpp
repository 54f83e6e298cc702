#include "zip/ReplacementFile.h"

#include "zip/Failure.h"

#include <veltrix/core/ZELUUID.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zel::client {
namespace {

constexpr std::size_t knPendingLimit = 256 * 1024;

/// Once this many bytes are written, the system is asked to start writing them to the disk, so that the last
/// synchronisation waits for less.
constexpr zip_uint64_t knWriteBehind = 8 << 20;

/// What a system answers for a copy between two files that it cannot make itself.
bool isRefusedCopy(int nError)
{
    return nError == EXDEV || nError == EINVAL || nError == ENOSYS || nError == EOPNOTSUPP || nError == EPERM;
}

/// As many as the system follows in one path.
constexpr int knMostLinks = 40;

/// The name of a replacement while it is written: a dot, a UUID and this.
constexpr std::string_view kzWriting = ".tmp";
/// Its name until it holds its lock.
constexpr std::string_view kzStarting = ".new";
/// How often a save makes its file again when sweeps of other saves take it before it holds its lock.
constexpr int knMostStarts = 8;

/// Both names of a replacement; they are equally long.
bool isReplacementName(std::string_view zName)
{
    constexpr std::size_t knUUID = 36;
    static_assert(kzWriting.size() == kzStarting.size());
    return zName.size() == 1 + knUUID + kzWriting.size() && zName.front() == '.' &&
           (zName.ends_with(kzWriting) || zName.ends_with(kzStarting)) &&
           std::all_of(zName.begin() + 1, zName.end() - kzWriting.size(),
                       [](char c) { return c == '-' || std::isxdigit(static_cast<unsigned char>(c)); });
}

/// Removes the replacements that saves which were killed left in the directory. Each writer holds a lock on its own
/// while it lives, which it took before the file had its writing name, so only the files of writers that are gone are
/// taken, and a starting file that a sweep takes before its writer locks it is made again. Links are never followed.
void sweepReplacements(int nDirectory)
{
    const int nListed = ::openat(nDirectory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* pListing = nListed >= 0 ? ::fdopendir(nListed) : nullptr;
    if (!pListing) {
        if (nListed >= 0)
            ::close(nListed);
        return;
    }
    while (const dirent* pEntry = ::readdir(pListing)) {
        if (!isReplacementName(pEntry->d_name))
            continue;
        const core::io::Descriptor left(
            ::openat(nDirectory, pEntry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat status {};
        if (left.isOpen() && ::fstat(left.get(), &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_uid == ::geteuid() && ::flock(left.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(nDirectory, pEntry->d_name, 0);
    }
    ::closedir(pListing);
}

} // namespace

ReplacementFile::ReplacementFile(const std::string& zPath, SharedPtr<FileAccess> spAccess, std::exception_ptr& pParked)
    : ZipSource(ZIP_SOURCE_SUPPORTS_WRITABLE, pParked), _spAccess(std::move(spAccess)), _zPath(resolvedPath(zPath))
{}

ReplacementFile::~ReplacementFile()
{
    if (!_zTemporaryPath.empty())
        ::unlink(_zTemporaryPath.c_str());
}

void ReplacementFile::commit()
{
    if (_pPlaceholder)
        failToSave(_zPath, "an entry's bytes were not written where they belong");
    _flush();
    _check(_spAccess->sync(_file.get()) == 0);
    _check(_spAccess->rename(_zTemporaryPath.c_str(), _zPath.c_str()) == 0);
    _zTemporaryPath.clear();

    // Some file systems cannot synchronise a directory.
    if (_spAccess->sync(_directory.get()) != 0 && errno != EINVAL)
        failToSave(_zPath, systemError() + "; the new file is in place, but a power cut may bring back the old one");
}

std::string ReplacementFile::readAt(zip_uint64_t nOffset, std::size_t nBytes)
{
    _flush();
    std::string zBytes(std::min<zip_uint64_t>(nBytes, _nSize - std::min(nOffset, _nSize)), '\0');
    for (std::size_t nDone = 0; nDone < zBytes.size();) {
        const std::int64_t nRead = _spAccess->read(_file.get(), zBytes.data() + nDone, zBytes.size() - nDone,
                                                   static_cast<std::int64_t>(nOffset + nDone));
        _check(nRead > 0);
        nDone += static_cast<std::size_t>(nRead);
    }
    return zBytes;
}

void ReplacementFile::writeAt(zip_uint64_t nOffset, std::string_view zBytes)
{
    _nPosition = nOffset;
    _write(zBytes.data(), zBytes.size());
}

zip_int64_t ReplacementFile::_execute(zip_source_cmd_t eCommand, void* pData, zip_uint64_t nLength)
{
    switch (eCommand) {
    case ZIP_SOURCE_BEGIN_WRITE:
        _create();
        return 0;
    case ZIP_SOURCE_WRITE:
        _write(static_cast<const char*>(pData), nLength);
        return static_cast<zip_int64_t>(nLength);
    case ZIP_SOURCE_SEEK_WRITE:
        return _seek(_nPosition, _nSize, pData, nLength);
    case ZIP_SOURCE_TELL_WRITE:
        return static_cast<zip_int64_t>(_nPosition);
    default:
        return 0;
    }
}

void ReplacementFile::_create()
{
    struct stat old {};
    const bool bReplaces = ::stat(_zPath.c_str(), &old) == 0;
    _check(bReplaces ? ::access(_zPath.c_str(), W_OK) == 0 : errno == ENOENT);
    if (bReplaces && !S_ISREG(old.st_mode))
        failToSave(_zPath, "not a regular file");

    const std::filesystem::path directory = std::filesystem::path(_zPath).parent_path();
    _directory = core::io::Descriptor(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    _check(_directory.isOpen());

    // Locked before it takes its writing name, and held so until it is closed. Where the file system has no locks, no
    // sweep can take it either.
    for (int nTry = 0; _zTemporaryPath.empty(); ++nTry) {
        const std::string zName = '.' + core::ZELUUID().uuid();
        const std::string zStartingPath = directory / (zName + std::string(kzStarting));
        const std::string zTemporaryPath = directory / (zName + std::string(kzWriting));
        _file = core::io::Descriptor(
            ::open(zStartingPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, bReplaces ? 0600 : 0666));
        _check(_file.isOpen());
        std::ignore = ::flock(_file.get(), LOCK_EX);
        if (::rename(zStartingPath.c_str(), zTemporaryPath.c_str()) == 0) {
            _zTemporaryPath = zTemporaryPath;
        } else if (errno != ENOENT || nTry == knMostStarts) {
            const int nError = errno;
            ::unlink(zStartingPath.c_str());
            errno = nError;
            _check(false);
        }
    }
    sweepReplacements(_directory.get());

    if (bReplaces) {
        // Only a privileged process may keep the owner, and not every file system has permissions.
        if (::fchown(_file.get(), old.st_uid, old.st_gid) != 0)
            std::ignore = ::fchown(_file.get(), static_cast<uid_t>(-1), old.st_gid);
        ::fchmod(_file.get(), old.st_mode & ACCESSPERMS);
    }
}

void ReplacementFile::expectCopy(const void* pPlaceholder, std::size_t nBytes, const InputFile& from,
                                 zip_uint64_t nFromOffset, std::function<void()> cutShort)
{
    if (_pPlaceholder)
        failToSave(_zPath, "an entry's bytes were not written where they belong");
    _pPlaceholder = pPlaceholder;
    _expectedCopy = {&from, nFromOffset, 0, nBytes, std::move(cutShort)};
}

void ReplacementFile::_write(const char* pBytes, std::size_t nBytes)
{
    if (_pPlaceholder) {
        if (pBytes != _pPlaceholder || nBytes != _expectedCopy.nBytes)
            failToSave(_zPath, "an entry's bytes were not written where they belong");
        _pPlaceholder = nullptr;
        _flushBytes();
        Copy& pending = _pendingCopy;
        const bool bFollows = pending.nBytes > 0 && pending.pFrom == _expectedCopy.pFrom &&
                              pending.nFrom + pending.nBytes == _expectedCopy.nFrom &&
                              pending.nTo + pending.nBytes == _nPosition;
        if (bFollows) {
            pending.nBytes += nBytes;
        } else {
            _flushCopy();
            pending = std::move(_expectedCopy);
            pending.nTo = _nPosition;
        }
        _nPosition += nBytes;
        _nSize = std::max(_nSize, _nPosition);
        return;
    }

    _flushCopy();
    if (_nPosition < _nPendingStart || _nPosition > _nPendingStart + _zPending.size() ||
        _zPending.size() >= knPendingLimit) {
        _flushBytes();
        _nPendingStart = _nPosition;
    }
    _zPending.replace(_nPosition - _nPendingStart, nBytes, pBytes, nBytes);
    _nPosition += nBytes;
    _nSize = std::max(_nSize, _nPosition);
}

void ReplacementFile::_flush()
{
    _flushCopy();
    _flushBytes();
}

void ReplacementFile::_flushBytes()
{
    _writeOut(_nPendingStart, _zPending);
    _zPending.clear();
}

void ReplacementFile::_writeOut(zip_uint64_t nOffset, std::string_view zBytes)
{
    for (std::size_t nDone = 0; nDone < zBytes.size();) {
        const std::int64_t nWritten = _spAccess->write(_file.get(), zBytes.data() + nDone, zBytes.size() - nDone,
                                                       static_cast<std::int64_t>(nOffset + nDone));
        _check(nWritten > 0);
        nDone += static_cast<std::size_t>(nWritten);
    }
    _writeBehind(nOffset + zBytes.size());
}

void ReplacementFile::_writeBehind(zip_uint64_t nWrittenTo)
{
    // Only a hint: a system that ignores it leaves all to the synchronisation.
    if (nWrittenTo < _nWrittenBehind + knWriteBehind)
        return;
    std::ignore = ::sync_file_range(_file.get(), static_cast<off_t>(_nWrittenBehind),
                                    static_cast<off_t>(nWrittenTo - _nWrittenBehind), SYNC_FILE_RANGE_WRITE);
    _nWrittenBehind = nWrittenTo;
}

void ReplacementFile::_flushCopy()
{
    const Copy pending = std::exchange(_pendingCopy, {});
    for (zip_uint64_t nDone = 0; nDone < pending.nBytes;) {
        if (_bCopiesThrough) {
            _copyThrough(pending, nDone);
            break;
        }
        const std::int64_t nCopied = _spAccess->copy(
            pending.pFrom->descriptor(), static_cast<std::int64_t>(pending.nFrom + nDone), _file.get(),
            static_cast<std::int64_t>(pending.nTo + nDone), std::min(pending.nBytes - nDone, knWriteBehind));
        // A refusal may come after some pieces went across; the rest goes through this process.
        if (nCopied < 0 && isRefusedCopy(errno)) {
            _bCopiesThrough = true;
            continue;
        }
        _check(nCopied >= 0);
        if (nCopied == 0)
            pending.cutShort();
        nDone += static_cast<zip_uint64_t>(nCopied);
        _writeBehind(pending.nTo + nDone);
    }
}

void ReplacementFile::_copyThrough(const Copy& pending, zip_uint64_t nDone)
{
    while (nDone < pending.nBytes) {
        const std::string zBytes = pending.pFrom->readAt(
            pending.nFrom + nDone, std::min<zip_uint64_t>(knPendingLimit, pending.nBytes - nDone));
        if (zBytes.empty())
            pending.cutShort();
        _writeOut(pending.nTo + nDone, zBytes);
        nDone += zBytes.size();
    }
}

void ReplacementFile::_check(bool bSucceeded) const
{
    if (!bSucceeded)
        failToSave(_zPath, systemError());
}

std::string resolvedPath(const std::string& zPath)
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(zPath, error);

    // A dangling link stands for the file that it names, which a save then makes.
    struct stat status {};
    for (int nLinks = 0; !error && nLinks < knMostLinks && ::lstat(path.c_str(), &status) == 0 &&
                         S_ISLNK(status.st_mode) && ::stat(path.c_str(), &status) != 0 && errno == ENOENT;
         ++nLinks)
        path = path.parent_path() / std::filesystem::read_symlink(path, error);

    const std::filesystem::path resolved = weakly_canonical(path, error);
    return error ? zPath : resolved.string();
}

} // namespace zel::client
