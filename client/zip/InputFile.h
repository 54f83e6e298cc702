#pragma once

#include "zip/ZipSource.h"

#include <veltrix/core/io/Descriptor.h>
#include <zel/client/FileAccess.h>

#include <array>

namespace zel::client {

/// An open regular file as libzip reads it. One thread at a time.
class InputFile final : public ZipSource {
public:
    InputFile(std::string zPath, SharedPtr<FileAccess> spAccess, std::exception_ptr& pParked);

    const std::string& path() const { return _zPath; }
    zip_uint64_t size() const { return _nSize; }
    int descriptor() const { return _file.get(); }

    /// Names the failures met from then on; until then they are met while the file is opened.
    void operation(const Message& operation) { _pOperation = &operation; }

    /// Bytes at a place of the file, for a reader beside libzip; fewer only at the end of the file. Any thread may call
    /// these at once; a failure is met while the file is opened, or by the operation given.
    std::string readAt(zip_uint64_t nOffset, std::size_t nBytes) const;
    std::size_t readAt(zip_uint64_t nOffset, void* pBuffer, std::size_t nBytes, const Message& operation) const;

private:
    zip_int64_t _execute(zip_source_cmd_t eCommand, void* pData, zip_uint64_t nLength) override;
    std::size_t _read(void* pBuffer, std::size_t nBytes);
    std::size_t _readFile(void* pBuffer, std::size_t nBytes);
    std::size_t _readAt(zip_uint64_t nOffset, void* pBuffer, std::size_t nBytes, const Message* pOperation) const;

    const std::string _zPath;
    const SharedPtr<FileAccess> _spAccess;
    const core::io::Descriptor _file;
    const Message* _pOperation = nullptr;
    zip_uint64_t _nSize = 0;
    zip_uint64_t _nPosition = 0;

    /// libzip reads headers field by field.
    std::array<char, 4096> _window;
    zip_uint64_t _nWindowStart = 0;
    std::size_t _nWindowLength = 0;
};

} // namespace zel::client
