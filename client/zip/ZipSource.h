#pragma once

#include <exception>
#include <memory>
#include <string>

#include <zip.h>

namespace zel::client {

struct DiscardZip {
    void operator()(zip_t* pZip) const { zip_discard(pZip); }
};
using ZipHandle = std::unique_ptr<zip_t, DiscardZip>;

/// Base of the objects that libzip calls back for bytes. Each must outlive the archive that it is given to.
/// No exception may cross libzip, so the first is parked, and whoever called libzip throws it with `rethrow`.
class ZipSource {
public:
    ZipSource(const ZipSource&) = delete;
    ZipSource& operator=(const ZipSource&) = delete;
    virtual ~ZipSource() = default;

    /// A new libzip source that calls this object.
    zip_source_t* make();

    /// An archive over this source; null, with libzip's reason, when it finds none.
    ZipHandle openArchive(int nFlags, std::string& zReason);

    /// Throws, and forgets, the parked exception if there is one.
    static void rethrow(std::exception_ptr& pParked);

protected:
    ZipSource(zip_int64_t nSupportedCommands, std::exception_ptr& pParked)
        : _nSupportedCommands(nSupportedCommands), _pParked(pParked)
    {}

    /// Carries out a command of `zip_source_function`.
    virtual zip_int64_t _execute(zip_source_cmd_t eCommand, void* pData, zip_uint64_t nLength) = 0;

    /// Moves a position as a seek command asks.
    static zip_int64_t _seek(zip_uint64_t& nPosition, zip_uint64_t nSize, void* pData, zip_uint64_t nLength);

    /// Keeps the exception being handled.
    void _park();

private:
    static zip_int64_t _call(void* pSelf, void* pData, zip_uint64_t nLength, zip_source_cmd_t eCommand);

    const zip_int64_t _nSupportedCommands;
    std::exception_ptr& _pParked;
};

} // namespace zel::client
