#pragma once

#include <zel/Types.h>

#include <set>
#include <string>
#include <unordered_map>

namespace zel::logical::package {

/// The flat list of a package's stored part names, sorted into folders. Its root guards it.
class NameIndex {
public:
    /// What lies directly in one folder: its parts by what follows the folder's path in their names, its folders by
    /// path.
    struct Level {
        /// Each name is followed by a zero.
        std::u16string zPartNames;
        std::set<WideString> folderPaths;

        /// Calls `visit` with the full name of each part, in order; `zPath` is the level's own.
        template <class Visit>
        void forEachPart(const WideString& zPath, Visit visit) const
        {
            for (std::size_t nStart = 0; nStart < zPartNames.size();) {
                const std::size_t nEnd = zPartNames.find(u'\0', nStart);
                visit(zPath + WideString(std::u16string_view(zPartNames).substr(nStart, nEnd - nStart)));
                nStart = nEnd + 1;
            }
        }
    };

    /// Enters the part and every folder above it.
    void addPart(std::u16string_view zName);

    /// Gives back what the levels hold in reserve, once every part is entered.
    void trim();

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
