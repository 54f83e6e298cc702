/*
 * Thin wrappers over the system's file calls, which report failure by a negative result and
 * `errno`. Reads, writes and copies take explicit offsets and start again when a signal interrupts
 * them, but may still transfer fewer bytes than asked.
 */
#include <zel/client/FileAccess.h>

#include <cstdio>

#include <unistd.h>

namespace zel::client {

std::int64_t FileAccess::read(int nDescriptor, void* pBuffer, std::size_t nBytes, std::int64_t nOffset)
{
    return TEMP_FAILURE_RETRY(::pread(nDescriptor, pBuffer, nBytes, nOffset));
}

std::int64_t FileAccess::write(int nDescriptor, const void* pBuffer, std::size_t nBytes, std::int64_t nOffset)
{
    return TEMP_FAILURE_RETRY(::pwrite(nDescriptor, pBuffer, nBytes, nOffset));
}

std::int64_t FileAccess::copy(int nFrom, std::int64_t nFromOffset, int nTo, std::int64_t nToOffset, std::size_t nBytes)
{
    // The kernel advances the offsets it is given, so it gets local copies.
    off_t nFromAt = nFromOffset;
    off_t nToAt = nToOffset;
    return TEMP_FAILURE_RETRY(::copy_file_range(nFrom, &nFromAt, nTo, &nToAt, nBytes, 0));
}

int FileAccess::sync(int nDescriptor)
{
    return ::fsync(nDescriptor);
}

int FileAccess::rename(const char* zFrom, const char* zTo)
{
    return std::rename(zFrom, zTo);
}

} // namespace zel::client
