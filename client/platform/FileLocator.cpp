/*
 * Keeps a file's path in absolute form, so that a later change of working directory does not
 * matter, and describes the file's present state as a string.
 */
#include <zel/client/FileLocator.h>

#include <filesystem>

#include <sys/stat.h>

namespace zel::client {

FileLocator::FileLocator(const std::string& zPath) : _zPath(zPath)
{
    // With an error code `absolute` reports failure without throwing, and the path then stays as
    // given.
    std::error_code error;
    if (const std::filesystem::path path = std::filesystem::absolute(zPath, error); !error)
        _zPath = path;
}

WideString FileLocator::fingerprint() const
{
    struct stat status;
    if (::stat(_zPath.c_str(), &status) != 0)
        return u"missing";

    const auto text = [](const timespec& time) {
        return std::to_string(time.tv_sec) + '+' + std::to_string(time.tv_nsec);
    };
    // The change time also reveals an edit that kept the size and set the modification time back.
    return std::to_string(status.st_dev) + ':' + std::to_string(status.st_ino) + ':' + std::to_string(status.st_size) +
           ':' + text(status.st_mtim) + ':' + text(status.st_ctim);
}

} // namespace zel::client
