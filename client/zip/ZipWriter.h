#pragma once

#include "zip/ReplacementFile.h"
#include "zip/ZipArchive.h"

#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace zel::client {

/// Writes a ZIP file in place of whatever has its path. The entries are listed first; `commit` then opens and streams
/// them one at a time. Unless it succeeds, nothing is left on the disk. One thread at a time.
class ZipWriter {
public:
    /// The bytes of an entry, with an open reader that must yield exactly `nSize` of them.
    struct Content {
        SharedPtr<IDataReader> spReader;
        std::uint64_t nSize;
    };
    using Supplier = std::function<Content()>;

    ZipWriter(std::string zPath, const SharedPtr<FileAccess>& spAccess);
    ~ZipWriter();

    /// The entry records the mode even when it is not deflated.
    void add(const std::string& zName, unsigned nMode, bool bDeflate, Supplier supplier);

    /// Takes over an entry of another file without inflating it. It keeps its checksum, so that damage in it stays
    /// where it lies and is told as before.
    void copy(const std::string& zName, const SharedPtr<ZipArchive>& spArchive, std::size_t nEntry);

    void commit();

    /// Throws the `IOException` for a package that cannot be written.
    [[noreturn]] void fail(const std::string& zReason) const;

private:
    class Entry;
    class SuppliedEntry;
    class CopiedEntry;

    /// A stored entry that goes out with a checksum other than that of its bytes.
    struct Kept {
        zip_uint64_t nIndex;
        std::uint32_t nChecksum;
    };

    void _add(const std::string& zName, unsigned nMode, bool bDeflated, std::unique_ptr<Entry> pEntry);
    void _restoreChecksums();
    void _check(bool bSucceeded);

    const std::string _zPath;
    const std::time_t _nNow;
    std::exception_ptr _pParked;
    ReplacementFile _file;
    std::vector<std::unique_ptr<Entry>> _entries;
    std::vector<Kept> _kept;
    ZipHandle _pZip;
};

} // namespace zel::client
