#pragma once

#include <map>
#include <string>

namespace zel::test {

/// A ZIP file as another program sees it: the bytes of each entry by name.
using Entries = std::map<std::string, std::string>;

/// Nothing is compressed, so a test can find any text in the file and damage it.
void writeZip(const std::string& zPath, const Entries& entries);

/// Fails the test unless the file is consistent and every checksum is right.
Entries readZip(const std::string& zPath);

} // namespace zel::test
