/*
 * Gives tests directories and process settings that last as long as an object, and reads and
 * writes whole files. Each constructor changes something that its destructor undoes. TMPDIR and
 * the file size limit belong to the whole process, so nested objects must end in the reverse order
 * of their making.
 */
#include "support/ScratchDirectory.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include <sys/resource.h>

namespace zel::test {
namespace {

std::size_t exchangeFileSizeLimit(std::size_t nBytes)
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit changes. The hard one stays, so the former value can be set again later.
    const std::size_t nPrevious = std::exchange(limit.rlim_cur, nBytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    return nPrevious;
}

} // namespace

ScratchDirectory::ScratchDirectory() : _zPath(std::filesystem::temp_directory_path() / "zel-test-XXXXXX")
{
    // mkdtemp replaces the six X in place, so from here on _zPath names the real directory.
    if (!::mkdtemp(_zPath.data()))
        throw std::runtime_error("cannot make " + _zPath);
}

ScratchDirectory::~ScratchDirectory()
{
    std::error_code ignored;
    std::filesystem::remove_all(_zPath, ignored);
}

TemporaryDirectory::TemporaryDirectory()
{
    if (const char* zBefore = std::getenv("TMPDIR"))
        _zBefore = zBefore;
    ::setenv("TMPDIR", path().c_str(), 1);
}

TemporaryDirectory::~TemporaryDirectory()
{
    // This body runs before the base destructor, so TMPDIR stops naming the directory before it is
    // removed.
    if (_zBefore)
        ::setenv("TMPDIR", _zBefore->c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

bool TemporaryDirectory::holds(std::string_view zBytes) const
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path()))
        if (entry.is_regular_file() && readFile(entry.path()).find(zBytes) != std::string::npos)
            return true;
    return false;
}

std::vector<std::string> TemporaryDirectory::names() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path()))
        names.push_back(entry.path().filename());
    return names;
}

std::string readFile(const std::string& zPath)
{
    std::string zBytes(std::filesystem::file_size(zPath), '\0');
    std::ifstream(zPath, std::ios::binary).read(zBytes.data(), std::ssize(zBytes));
    return zBytes;
}

void writeFile(const std::string& zPath, std::string_view zBytes)
{
    std::ofstream(zPath, std::ios::binary).write(zBytes.data(), std::ssize(zBytes));
}

FileSizeLimit::FileSizeLimit(std::size_t nBytes) : _nPrevious(exchangeFileSizeLimit(nBytes))
{
    // By default SIGXFSZ ends the process; when it is ignored, a write past the limit fails with
    // EFBIG instead.
    std::signal(SIGXFSZ, SIG_IGN);
}

FileSizeLimit::~FileSizeLimit()
{
    exchangeFileSizeLimit(_nPrevious);
}

} // namespace zel::test
