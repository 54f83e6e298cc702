#include "logical/package/NameIndex.h"

#include "logical/package/Path.h"

namespace zel::logical::package {

void NameIndex::addPart(const WideString& zName)
{
    if (zName.startsWith(path::kzRoot))
        _level(path::parent(zName)).partNames.push_back(zName);
}

void NameIndex::addFolder(std::u16string_view zPath)
{
    _level(zPath);
}

void NameIndex::removeFolder(const WideString& zPath)
{
    _levels.erase(zPath);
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
    if (const std::u16string_view zParent = path::parent(zPath); bNew && !zParent.empty())
        _level(zParent).folderPaths.emplace(zPath);
    return level;
}

} // namespace zel::logical::package
