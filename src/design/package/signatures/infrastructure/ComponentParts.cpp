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

    void addComponent(PackageDriver& driver, const SharedPtr<Node::Handle>& spComponent)
    {
        for (const SharedPtr<Node::Handle>& spNode : loadedNodes(driver, spComponent)) {
            const SharedPtr<Asset> spAsset = spNode->as<Asset>();
            if (const SharedPtr<Part> spPart = spAsset ? spAsset->part() : nullptr) {
                _add(spPart);
                _addAll(metadataParts(*spPart));
            }
        }
        if (const SharedPtr<Folder> spFolder = spComponent->as<Folder>())
            addFolder(spFolder->logicalFolder());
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

PartList componentParts(PackageDriver& driver, const SharedPtr<Node::Handle>& spComponent)
{
    Collector collector;
    collector.addComponent(driver, spComponent);
    return collector.take();
}

PartList componentParts(AbstractBoundary& component)
{
    return componentParts(component.driver(), component.handle());
}

PartList protectableParts(PackageDriver& driver, const SharedPtr<Node::Handle>& spComponent)
{
    const WideString zURI = spComponent->as<Asset>()->URI();
    const WideString zFolder = zURI + FolderAsset::kzAssetsSuffix + u'/';

    PartList parts = componentParts(driver, spComponent);
    std::erase_if(parts, [&](const SharedPtr<Part>& spPart) {
        return spPart->name() != zURI && (!spPart->name().startsWith(zFolder) || describesEncryption(*spPart));
    });
    return parts;
}

PartList protectableParts(AbstractBoundary& component)
{
    return protectableParts(component.driver(), component.handle());
}

PartList packageParts(PackageDriver& driver)
{
    const auto spRoot = driver.logicalRoot();
    Collector collector;
    collector.exclude(spRoot->thumbnail());
    for (const auto& pComponent : eachOwned(driver.enumerateComponents())) {
        const AbstractBoundary& component = boundaryOf(*pComponent);
        collector.addComponent(component.driver(), component.handle());
    }
    collector.addFolder(spRoot->folder(u"/thumbnails", false));
    collector.addThumbnails();
    return collector.take();
}

} // namespace zel::infrastructure
