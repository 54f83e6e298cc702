#pragma once

#include "zip/ZipSource.h"

#include <veltrix/core/io/Descriptor.h>
#include <zel/client/FileAccess.h>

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

private:
    zip_int64_t _execute(zip_source_cmd_t eCommand, void* pData, zip_uint64_t nLength) override;
    void _create();
    void _write(const char* pBytes, std::size_t nBytes);
    void _flush();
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
};

/// The absolute path, free of symbolic links, of a file that need not exist. A dangling link gives the path of its
/// target.
std::string resolvedPath(const std::string& zPath);

} // namespace zel::client
