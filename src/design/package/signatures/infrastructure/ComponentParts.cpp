#include "design/package/signatures/infrastructure/ComponentParts.h"

#include "design/package/infrastructure/Arguments.h"
#include "design/package/services/infrastructure/AssetLinks.h"
#include "design/package/services/infrastructure/ElementTree.h"

#include <veltrix/core/EachOwned.h>
#include <zel/design/IDesignComponent.h>
#include <zel/design/infrastructure/FolderAsset.h>
#include <zel/design/infrastructure/PackageDriver.h>
#include <zel/logical/package/Root.h>

#include <unordered_set>

namespace zel::infrastructure {
namespace {

using logical::package::Part;
using logical::package::Relationship;

constexpr std::u16string_view kzGuidSuffix = u".guid";
constexpr std::u16string_view kzPasswordSuffix = u".pwd";

/// The parts that the chosen relationships of a part lead to, as far as they exist.
PartList targetsOf(Part& part, bool (*isChosen)(const WideString& zRelType))
{
    PartList targets;
    const auto spRoot = part.root();
    for (const SharedPtr<Relationship>& spRelationship : part.relationshipList()) {
        if (auto spTarget = isChosen(spRelationship->type()) ? spRoot->part(spRelationship->target()) : nullptr)
            targets.push_back(std::move(spTarget));
    }
    return targets;
}

/// With a relationship of its own, a part of such a name could pass for an asset.
bool isCompanion(Part& part)
{
    const WideString& zName = part.shortName();
    return (zName.endsWith(kzGuidSuffix) || zName.endsWith(kzPasswordSuffix)) && part.relationshipList().empty();
}

bool describesEncryption(const Part& part)
{
    const WideString zName = part.name();
    if (!zName.endsWith(kzPasswordSuffix))
        return false;
    const SharedPtr<Part> spDescribed = part.root()->part(zName.substr(0, zName.length() - kzPasswordSuffix.size()));
    return spDescribed && spDescribed->_passwordRelationship();
}

/// Lists parts in the order in which they are first met.
class Collector {
public:
    void exclude(const SharedPtr<Part>& spPart) { _met.insert(spPart.get()); }

    void addComponent(AbstractBoundary& component)
    {
        const ElementTree tree(component);
        for (const ElementTree::Element& element : tree.elements()) {
            const SharedPtr<Part> spPart = element.pBoundary->asset() ? element.pBoundary->asset()->part() : nullptr;
            if (spPart) {
                _add(spPart);
                _addAll(metadataParts(*spPart));
            }
        }
        addFolder(component.folder()->logicalFolder());
    }

    void addFolder(const SharedPtr<logical::package::Folder>& spFolder)
    {
        for (const SharedPtr<Part>& spPart : spFolder ? spFolder->partList(true) : PartList()) {
            if (!isCompanion(*spPart))
                _add(spPart);
        }
    }

    /// Those of the parts that are listed.
    void addThumbnails()
    {
        for (std::size_t nIndex = 0; nIndex < _parts.size(); ++nIndex)
            _addAll(targetsOf(*_parts[nIndex], isThumbnailType));
    }

    PartList take() { return std::move(_parts); }

private:
    void _add(const SharedPtr<Part>& spPart)
    {
        if (_met.insert(spPart.get()).second)
            _parts.push_back(spPart);
    }

    void _addAll(const PartList& parts)
    {
        for (const SharedPtr<Part>& spPart : parts)
            _add(spPart);
    }

    PartList _parts;
    std::unordered_set<const Part*> _met;
};

} // namespace

PartList metadataParts(Part& part)
{
    return targetsOf(part, isMetadataRelationship);
}

PartList componentParts(AbstractBoundary& component)
{
    Collector collector;
    collector.addComponent(component);
    return collector.take();
}

PartList protectableParts(AbstractBoundary& component)
{
    const WideString zURI = component.asset()->URI();
    const WideString zFolder = zURI + FolderAsset::kzAssetsSuffix + u'/';

    PartList parts = componentParts(component);
    std::erase_if(parts, [&](const SharedPtr<Part>& spPart) {
        return spPart->name() != zURI && (!spPart->name().startsWith(zFolder) || describesEncryption(*spPart));
    });
    return parts;
}

PartList packageParts(PackageDriver& driver)
{
    const auto spRoot = driver.logicalRoot();
    Collector collector;
    collector.exclude(spRoot->thumbnail());
    for (const auto& pComponent : eachOwned(driver.enumerateComponents()))
        collector.addComponent(boundaryOf(*pComponent));
    collector.addFolder(spRoot->folder(u"/thumbnails", false));
    collector.addThumbnails();
    return collector.take();
}

} // namespace zel::infrastructure
