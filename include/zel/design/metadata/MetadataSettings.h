#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zel {

/// What reading the metadata documents of a package may reach and cost. A broker holds one for all its packages.
struct MetadataSettings {
    /// 256 MiB.
    static constexpr std::uint64_t knDefaultPackageCost = 256 * 1024 * 1024;

    /// Folders whose regular files an `<Include>` may read. With none, as by default, an include reads only a part of
    /// the package that holds the document. A file is named by an absolute path or by one relative to a folder; it
    /// must lie below the folder, and the path may hold no ".." and lead through no link out of the folder.
    std::vector<std::string> includeFolders;

    /// Roughly the bytes of memory that the documents read from one package may take together, with what their
    /// includes and bases add to them. The part whose reading would pass it is cut short and reported, and cannot be
    /// changed.
    std::uint64_t nPackageCost = knDefaultPackageCost;
};

} // namespace zel
