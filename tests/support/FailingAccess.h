#pragma once

#include <zel/client/FileAccess.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <string>

namespace zel::test {

/// Fails one chosen call, and keeps the order of those that make a save durable.
class FailingAccess final : public client::FileAccess {
public:
    /// How many calls still succeed before one fails.
    std::atomic<long> nUntilFailure = -1;
    /// That call ends the process instead.
    bool bKills = false;
    std::string zCommitCalls;

    std::int64_t read(int nDescriptor, void* pBuffer, std::size_t nBytes, std::int64_t nOffset) override
    {
        return _fails() ? -1 : FileAccess::read(nDescriptor, pBuffer, nBytes, nOffset);
    }

    /// Takes less than it is given, as a system may.
    std::int64_t write(int nDescriptor, const void* pBuffer, std::size_t nBytes, std::int64_t nOffset) override
    {
        return _fails() ? -1 : FileAccess::write(nDescriptor, pBuffer, std::min<std::size_t>(nBytes, 100'000), nOffset);
    }

    /// Copies less than it is asked to as well.
    std::int64_t copy(int nFrom, std::int64_t nFromOffset, int nTo, std::int64_t nToOffset, std::size_t nBytes) override
    {
        return _fails() ? -1
                        : FileAccess::copy(nFrom, nFromOffset, nTo, nToOffset, std::min<std::size_t>(nBytes, 100'000));
    }

    int sync(int) override
    {
        zCommitCalls += "sync ";
        return _fails() ? -1 : 0;
    }

    int rename(const char* zFrom, const char* zTo) override
    {
        zCommitCalls += "rename ";
        return _fails() ? -1 : FileAccess::rename(zFrom, zTo);
    }

private:
    bool _fails()
    {
        const bool bFails = nUntilFailure-- == 0;
        if (bFails && bKills)
            std::raise(SIGKILL);
        errno = EIO;
        return bFails;
    }
};

} // namespace zel::test
