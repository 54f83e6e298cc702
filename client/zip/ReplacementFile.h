#pragma once

#include "zip/InputFile.h"
#include "zip/ZipSource.h"

#include <veltrix/core/io/Descriptor.h>
#include <zel/client/FileAccess.h>

#include <functional>

namespace zel::client {

/// The next content of a file, as libzip writes it. It grows beside the file and takes its place on `commit`, or
/// vanishes with this object. Through a symbolic link it replaces the link's target, or makes it when the link
/// dangles, and it keeps that file's permissions.
class ReplacementFile final : public ZipSource {
public:
    ReplacementFile(const std::string& zPath, SharedPtr<FileAccess> spAccess, std::exception_ptr& pParked);
    ~ReplacementFile() override;

    /// When this returns, both the bytes and the new name have reached the disk.
    void commit();

    /// Once libzip has written the file: its size, its bytes, and bytes that take the place of some of them.
    zip_uint64_t size() const { return _nSize; }
    std::string readAt(zip_uint64_t nOffset, std::size_t nBytes);
    void writeAt(zip_uint64_t nOffset, std::string_view zBytes);

    /// Bytes of another file take the place of the next `nBytes` that libzip writes, which must come from
    /// `pPlaceholder`: libzip was handed that buffer without them. Runs of them go in one copy within the system where
    /// it can. `cutShort` throws for a file that holds fewer.
    void expectCopy(const void* pPlaceholder, std::size_t nBytes, const InputFile& from, zip_uint64_t nFromOffset,
                    std::function<void()> cutShort);

private:
    zip_int64_t _execute(zip_source_cmd_t eCommand, void* pData, zip_uint64_t nLength) override;
    void _create();
    void _write(const char* pBytes, std::size_t nBytes);
    void _flush();
    void _flushBytes();
    void _writeOut(zip_uint64_t nOffset, std::string_view zBytes);
    /// Asks the system to start writing what lies before that place, once enough has come.
    void _writeBehind(zip_uint64_t nWrittenTo);
    void _check(bool bSucceeded) const;

    const SharedPtr<FileAccess> _spAccess;
    const std::string _zPath;
    std::string _zTemporaryPath;
    core::io::Descriptor _directory;
    core::io::Descriptor _file;
    zip_uint64_t _nSize = 0;
    zip_uint64_t _nPosition = 0;

    /// libzip goes back to rewrite the header of every entry, which mostly is still in here.
    std::string _zPending;
    zip_uint64_t _nPendingStart = 0;

    /// Bytes of another file, due at a place of this one.
    struct Copy {
        const InputFile* pFrom = nullptr;
        zip_uint64_t nFrom = 0;
        zip_uint64_t nTo = 0;
        zip_uint64_t nBytes = 0;
        std::function<void()> cutShort;
    };
    /// At most one of the pending bytes and the pending copy holds anything.
    Copy _pendingCopy;
    /// The copy that the next write stands for, and the buffer that it comes from.
    Copy _expectedCopy;
    const void* _pPlaceholder = nullptr;
    /// Before this place, the system has been asked to write to the disk.
    zip_uint64_t _nWrittenBehind = 0;
    /// The system refused a copy between these files once.
    bool _bCopiesThrough = false;

    void _flushCopy();
    /// Through this process's memory, from `nDone` on.
    void _copyThrough(const Copy& pending, zip_uint64_t nDone);
};

/// The absolute path, free of symbolic links, of a file that need not exist. A dangling link gives the path of its
/// target.
std::string resolvedPath(const std::string& zPath);

} // namespace zel::client
