/*
 * Opens, checks, lists and clears directories relative to an open descriptor. To clear a tree,
 * remove and empty call each other: remove opens an inner directory, empty removes each name in
 * it, and then the directory itself goes.
 */
#include "core/io/Directory.h"

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace veltrix::platform::core::io::directory {

Descriptor open(int nParent, const char* zName)
{
    return Descriptor(::openat(nParent, zName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

bool isPrivate(int nDirectory)
{
    struct stat status;
    return ::fstat(nDirectory, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
           (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

std::vector<std::string> names(int nDirectory)
{
    // A listing of its own, so that the caller's descriptor keeps its place.
    Descriptor listed = open(nDirectory, ".");
    DIR* pListing = listed.isOpen() ? ::fdopendir(listed.get()) : nullptr;
    if (!pListing)
        return {};
    // The listing now owns the descriptor and closedir closes it; keeping it here as well would
    // close it twice.
    listed.release();

    std::vector<std::string> names;
    while (const dirent* pEntry = ::readdir(pListing))
        if (const std::string_view zName = pEntry->d_name; zName != "." && zName != "..")
            names.emplace_back(zName);
    ::closedir(pListing);
    return names;
}

bool remove(int nParent, const char* zName)
{
    if (::unlinkat(nParent, zName, 0) == 0 || errno == ENOENT)
        return true;
    // Unlinking a directory gives EISDIR on Linux and EPERM under POSIX. A file that gives EPERM
    // fails at the open below.
    if (errno != EISDIR && errno != EPERM)
        return false;
    const Descriptor inner = open(nParent, zName);
    return inner.isOpen() && empty(inner.get()) && ::unlinkat(nParent, zName, AT_REMOVEDIR) == 0;
}

bool empty(int nDirectory)
{
    bool bEmpty = true;
    // The names are gathered before anything is removed, and one failure does not stop the rest
    // from being tried.
    for (const std::string& zName : names(nDirectory))
        bEmpty = remove(nDirectory, zName.c_str()) && bEmpty;
    return bEmpty;
}

} // namespace veltrix::platform::core::io::directory
