#pragma once

#include <zel/Types.h>

#include <set>
#include <unordered_map>
#include <vector>

namespace zel::logical::package {

/// The flat list of a package's stored part names, sorted into folders. Its root guards it.
class NameIndex {
public:
    /// What lies directly in one folder, by full name.
    struct Level {
        std::vector<WideString> partNames;
        std::set<WideString> folderPaths;
    };

    /// Enters the part and every folder above it.
    void addPart(const WideString& zName);

    void addFolder(std::u16string_view zPath);

    /// Takes out that one folder, but not those below it.
    void removeFolder(const WideString& zPath);

    /// Null for a path that is not in the index.
    const Level* find(const WideString& zPath) const;

private:
    Level& _level(std::u16string_view zPath);

    std::unordered_map<WideString, Level> _levels;
};

} // namespace zel::logical::package
