#pragma once

#include "fuzz/support/Target.h"
#include "support/ScratchDirectory.h"

#include <string>

namespace zel::test {

/// An input of a package target as a file.
///
/// A mutated ZIP file hardly ever gets past its checksums, so an input may also be a listing: each entry as a line
/// end, "@@ NAME", a line end and its bytes. That is packed into a sound ZIP file.
class PackageFile {
public:
    explicit PackageFile(std::string_view zInput);

    /// The listing of a ZIP file.
    static std::string listingOf(const std::string& zPath);

    std::string path() const { return _directory / "input.zel"; }

    /// A free place to save to.
    std::string copyPath() const { return _directory / "copy.zel"; }

private:
    const ScratchDirectory _directory;
};

/// A package file that the library wrote, as it is and stored without compression, and that stored file with damage
/// of its headers: each entry renamed in both headers, and a few other damages.
Seeds zipSeeds(const std::string& zPath);

} // namespace zel::test
