#pragma once

#include <veltrix/core/io/FileStreams.h>

#include <memory>

namespace veltrix::platform::core::io {

/// A file in the system's temporary directory that only its owner can read, removed with this object.
/// It holds no descriptor itself: each stream has its own while it is open, and its own position.
class ZEL_CORE_API TempFile : public memory::PooledObject {
public:
    /// Null when no file can be made. The size hint, -1 for none, binds nobody.
    static std::unique_ptr<TempFile> Create(std::int64_t nSizeHint = -1);

    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile();

    const UTF8String& path() const { return _zPath; }

    /// Each comes open, or is null.
    std::unique_ptr<FileDataReadStream> inputStream() const;
    std::unique_ptr<FileDataWriter> outputStream() const;
    std::unique_ptr<FileDataStream> stream() const;

    bool truncate(std::int64_t nLength) const;

private:
    explicit TempFile(UTF8String zPath) : _zPath(std::move(zPath)) {}

    UTF8String _zPath;
};

} // namespace veltrix::platform::core::io
