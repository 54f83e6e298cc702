#include <veltrix/core/Noncopyable.h>
#include <veltrix/core/storage/cache/CacheContainer.h>
#include <veltrix/core/string/StringAlgorithm.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrix::platform::core::storage::cache {
namespace {

namespace fs = std::filesystem;

constexpr const char* kzRecordName = "entry";

/// Keeps other threads and programs from renewing an entry. A link is no entry: it could lead anywhere.
class EntryLock : Noncopyable {
public:
    explicit EntryLock(const UTF8String& zPath)
        : _nDescriptor(::open(zPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC))
    {
        // On a file system without locks the entry still serves one user at a time.
        while (isEntry() && ::flock(_nDescriptor, LOCK_EX) != 0 && errno == EINTR) {
        }
    }

    ~EntryLock()
    {
        if (isEntry())
            ::close(_nDescriptor);
    }

    bool isEntry() const { return _nDescriptor >= 0; }

private:
    const int _nDescriptor;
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

bool holds(const fs::path& file, const std::string& zBytes)
{
    std::error_code error;
    if (fs::file_size(file, error) != zBytes.size())
        return false;
    std::string zFound(zBytes.size(), '\0');
    return std::ifstream(file, std::ios::binary).read(zFound.data(), std::ssize(zFound)) && zFound == zBytes;
}

/// The record goes first and comes back last, so an entry that is left half done never passes for current.
bool renew(const fs::path& entry, const fs::path& files, const std::string& zRecord)
{
    try {
        fs::remove_all(entry / kzRecordName);
        for (const fs::path& stale : fs::directory_iterator(entry))
            fs::remove_all(stale);
        fs::create_directory(files);
    } catch (const fs::filesystem_error&) {
        return false;
    }

    std::ofstream file(entry / kzRecordName, std::ios::binary);
    return static_cast<bool>(file << zRecord << std::flush);
}

/// A link to a directory does not count.
bool isDirectory(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

} // namespace

CacheContainer::CacheContainer(WideString zLocation, const WideString& zCachePath) : _zLocation(std::move(zLocation))
{
    if (!zCachePath.isEmpty() && !zCachePath.contains(u'\0'))
        _zEntryPath = fs::path(zCachePath.utf8()) / nameFor(_zLocation);
}

CacheContainer::teEntry CacheContainer::createContainerEntry(const WideString& zFingerprint)
{
    if (_zEntryPath.empty() || !isSerializing())
        return eFailed;

    std::error_code error;
    fs::create_directories(fs::path(_zEntryPath).parent_path(), error);
    if (::mkdir(_zEntryPath.c_str(), S_IRWXU) != 0)
        return isDirectory(_zEntryPath) ? eExists : eFailed;
    return updateFingerprint(zFingerprint) ? eUsable : eFailed;
}

bool CacheContainer::updateFingerprint(const WideString& zFingerprint)
{
    const EntryLock lock(_zEntryPath);
    if (!isSerializing() || !lock.isEntry())
        return false;

    // Named after the fingerprint, so that whoever still works on an earlier package cannot add to them.
    const fs::path entry = _zEntryPath;
    const fs::path files = entry / nameFor(zFingerprint);
    const std::string zRecord = recordOf(_zLocation, zFingerprint);
    const bool bCurrent = (holds(entry / kzRecordName, zRecord) && isDirectory(files)) || renew(entry, files, zRecord);
    _zDirectory = bCurrent ? WideString(files.native()) : WideString();
    return bCurrent;
}

} // namespace veltrix::platform::core::storage::cache
