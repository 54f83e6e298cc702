#include <veltrix/core/storage/cache/CacheContainer.h>
#include <veltrix/core/string/StringAlgorithm.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace veltrix::platform::core::storage::cache {
namespace {

namespace fs = std::filesystem;

constexpr const char* kzRecordName = "entry";
constexpr const char* kzFilesName = "files";

/// 64-bit FNV-1a. Locations that collide only take turns in one entry, since its record names the location.
std::string entryName(const WideString& zLocation)
{
    std::uint64_t nHash = 0xCBF29CE484222325;
    for (const unsigned char nByte : zLocation.utf8())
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
bool renew(const fs::path& entry, const std::string& zRecord)
{
    std::error_code error;
    for (const char* zName : {kzRecordName, kzFilesName}) {
        fs::remove_all(entry / zName, error);
        if (error)
            return false;
    }
    if (!fs::create_directory(entry / kzFilesName, error))
        return false;

    std::ofstream file(entry / kzRecordName, std::ios::binary);
    return static_cast<bool>(file << zRecord << std::flush);
}

/// A link to a directory does not count: it could lead anywhere.
bool isDirectory(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

} // namespace

CacheContainer::CacheContainer(WideString zLocation, const WideString& zCachePath) : _zLocation(std::move(zLocation))
{
    if (!zCachePath.isEmpty() && !zCachePath.contains(u'\0'))
        _zEntryPath = fs::path(zCachePath.utf8()) / entryName(_zLocation);
}

CacheContainer::teEntry CacheContainer::createContainerEntry(const WideString& zFingerprint)
{
    if (_zEntryPath.empty() || !isSerializing())
        return eFailed;

    std::error_code error;
    if (!fs::create_directories(_zEntryPath, error))
        return isDirectory(_zEntryPath) ? eExists : eFailed;

    fs::permissions(_zEntryPath, fs::perms::owner_all, error);
    return !error && renew(_zEntryPath, recordOf(_zLocation, zFingerprint)) ? eUsable : eFailed;
}

bool CacheContainer::updateFingerprint(const WideString& zFingerprint)
{
    if (!isSerializing() || !isDirectory(_zEntryPath))
        return false;

    const fs::path entry = _zEntryPath;
    const std::string zRecord = recordOf(_zLocation, zFingerprint);
    return (holds(entry / kzRecordName, zRecord) && isDirectory(entry / kzFilesName)) || renew(entry, zRecord);
}

WideString CacheContainer::directory() const
{
    return _zEntryPath.empty() ? WideString() : WideString(_zEntryPath + '/' + kzFilesName);
}

} // namespace veltrix::platform::core::storage::cache
