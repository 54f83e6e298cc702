#include <veltrix/core/io/TempFile.h>

#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace veltrix::platform::core::io {
namespace {

template <class Stream>
std::unique_ptr<Stream> opened(const UTF8String& zPath)
{
    auto pStream = std::make_unique<Stream>(zPath);
    return pStream->open() ? std::move(pStream) : nullptr;
}

} // namespace

std::unique_ptr<TempFile> TempFile::Create(std::int64_t)
{
    const char* zDirectory = ::secure_getenv("TMPDIR");
    std::error_code failure;
    // Absolute, because the file is opened again later, perhaps from another working directory.
    const auto directory = std::filesystem::absolute(zDirectory && *zDirectory ? zDirectory : P_tmpdir, failure);
    if (failure)
        return nullptr;

    UTF8String zPath = directory / "zel-XXXXXX";
    const int nDescriptor = ::mkostemp(zPath.data(), O_CLOEXEC);
    if (nDescriptor < 0)
        return nullptr;
    ::close(nDescriptor);
    return std::unique_ptr<TempFile>(new TempFile(std::move(zPath)));
}

TempFile::~TempFile()
{
    ::unlink(_zPath.c_str());
}

std::unique_ptr<FileDataReadStream> TempFile::inputStream() const
{
    return opened<FileDataReadStream>(_zPath);
}

std::unique_ptr<FileDataWriter> TempFile::outputStream() const
{
    return opened<FileDataWriter>(_zPath);
}

std::unique_ptr<FileDataStream> TempFile::stream() const
{
    return opened<FileDataStream>(_zPath);
}

bool TempFile::truncate(std::int64_t nLength) const
{
    return ::truncate(_zPath.c_str(), nLength) == 0;
}

} // namespace veltrix::platform::core::io
