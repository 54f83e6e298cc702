#pragma once

#include <veltrix/core/io/FileStreams.h>

#include <memory>

namespace veltrix::platform::core::io {

/// A file in the system's temporary directory that only its owner can read, removed with this object.
///
/// An ordinary file holds no descriptor itself: each stream has its own while it is open, and its own position. It lies
/// in a folder of this process, which the next process to make a temporary file there removes once this one is gone,
/// however it ended. A secret file has no name at all, so that its bytes go with the process whatever ends it; it holds
/// one descriptor for its life. A child that was forked shares the file, but only the process that made it removes it.
/// Safe on any thread.
class ZEL_CORE_API TempFile : public memory::PooledObject {
public:
    enum teContent { eOrdinary, eSecret };

    /// Null when no file can be made. The size hint, -1 for none, binds nobody.
    static std::unique_ptr<TempFile> Create(std::int64_t nSizeHint = -1, teContent eContent = eOrdinary);

    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile();

    /// Empty for a secret file.
    const UTF8String& path() const { return _zPath; }

    /// Each comes open, or is null.
    std::unique_ptr<FileDataReadStream> inputStream() const;
    std::unique_ptr<FileDataWriter> outputStream() const;
    std::unique_ptr<FileDataStream> stream() const;

    bool truncate(std::int64_t nLength) const;

private:
    TempFile(UTF8String zPath, int nUnnamed);

    template <class Stream>
    std::unique_ptr<Stream> _opened() const;

    UTF8String _zPath;
    /// -1 for a file with a name.
    int _nUnnamed;
    /// The process that made it.
    int _nMaker;
};

} // namespace veltrix::platform::core::io
