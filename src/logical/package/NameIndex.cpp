/*
 * Sorts full part names into one level per folder path, making the levels above on the way, so
 * that one lookup finds a folder's direct children.
 */
#include "logical/package/NameIndex.h"

#include "logical/package/Path.h"

namespace zel::logical::package {

void NameIndex::addPart(std::u16string_view zName)
{
    if (!zName.starts_with(path::kzRoot))
        return;
    const std::u16string_view zParent = path::parent(zName);
    std::u16string& zPartNames = _level(zParent).zPartNames;
    // "/a/b.xml" leaves "/b.xml" in level "/a", slash included, so `forEachPart` only has to put
    // the path in front.
    zPartNames += zName.substr(zParent.size());
    zPartNames += u'\0';
}

void NameIndex::trim()
{
    for (auto& [zPath, level] : _levels)
        level.zPartNames.shrink_to_fit();
}

void NameIndex::addFolder(std::u16string_view zPath)
{
    _level(zPath);
}

void NameIndex::removeFolder(const WideString& zPath)
{
    _levels.erase(zPath);
    // The parent's level may be gone already, as "/a/b" is taken out before "/a/b/c".
    if (const auto parent = _levels.find(path::parent(zPath)); parent != _levels.end())
        parent->second.folderPaths.erase(zPath);
}

const NameIndex::Level* NameIndex::find(const WideString& zPath) const
{
    const auto found = _levels.find(zPath);
    return found == _levels.end() ? nullptr : &found->second;
}

NameIndex::Level& NameIndex::_level(std::u16string_view zPath)
{
    const auto [found, bNew] = _levels.try_emplace(zPath);
    Level& level = found->second;
    // An existing level was entered in its parent when made, so the climb stops there. `level`
    // stays valid, since rehashing an unordered map moves no elements.
    if (const std::u16string_view zParent = path::parent(zPath); bNew && !zParent.empty())
        _level(zParent).folderPaths.emplace(zPath);
    return level;
}

} // namespace zel::logical::package
