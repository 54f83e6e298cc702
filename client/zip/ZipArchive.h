#pragma once

#include "zip/InputFile.h"

#include <cstdint>
#include <string_view>

namespace zel::client {

/// The entries of a ZIP file, by number. Held by `SharedPtr`; its readers keep it open. Safe on any thread.
class ZipArchive final : public DefaultCounterImp<ICounter> {
public:
    /// What the directory says of an entry.
    struct Facts {
        std::uint64_t nSize;
        std::uint64_t nCompressedSize;
        std::uint32_t nChecksum;
        bool bDeflated;
        unsigned nMode;
    };

    ZipArchive(const std::string& zPath, const SharedPtr<FileAccess>& spAccess);

    std::size_t entryCount() const { return _nEntries; }

    /// UTF-8, and valid as long as the archive.
    std::string_view name(std::size_t nEntry) const;
    Facts facts(std::size_t nEntry) const;

    /// Inflates as it is read. It throws before it hands out the last bytes of an entry whose length or checksum is
    /// wrong.
    std::unique_ptr<IDataReadStream> reader(std::size_t nEntry);

    /// The compressed bytes as they lie in the file, unchecked.
    std::unique_ptr<IDataReadStream> rawReader(std::size_t nEntry);

    /// Throws the `IOException` for a file that is no sound package.
    [[noreturn]] void fail(const std::string& zReason) const;
    [[noreturn]] void fail(std::size_t nEntry, const std::string& zReason) const;

private:
    class Reader;

    /// libzip serves one thread at a time.
    mutable Mutex _mutex;
    std::exception_ptr _pParked;
    InputFile _file;
    ZipHandle _pZip;
    std::size_t _nEntries = 0;
};

} // namespace zel::client
