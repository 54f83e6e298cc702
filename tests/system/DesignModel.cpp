/*
 * Keeps a design package as a map from path to element plus a set of links, and applies edits to
 * it in memory. create() asks _isFree(), which holds the new path against the elements already
 * there, and move() works on a copy that replaces the destination once nothing can refuse the
 * edit. destroy() and move() both take _treeOf() as the extent of an element. stored() and facts()
 * leave the model as it is and give it in forms that can be compared.
 */
#include "system/DesignModel.h"

#include <algorithm>

#include <strings.h>

namespace zel::test {
namespace {

using Path = DesignModel::Path;

constexpr const char* kzAssets = ".assets";

bool hasAssetsFolder(DesignModel::teKind eKind)
{
    return eKind == DesignModel::eComponent || eKind == DesignModel::eSegment;
}

bool equalIgnoringCase(const std::string& zLeft, const std::string& zRight)
{
    return strcasecmp(zLeft.c_str(), zRight.c_str()) == 0;
}

Path parentOf(const Path& zPath)
{
    return zPath.substr(0, zPath.rfind('/'));
}

/// Whether two elements would need one name in one folder, or two classes would differ only by case.
bool collide(const Path& zLeft, DesignModel::teKind eLeft, const Path& zRight, DesignModel::teKind eRight)
{
    // Folders that differ only by case clash just for a new component: with /K/a present, /k/b is
    // refused.
    if (parentOf(zLeft) != parentOf(zRight))
        return eLeft == DesignModel::eComponent && equalIgnoringCase(parentOf(zLeft), parentOf(zRight));
    // The assets folder takes up a name too: with a component /K/a present, /K/a.assets is
    // refused, and the other way round.
    return equalIgnoringCase(zLeft, zRight) ||
           (hasAssetsFolder(eLeft) && equalIgnoringCase(zLeft + kzAssets, zRight)) ||
           (hasAssetsFolder(eRight) && equalIgnoringCase(zLeft, zRight + kzAssets));
}

} // namespace

Path DesignModel::componentOf(const Path& zPath)
{
    // In /K/a.assets/s the third slash is at 11, and 11 - 7 leaves /K/a. Without a third slash the
    // path is the component itself.
    const std::size_t nEnd = zPath.find('/', zPath.find('/', 1) + 1);
    return nEnd == Path::npos ? zPath : zPath.substr(0, nEnd - std::string_view(kzAssets).size());
}

Path DesignModel::childOf(const Path& zFolder, const std::string& zName) const
{
    return zFolder + (hasAssetsFolder(elements.at(zFolder).eKind) ? kzAssets : "") + '/' + zName;
}

Path DesignModel::documentOf(const Path& zAsset, const std::string& zSuffix) const
{
    // A component /K/a has its document inside, at /K/a.assets/a.user.xml; a resource
    // /K/a.assets/r has it beside, at /K/a.assets/r.user.xml.
    return (hasAssetsFolder(elements.at(zAsset).eKind) ? childOf(zAsset, nameOf(zAsset)) : zAsset) + zSuffix;
}

bool DesignModel::create(const Path& zPath, teKind eKind)
{
    return _isFree(zPath, eKind) && elements.emplace(zPath, Element{eKind}).second;
}

bool DesignModel::findOrCreateDocument(const Path& zAsset, const std::string& zSuffix)
{
    const Path zDocument = documentOf(zAsset, zSuffix);
    // create() also fails when the document exists already, so the answer rests on the owner: a
    // path taken by another element gives false.
    if (create(zDocument, eDocument))
        elements.at(zDocument).zOwner = zAsset;
    return elements.contains(zDocument) && elements.at(zDocument).zOwner == zAsset;
}

void DesignModel::removeThumbnail(const Path& zAsset)
{
    elements.at(zAsset).image.reset();
    std::erase_if(links, [&](const Link& link) { return link.zSource == zAsset && link.zType == kzThumbnail; });
}

void DesignModel::destroy(const Path& zPath)
{
    for (const Path& zGone : _treeOf(zPath)) {
        elements.erase(zGone);
        std::erase_if(links, [&](const Link& link) { return link.zSource == zGone || link.zTarget == zGone; });
    }
}

bool DesignModel::move(const Path& zPath, DesignModel& destination, const Path& zNewPath)
{
    const bool bStays = &destination == this;
    // An element can't go below itself, since destroy() at the end would take the new tree along
    // with the old one.
    if (bStays && zNewPath.starts_with(childOf(zPath, "")))
        return false;

    DesignModel result = destination;
    std::map<Path, Path> newPaths;
    for (const Path& zOld : _treeOf(zPath))
        newPaths[zOld] = zNewPath + zOld.substr(zPath.size());

    for (const auto& [zOld, zNew] : newPaths) {
        Element element = elements.at(zOld);
        // Within one model the copy still holds the old paths, so a new path that differs from an
        // old one only by case is refused.
        if ((element.eKind != eFolder && isLocked(zOld)) || !result.create(zNew, element.eKind))
            return false;
        element.zGuid.clear();
        // With the old owner, the destroy(zPath) below would take the moved documents of zPath for
        // its own and erase them when the move stays in this model.
        if (element.eKind == eDocument)
            element.zOwner = newPaths.at(element.zOwner);
        result.elements.at(zNew) = element;
    }

    for (const auto& [zSource, zType, zTarget] : links) {
        const bool bSourceMoves = newPaths.contains(zSource), bTargetMoves = newPaths.contains(zTarget);
        // Within one model each link is kept, with its moved ends renamed. Between models a link
        // needs both ends to move, but a thumbnail left behind in an unprotected component lives
        // on as image bytes.
        if (bStays || (bSourceMoves && bTargetMoves)) {
            result.links.insert(
                {bSourceMoves ? newPaths[zSource] : zSource, zType, bTargetMoves ? newPaths[zTarget] : zTarget});
        } else if (bSourceMoves && zType == kzThumbnail && protectionOf(zTarget) == ePlain) {
            result.elements.at(newPaths[zSource]).image = elements.at(zTarget).zBytes;
        }
    }

    // If this model is the destination, it now holds both trees, and destroy() removes the old one
    // with the links that touch it.
    destination = result;
    destroy(zPath);
    return true;
}

DesignModel DesignModel::stored() const
{
    DesignModel result = *this;
    for (const auto& [zPath, element] : elements) {
        // Asked of this model and not of the shrinking result, so nested empty folders go in
        // whatever order they come.
        if (std::ranges::all_of(_treeOf(zPath),
                                [&](const Path& zBelow) { return elements.at(zBelow).eKind == eFolder; }))
            result.elements.erase(zPath);
        else if (element.eProtection == eUnlocked)
            result.elements.at(zPath).eProtection = eLocked;
    }
    return result;
}

std::vector<std::string> DesignModel::facts() const
{
    // Indexed by teKind, so the order must follow the enumeration. A document is told as a
    // resource.
    constexpr const char* kzKinds[] = {"component", "segment", "folder", "resource", "resource"};

    std::vector<std::string> facts;
    for (const auto& [zPath, element] : elements) {
        facts.push_back(zPath + " is a " + (element.eProtection == ePlain ? "" : "protected ") +
                        kzKinds[element.eKind]);
        if (element.image)
            facts.push_back(zPath + " has the image " + *element.image);
        if (!element.zGuid.empty())
            facts.push_back(zPath + " has the GUID " + element.zGuid);
        if (isLocked(zPath))
            continue;

        if (!element.zBytes.empty())
            facts.push_back(zPath + " holds " + element.zBytes);
        for (const auto& [zName, nValue] : element.properties)
            facts.push_back(zPath + " has the property " + zName + '=' + std::to_string(nValue));
        for (const auto& [zName, nUnit] : element.units)
            facts.push_back(zPath + " has the unit " + zName + '=' + std::to_string(nUnit));
        for (const std::string& zIdentifier : element.references)
            facts.push_back(zPath + " has the reference " + zIdentifier);
    }
    for (const auto& [zSource, zType, zTarget] : links)
        facts.push_back(zSource + " -" + zType + "-> " + zTarget);
    std::ranges::sort(facts);
    return facts;
}

bool DesignModel::_isFree(const Path& zPath, teKind eKind) const
{
    return std::ranges::none_of(
        elements, [&](const auto& other) { return collide(zPath, eKind, other.first, other.second.eKind); });
}

std::vector<Path> DesignModel::_treeOf(const Path& zPath) const
{
    // Ends in a slash, so /K/a.assets/ does not match a neighbour such as /K/a.assets2.
    const Path zBelow = childOf(zPath, "");
    std::vector<Path> tree;
    for (const auto& [zOther, element] : elements) {
        if (zOther == zPath || zOther.starts_with(zBelow) || element.zOwner == zPath)
            tree.push_back(zOther);
    }
    return tree;
}

} // namespace zel::test
