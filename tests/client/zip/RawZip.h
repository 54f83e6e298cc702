#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zel::test {

/// A ZIP file as another program sees it: the bytes of each entry by name.
using Entries = std::map<std::string, std::string>;

/// Nothing is compressed, so a test can find any text in the file and damage it.
void writeZip(const std::string& zPath, const Entries& entries);

/// Fails the test unless the file is consistent and every checksum is right.
Entries readZip(const std::string& zPath);

/// Where an entry of the central directory lies in the bytes of a ZIP file.
struct DirectoryEntry {
    std::string zName;
    /// Of the name's first byte in the central directory.
    std::size_t nNameAt;
    /// Of the first stored byte, after the local header.
    std::size_t nDataAt;
    std::size_t nStoredSize;
};

/// The entries of the central directory, in its order. The file must have no ZIP64 fields and no comment.
std::vector<DirectoryEntry> directoryOf(const std::string& zFile);

/// Takes an entry out of a ZIP file, or replaces its bytes, and keeps the stored bytes of all others.
void editEntry(const std::string& zPath, const std::string& zName, const std::optional<std::string>& zNewBytes);

} // namespace zel::test
