#pragma once

#include <zel/Types.h>

#include <cstdint>

namespace zel::client {

/// The system calls through which package files are read and replaced. Each answers as its POSIX namesake does: -1 and
/// `errno` on failure. Override one to watch the traffic or to make it fail. Called on any thread.
class ZEL_CLIENT_API FileAccess {
public:
    virtual ~FileAccess() = default;

    virtual std::int64_t read(int nDescriptor, void* pBuffer, std::size_t nBytes, std::int64_t nOffset);
    virtual std::int64_t write(int nDescriptor, const void* pBuffer, std::size_t nBytes, std::int64_t nOffset);
    /// Copies bytes between two files within the system, as `copy_file_range` does. Where it answers -1 with `EXDEV`,
    /// `EINVAL`, `ENOSYS`, `EOPNOTSUPP` or `EPERM`, the bytes that it has not copied, and all later ones of the save,
    /// go through `read` and `write` instead.
    virtual std::int64_t copy(int nFrom, std::int64_t nFromOffset, int nTo, std::int64_t nToOffset, std::size_t nBytes);
    virtual int sync(int nDescriptor);
    virtual int rename(const char* zFrom, const char* zTo);
};

} // namespace zel::client
