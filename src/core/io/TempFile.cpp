#include "core/io/Directory.h"

#include <veltrix/core/io/TempFile.h>
#include <veltrix/core/thread/Mutex.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrix::platform::core::io {
namespace {

using thread::Mutex;

constexpr std::string_view kzFolderPrefix = "zel-";

/// Absolute, because a file is opened again later, perhaps from another working directory. Empty when there is none.
UTF8String temporaryDirectory()
{
    const char* zDirectory = ::secure_getenv("TMPDIR");
    std::error_code failure;
    const auto directory = std::filesystem::absolute(zDirectory && *zDirectory ? zDirectory : P_tmpdir, failure);
    return failure ? UTF8String() : directory.native();
}

/// The process that made a folder of that name, or 0 for a name that is not of a folder of ours: the prefix, the
/// process, a dash and what `mkdtemp` adds.
pid_t makerOf(std::string_view zName)
{
    if (!zName.starts_with(kzFolderPrefix))
        return 0;
    zName.remove_prefix(kzFolderPrefix.size());
    pid_t nProcess = 0;
    const auto [pEnd, error] = std::from_chars(zName.data(), zName.data() + zName.size(), nProcess);
    const std::string_view zRest(pEnd, zName.data() + zName.size() - pEnd);
    const bool bOurs = error == std::errc() && nProcess > 0 && zRest.size() == 7 && zRest[0] == '-' &&
                       std::all_of(zRest.begin() + 1, zRest.end(), [](unsigned char c) { return std::isalnum(c); });
    return bOurs ? nProcess : 0;
}

/// Removes the folders of processes that are gone. A folder is only taken when it is of our naming and a directory of
/// this user that nobody else may enter, when the process it names is gone and when no process, a child that outlived
/// it for one, still holds its lock. Links are never followed.
void sweep(const UTF8String& zTemporary)
{
    const Descriptor temporary(::open(zTemporary.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!temporary.isOpen())
        return;
    for (const std::string& zName : directory::names(temporary.get())) {
        const pid_t nMaker = makerOf(zName);
        if (nMaker == 0 || ::kill(nMaker, 0) == 0 || errno != ESRCH)
            continue;
        const Descriptor folder = directory::open(temporary.get(), zName.c_str());
        if (folder.isOpen() && directory::isPrivate(folder.get()) && ::flock(folder.get(), LOCK_EX | LOCK_NB) == 0 &&
            directory::empty(folder.get()))
            ::unlinkat(temporary.get(), zName.c_str(), AT_REMOVEDIR);
    }
}

/// The folders of this process's named temporary files, one in each temporary directory that it was asked for. A
/// process that holds a folder's lock keeps it from being swept. A child that was forked makes folders of its own, and
/// holds those of its parent while it lives, since it may still use their files.
class ProcessFolders {
public:
    ~ProcessFolders()
    {
        const Mutex::ScopedLock lock(_mutex);
        for (const Folder& folder : _folders)
            if (folder.nMaker == ::getpid())
                ::rmdir(folder.zPath.c_str());
        _folders.clear();
    }

    /// Empty when it cannot be made. A folder that somebody removed is made anew.
    UTF8String in(const UTF8String& zTemporary)
    {
        const Mutex::ScopedLock lock(_mutex);
        std::erase_if(_folders, [](const Folder& folder) {
            struct stat status;
            return ::fstat(folder.held.get(), &status) != 0 || status.st_nlink == 0;
        });
        const auto found = std::find_if(_folders.begin(), _folders.end(), [&](const Folder& folder) {
            return folder.nMaker == ::getpid() && folder.zTemporary == zTemporary;
        });
        if (found != _folders.end())
            return found->zPath;

        UTF8String zPath = zTemporary + '/' + std::string(kzFolderPrefix) + std::to_string(::getpid()) + "-XXXXXX";
        if (zTemporary.empty() || !::mkdtemp(zPath.data()))
            return {};
        Descriptor held(::open(zPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!held.isOpen() || ::flock(held.get(), LOCK_SH) != 0) {
            ::rmdir(zPath.c_str());
            return {};
        }
        _folders.push_back({zTemporary, zPath, std::move(held), ::getpid()});
        sweep(zTemporary);
        return zPath;
    }

private:
    struct Folder {
        UTF8String zTemporary;
        UTF8String zPath;
        Descriptor held;
        pid_t nMaker;
    };

    Mutex _mutex;
    std::vector<Folder> _folders ZEL_GUARDED_BY(_mutex);
};

/// Empty when there is none.
UTF8String processFolder()
{
    static ProcessFolders folders;
    return folders.in(temporaryDirectory());
}

/// Where the file system has no unnamed files, a named one whose name goes at once; a process that is killed in
/// between leaves an empty file in its folder.
int unnamedFile()
{
    const UTF8String zTemporary = temporaryDirectory();
    const int nUnnamed = zTemporary.empty() ? -1 : ::open(zTemporary.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (nUnnamed >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return nUnnamed;

    UTF8String zPath = processFolder();
    if (zPath.empty())
        return -1;
    zPath += "/XXXXXX";
    Descriptor named(::mkostemp(zPath.data(), O_CLOEXEC));
    if (!named.isOpen() || ::unlink(zPath.c_str()) != 0)
        return -1;
    const int nDescriptor = named.get();
    named.release();
    return nDescriptor;
}

} // namespace

std::unique_ptr<TempFile> TempFile::Create(std::int64_t, teContent eContent)
{
    if (eContent == eSecret) {
        const int nUnnamed = unnamedFile();
        return nUnnamed >= 0 ? std::unique_ptr<TempFile>(new TempFile({}, nUnnamed)) : nullptr;
    }

    UTF8String zPath = processFolder();
    if (zPath.empty())
        return nullptr;
    zPath += "/XXXXXX";
    const Descriptor named(::mkostemp(zPath.data(), O_CLOEXEC));
    return named.isOpen() ? std::unique_ptr<TempFile>(new TempFile(std::move(zPath), -1)) : nullptr;
}

TempFile::TempFile(UTF8String zPath, int nUnnamed) : _zPath(std::move(zPath)), _nUnnamed(nUnnamed), _nMaker(::getpid())
{}

TempFile::~TempFile()
{
    if (_nUnnamed >= 0)
        ::close(_nUnnamed);
    else if (_nMaker == ::getpid())
        ::unlink(_zPath.c_str());
}

template <class Stream>
std::unique_ptr<Stream> TempFile::_opened() const
{
    std::unique_ptr<Stream> pStream;
    if (_nUnnamed < 0) {
        pStream = std::make_unique<Stream>(_zPath);
    } else if (const int nOwn = ::fcntl(_nUnnamed, F_DUPFD_CLOEXEC, 0); nOwn >= 0) {
        // A stream of its own, so that it can outlive this object.
        pStream = std::make_unique<Stream>(UnnamedFile{nOwn});
    }
    return pStream && pStream->open() ? std::move(pStream) : nullptr;
}

std::unique_ptr<FileDataReadStream> TempFile::inputStream() const
{
    return _opened<FileDataReadStream>();
}

std::unique_ptr<FileDataWriter> TempFile::outputStream() const
{
    return _opened<FileDataWriter>();
}

std::unique_ptr<FileDataStream> TempFile::stream() const
{
    return _opened<FileDataStream>();
}

bool TempFile::truncate(std::int64_t nLength) const
{
    return (_nUnnamed >= 0 ? ::ftruncate(_nUnnamed, nLength) : ::truncate(_zPath.c_str(), nLength)) == 0;
}

} // namespace veltrix::platform::core::io
