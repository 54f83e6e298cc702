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

int FileAccess::sync(int nDescriptor)
{
    return ::fsync(nDescriptor);
}

int FileAccess::rename(const char* zFrom, const char* zTo)
{
    return std::rename(zFrom, zTo);
}

} // namespace zel::client
