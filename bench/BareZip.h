#pragma once

#include <string>
#include <vector>

namespace zel::bench {

/// An entry as a baseline hands it to libzip.
struct ZipEntry {
    std::string zName;
    std::string zBytes;
    bool bDeflate = true;
};

/// The baseline of all that saves: deflates each entry with the engine and level that Zel uses, hands the deflated
/// bytes to libzip with their size and checksum to store as they are, and waits, as Zel does, for the file and its
/// directory to reach the disk.
void saveWithLibzip(const std::string& zPath, const std::vector<ZipEntry>& entries);

} // namespace zel::bench
