/*
 * Lets a C++ object serve libzip as a source of bytes: libzip calls `_call`, which answers two
 * commands itself and hands the others to `_execute`. An exception from there is parked and
 * becomes -1, and `rethrow` brings it out once libzip has returned.
 */
#include "zip/ZipSource.h"

#include <utility>

namespace zel::client {

zip_source_t* ZipSource::make()
{
    zip_source_t* pSource = zip_source_function_create(_call, this, nullptr);
    if (!pSource)
        throw std::bad_alloc();
    return pSource;
}

ZipHandle ZipSource::openArchive(int nFlags, std::string& zReason)
{
    zip_source_t* pSource = make();
    zip_error_t error;
    zip_error_init(&error);
    ZipHandle pZip(zip_open_from_source(pSource, nFlags, &error));
    if (!pZip) {
        // Only a successful open passes the source to the archive.
        zip_source_free(pSource);
        zReason = zip_error_strerror(&error);
    }
    zip_error_fini(&error);
    // Comes after the error is released, and puts a parked exception before libzip's own reason.
    rethrow(_pParked);
    return pZip;
}

void ZipSource::rethrow(std::exception_ptr& pParked)
{
    if (pParked)
        std::rethrow_exception(std::exchange(pParked, nullptr));
}

zip_int64_t ZipSource::_seek(zip_uint64_t& nPosition, zip_uint64_t nSize, void* pData, zip_uint64_t nLength)
{
    // With 100 bytes, an offset of -22 from the end gives 78. A failure parks nothing, so
    // `ZIP_SOURCE_ERROR` answers for it.
    const zip_int64_t nTarget = zip_source_seek_compute_offset(nPosition, nSize, pData, nLength, nullptr);
    if (nTarget < 0)
        return -1;
    nPosition = static_cast<zip_uint64_t>(nTarget);
    return 0;
}

void ZipSource::_park()
{
    if (!_pParked)
        _pParked = std::current_exception();
}

zip_int64_t ZipSource::_call(void* pSelf, void* pData, zip_uint64_t nLength, zip_source_cmd_t eCommand)
{
    auto& self = *static_cast<ZipSource*>(pSelf);
    if (eCommand == ZIP_SOURCE_SUPPORTS)
        return self._nSupportedCommands;
    if (eCommand == ZIP_SOURCE_ERROR) {
        // Every other failure is parked; what remains is a seek to where a damaged directory points.
        const zip_error_t error{.zip_err = ZIP_ER_INCONS};
        return zip_error_to_data(&error, pData, nLength);
    }

    try {
        return self._execute(eCommand, pData, nLength);
    } catch (...) {
        self._park();
        return -1;
    }
}

} // namespace zel::client
