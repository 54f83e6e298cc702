#pragma once

#include "zip/InputFile.h"

#include <veltrix/core/thread/Mutex.h>
#include <zel/logical/datasource/IDataSource.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
        /// Whether its stored bytes are the bytes themselves or deflate data: not encrypted, and stored or deflated.
        bool bPlain;
    };

    /// Throws unless every entry's local header agrees with the directory, and its bytes lie before the directory and
    /// before the next entry.
    ZipArchive(const std::string& zPath, const SharedPtr<FileAccess>& spAccess);

    std::size_t entryCount() const { return _nEntries; }

    /// The bytes that both headers give, which are ASCII unless the entry is marked as UTF-8.
    std::string_view name(std::size_t nEntry) const;
    Facts facts(std::size_t nEntry) const;

    /// Inflates as it is read, holding a piece of the stored bytes at a time. It throws before it hands out the last
    /// bytes of an entry whose length or checksum is wrong.
    std::unique_ptr<IDataReadStream> reader(std::size_t nEntry);

    /// The compressed bytes as they lie in the file, unchecked. The facts are the entry's, which the caller has.
    std::unique_ptr<IDataReadStream> rawReader(std::size_t nEntry, const Facts& facts);

    /// The stored bytes of an entry that this library deflated at that mode, less the empty final block that ZIP needs
    /// after them; null for any other entry. They are inflated on the side, and are sound when their length and
    /// checksum are those of the directory.
    std::unique_ptr<logical::datasource::StoredDeflate> storedDeflate(std::size_t nEntry, unsigned nMode);

    /// Where an entry's stored bytes start in the file.
    const InputFile& file() const { return _file; }
    std::uint64_t storedAt(std::size_t nEntry) const { return _places[nEntry].nData; }
    /// Throws what a reader throws for an entry whose stored bytes end before the directory says.
    [[noreturn]] void failCutShort(std::size_t nEntry) const;

    /// Throws the `IOException` for a file that is no sound package: met while it is opened, or by that operation.
    [[noreturn]] void fail(const std::string& zReason) const;
    [[noreturn]] void fail(std::size_t nEntry, const std::string& zReason) const;
    [[noreturn]] void fail(const Message& operation, std::size_t nEntry, const std::string& zReason) const;

private:
    class Reader;
    class DeflateReader;
    struct Record;

    /// Where the stored bytes of an entry start, and whether they are read beside libzip.
    struct Place {
        std::uint64_t nData;
        bool bOwnRead;
    };

    void _readDirectory() ZEL_REQUIRES(_mutex);
    /// The entries of the directory that this end gives, unless they are not those that libzip found. Their names lie
    /// in `zDirectory`, which it reads.
    std::optional<std::vector<Record>> _directoryAt(std::string_view zEnd, std::string_view zLocator,
                                                    std::uint64_t nEndOffset, std::uint64_t& nDirectoryOffset,
                                                    std::string& zDirectory, std::size_t& nReadings) const
        ZEL_REQUIRES(_mutex);
    void _checkEntries(const std::vector<Record>& records, std::uint64_t nDirectoryOffset);
    /// Answers where the entry's bytes start.
    std::uint64_t _checkEntry(std::size_t nEntry, const Record& record, std::string_view zHeader,
                              std::uint64_t nDirectoryOffset) const;

    /// libzip serves one thread at a time.
    mutable Mutex _mutex;
    std::exception_ptr _pParked ZEL_GUARDED_BY(_mutex);
    InputFile _file;
    ZipHandle _pZip ZEL_GUARDED_BY(_mutex);
    std::size_t _nEntries = 0;
    /// By entry; set once the directory is read.
    std::vector<Place> _places;
    /// libzip keeps every name, so only those that it gives otherwise than the headers, by entry.
    std::unordered_map<std::size_t, std::string> _otherNames;
};

} // namespace zel::client
