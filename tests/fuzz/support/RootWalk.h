#pragma once

// The logical package of a ZIP file, read through the client alone: its directory, content types, relationships and
// core properties, without the layers above.

#include "client/zip/RawZip.h"
#include "fuzz/support/Target.h"

#include <zel/logical/package/Root.h>

namespace zel::test {

/// Opens the file, reads every part, its content type and its relationships, and the core properties; then changes a
/// property, saves the package elsewhere and requires that what was saved opens, and reads at least as far. Answers
/// whether the file opened.
bool walkFile(const std::string& zPath, const std::string& zCopyPath);

/// Writes a small package as the client does: parts of several types and an override, relationships of the package
/// and of a part, internal and external, a thumbnail and core properties.
void writeSamplePackage(const std::string& zPath);

/// The entries of that package, made once.
const Entries& sampleEntries();

/// Walks the sample package with the input in place of each of the entries named.
bool walkSampleWith(std::initializer_list<const char*> entryNames, std::string_view zInput);

} // namespace zel::test
