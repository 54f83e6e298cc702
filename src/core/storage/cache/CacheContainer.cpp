#include "core/io/Directory.h"

#include <veltrix/core/Noncopyable.h>
#include <veltrix/core/storage/cache/CacheContainer.h>
#include <veltrix/core/string/StringAlgorithm.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrix::platform::core::storage::cache {
namespace {

namespace fs = std::filesystem;
namespace directory = io::directory;
using io::Descriptor;

constexpr const char* kzRecordName = "entry";

/// Keeps other threads and programs from renewing an entry while it is held.
class EntryLock : Noncopyable {
public:
    explicit EntryLock(int nEntry) : _nEntry(nEntry)
    {
        // On a file system without locks the entry still serves one user at a time.
        while (::flock(_nEntry, LOCK_EX) != 0 && errno == EINTR) {
        }
    }

    ~EntryLock() { ::flock(_nEntry, LOCK_UN); }

private:
    const int _nEntry;
};

/// 64-bit FNV-1a. Texts that collide only take turns, since the entry's record holds them in full.
std::string nameFor(const WideString& zText)
{
    std::uint64_t nHash = 0xCBF29CE484222325;
    for (const unsigned char nByte : zText.utf8())
        nHash = (nHash ^ nByte) * 0x100000001B3;

    std::string zName(16, '0');
    for (auto digit = zName.rbegin(); digit != zName.rend(); ++digit, nHash >>= 4)
        *digit = "0123456789abcdef"[nHash & 0xF];
    return zName;
}

std::string recordOf(const WideString& zLocation, const WideString& zFingerprint)
{
    const auto line = [](const WideString& zText) {
        return string::StringAlgorithm::PercentEncode(zText.utf8(), "/: ") + '\n';
    };
    return line(zLocation) + line(zFingerprint);
}

/// Whether the entry's record is a file that holds these bytes. Not opened for long enough to wait on a pipe.
bool holds(int nEntry, const std::string& zBytes)
{
    const Descriptor record(::openat(nEntry, kzRecordName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status;
    if (!record.isOpen() || ::fstat(record.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size != std::ssize(zBytes))
        return false;
    std::string zFound(zBytes.size(), '\0');
    return ::pread(record.get(), zFound.data(), zFound.size(), 0) == std::ssize(zFound) && zFound == zBytes;
}

/// A link to a directory does not count.
bool isDirectory(int nEntry, const std::string& zName)
{
    struct stat status;
    return ::fstatat(nEntry, zName.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
}

bool writeAll(int nDescriptor, std::string_view zBytes)
{
    while (!zBytes.empty()) {
        const ssize_t nWritten = ::write(nDescriptor, zBytes.data(), zBytes.size());
        if (nWritten < 0 && errno != EINTR)
            return false;
        zBytes.remove_prefix(std::max<ssize_t>(nWritten, 0));
    }
    return true;
}

/// The record goes first and comes back last, so an entry that is left half done never passes for current.
bool renew(int nEntry, const std::string& zFiles, const std::string& zRecord)
{
    if (!directory::remove(nEntry, kzRecordName) || !directory::empty(nEntry) ||
        ::mkdirat(nEntry, zFiles.c_str(), S_IRWXU) != 0)
        return false;

    const Descriptor record(
        ::openat(nEntry, kzRecordName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    return record.isOpen() && writeAll(record.get(), zRecord);
}

/// A path that leads into the directory that the descriptor holds, whatever took its name since; its name where the
/// system offers no such path.
std::string pathThrough(int nDirectory, const std::string& zNamed)
{
    const std::string zThrough = "/proc/self/fd/" + std::to_string(nDirectory);
    struct stat through;
    struct stat held;
    const bool bLeadsThere = ::stat(zThrough.c_str(), &through) == 0 && ::fstat(nDirectory, &held) == 0 &&
                             through.st_dev == held.st_dev && through.st_ino == held.st_ino;
    return bLeadsThere ? zThrough : zNamed;
}

} // namespace

CacheContainer::CacheContainer(WideString zLocation, const WideString& zCachePath) : _zLocation(std::move(zLocation))
{
    if (!zCachePath.isEmpty() && !zCachePath.contains(u'\0')) {
        _zCachePath = zCachePath.utf8();
        _zEntryName = nameFor(_zLocation);
    }
}

CacheContainer::~CacheContainer()
{
    if (_nEntry >= 0)
        ::close(_nEntry);
}

CacheContainer::teEntry CacheContainer::createContainerEntry(const WideString& zFingerprint)
{
    if (_zEntryName.empty() || !isSerializing())
        return eFailed;

    std::error_code error;
    fs::create_directories(_zCachePath.c_str(), error);
    const Descriptor cache(::open(_zCachePath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const bool bMade = cache.isOpen() && ::mkdirat(cache.get(), _zEntryName.c_str(), S_IRWXU) == 0;
    if (!_adoptEntry())
        return eFailed;
    return !bMade ? eExists : updateFingerprint(zFingerprint) ? eUsable : eFailed;
}

bool CacheContainer::updateFingerprint(const WideString& zFingerprint)
{
    if (!_adoptEntry())
        return false;
    const EntryLock lock(_nEntry);
    if (!isSerializing())
        return false;

    // Named after the fingerprint, so that whoever still works on an earlier package cannot add to them.
    const std::string zFiles = nameFor(zFingerprint);
    const std::string zRecord = recordOf(_zLocation, zFingerprint);
    const bool bCurrent = (holds(_nEntry, zRecord) && isDirectory(_nEntry, zFiles)) || renew(_nEntry, zFiles, zRecord);
    const std::string zEntry = pathThrough(_nEntry, (fs::path(_zCachePath) / _zEntryName).native());
    _zDirectory = bCurrent ? WideString(zEntry + '/' + zFiles) : WideString();
    return bCurrent;
}

bool CacheContainer::_adoptEntry()
{
    if (_nEntry >= 0 || _zEntryName.empty())
        return _nEntry >= 0;

    const Descriptor cache(::open(_zCachePath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    Descriptor entry = cache.isOpen() ? directory::open(cache.get(), _zEntryName.c_str()) : Descriptor();
    // Whoever else may enter the entry could change the files that the client takes back.
    if (!entry.isOpen() || !directory::isPrivate(entry.get()))
        return false;
    _nEntry = entry.get();
    entry.release();
    return true;
}

} // namespace veltrix::platform::core::storage::cache
