// Finding components by name and class, and assets by GUID.

#include "design/package/infrastructure/BoundaryComponent.h"
#include "design/package/infrastructure/BoundaryEnumeration.h"
#include "design/package/infrastructure/BoundaryResource.h"
#include "design/package/infrastructure/BoundarySegment.h"
#include "design/package/infrastructure/GUID.h"
#include "design/package/metadata/infrastructure/DesignPackageProperties.h"

#include <zel/design/infrastructure/PackageDriver.h>
#include <zel/logical/package/Root.h>

#include <algorithm>

namespace zel::infrastructure {

// Collects the nodes connected to the root node, drops those that `keep` turns down and wraps the
// rest. Being a template defined here, it can be used only from this source file.
template <class Keep>
IDesignComponentEnumeration* PackageDriver::_enumerateComponents(Keep keep)
{
    NodeList components = outNodes(*_spRootNode, descriptor::kPackageToComponent);
    // Every node is taken to hold a component, as the filter above asks only for connections from
    // the package to components.
    std::erase_if(components, [&](const SharedPtr<Node::Handle>& spNode) { return !keep(*spNode->as<Component>()); });
    return enumerateBoundaries<BoundaryComponent>(_package, std::move(components));
}

IDesignComponentEnumeration* PackageDriver::enumerateComponents()
{
    return _enumerateComponents([](const Component&) { return true; });
}

IDesignComponentEnumeration* PackageDriver::findComponentsByName(const WideString& zName)
{
    // An empty name breaks the precondition and gives null, without any node being visited.
    if (!contract::precondition(!zName.isEmpty(), "!spzName .isEmpty()", "0"))
        return nullptr;
    return _enumerateComponents([&](const Component& component) { return component.name() == zName; });
}

IDesignComponentEnumeration* PackageDriver::findComponentsByClass(const WideString& zClass)
{
    if (!contract::precondition(!zClass.isEmpty(), "!spzClass.isEmpty()", "0"))
        return nullptr;
    // Compares the whole class name, so a component matches only its exact class.
    return _enumerateComponents([&](const Component& component) { return component.className() == zClass; });
}

IDesignComponent* PackageDriver::findComponentByName(const WideString& zName, const WideString& zClass)
{
    // Needs no walk over the components, since name and class together are the key under which the
    // node is searched.
    return newBoundary<BoundaryComponent>(_package, findNode(ElementKey::component(zName, zClass)));
}

IDesignComponent* PackageDriver::findComponentByGUID(const ZELUUID& guid)
{
    return newBoundary<BoundaryComponent>(_package, _findByGuid(Component::keElementType, guid));
}

IDesignSegment* PackageDriver::findSegmentByGUID(const ZELUUID& guid)
{
    return newBoundary<BoundarySegment>(_package, _findByGuid(Segment::keElementType, guid));
}

IDesignResource* PackageDriver::findResourceByGUID(const ZELUUID& guid)
{
    return newBoundary<BoundaryResource>(_package, _findByGuid(Resource::keElementType, guid));
}

IDesignPackageProperties* PackageDriver::getPackageProperties()
{
    return new DesignPackageProperties(_requireRoot());
}

void PackageDriver::forgetGuid(Asset& asset)
{
    // Without this check, asking for the GUID below could load it just to forget it. An asset that
    // leaves this way keeps its index entry, which `_findByGuid` has to see through.
    if (!asset.isGuidLoaded())
        return;
    // The GUID is known in two places, the node table and the index of stored owners, and has to
    // leave both.
    unfileNode(ElementKey(asset.elementType(), asset.guid()));
    _eraseGuid(asset.guid(), asset.URI());
}

SharedPtr<Node::Handle> PackageDriver::_findByGuid(teElement eElement, const ZELUUID& guid)
{
    // Nodes already filed under this kind and GUID are answered straight away, without the index
    // having to be built.
    if (SharedPtr<Node::Handle> spKnown = findNode(ElementKey(eElement, guid)))
        return spKnown;

    // Must come before `_findGuid`, which searches only what is already in the index. Later calls
    // find the build done.
    _guidIndexBuild([this] { _buildGuidIndex(); });
    // The index does not hear of an asset that goes without its GUID ever being read, and a namesake may have come.
    for (const WideString& zURI : _findGuid(guid)) {
        // The part is looked up first, so that no node is requested for a URI whose part has gone.
        SharedPtr<Node::Handle> spNode = _spRoot->part(zURI) ? assetNode(zURI) : nullptr;
        const SharedPtr<Asset> spAsset = spNode ? spNode->as<Asset>() : nullptr;
        // The kind is compared because owners of different kinds can share a GUID, and the GUID
        // because the part now at this URI may be another one. A candidate that fails is skipped
        // and the next one is tried.
        if (spAsset && spAsset->elementType() == eElement && spAsset->hasGuid() && spAsset->guid() == guid)
            return spNode;
    }
    return nullptr;
}

// Goes through the parts that have a GUID relationship and files each owner's name under the UUID
// in its GUID part. An owner whose GUID part is missing, unreadable or without a UUID is reported
// and left out, and the walk goes on.
void PackageDriver::_buildGuidIndex()
{
    if (!_spRoot)
        return;
    for (const SharedPtr<Part>& spOwner : each(_spRoot->partsByRelationshipType(uri::kzGuid))) {
        const SharedPtr<Part> spGuidPart = findGuidPart(*spOwner);
        if (!spGuidPart) {
            report::error(u"The GUID part [" + spOwner->firstRelationship(uri::kzGuid)->target() + u"] of [" +
                          spOwner->name() + u"] is missing, so its owner is not found by GUID.");
            continue;
        }
        try {
            const std::optional<ZELUUID> guid = readGuid(spGuidPart);
            if (!guid) {
                report::error(u"The GUID part [" + spGuidPart->name() +
                              u"] holds no UUID, so its owner is not found by GUID.");
                continue;
            }
            // Must precede the insertion, or each owner would be reported as its own double. With
            // two owners of one GUID, the first enters quietly, the second is reported with the
            // first one's name, and both end up in the index.
            if (const std::vector<WideString> others = _findGuid(*guid); !others.empty()) {
                report::error(u"The GUID part [" + spGuidPart->name() + u"] holds the GUID of [" + others.front() +
                              u"] as well, so a lookup by GUID answers with one of them.");
            }
            _insertGuid(*guid, spOwner->name());
        } catch (const IOException&) {
            report::error(u"The GUID part [" + spGuidPart->name() +
                          u"] cannot be read, so its owner is not found by GUID.");
        }
    }
}

std::vector<WideString> PackageDriver::_findGuid(const ZELUUID& guid) const
{
    // Readers can share this lock. The URIs are copied under it, so the caller's loop runs without
    // it and may take as long as loading nodes needs.
    const ReadWriteSpinLock::Reader lock(_guidIndexLock);
    const auto [begin, end] = _guidIndex.equal_range(guid);
    std::vector<WideString> owners;
    for (auto entry = begin; entry != end; ++entry)
        owners.push_back(entry->second);
    return owners;
}

void PackageDriver::_insertGuid(const ZELUUID& guid, const WideString& zURI)
{
    const ReadWriteSpinLock::Writer lock(_guidIndexLock);
    // A multimap keeps existing entries with an equal key, so a shared GUID leads to each of its
    // owners.
    _guidIndex.emplace(guid, zURI);
}

void PackageDriver::_eraseGuid(const ZELUUID& guid, const WideString& zURI)
{
    const ReadWriteSpinLock::Writer lock(_guidIndexLock);
    const auto [begin, end] = _guidIndex.equal_range(guid);
    // The GUID alone may match several owners, so the URI singles out the entry. One entry at most
    // is erased, and none if the owner was never indexed.
    const auto entry = std::find_if(begin, end, [&](const auto& owner) { return owner.second == zURI; });
    if (entry != end)
        _guidIndex.erase(entry);
}

} // namespace zel::infrastructure
