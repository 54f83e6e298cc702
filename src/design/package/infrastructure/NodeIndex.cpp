// A driver's nodes by path and by GUID, and the GUID index of the stored package.

#include "design/package/infrastructure/NodeIndex.h"

#include "design/package/infrastructure/DriverSource.h"
#include "design/package/infrastructure/GUID.h"

#include <zel/design/infrastructure/Asset.h>
#include <zel/logical/RelationshipTypes.h>
#include <zel/logical/package/Root.h>

#include <algorithm>

namespace zel::infrastructure {
namespace {

constexpr Message kParentGone{"The element that was to hold the new one has been destroyed.",
                              "zel::infrastructure::PackageDriver::addNode", kzDriverPath, 220};

} // namespace

// The node goes into the network before the parent is connected to it. When the parent refuses the
// connection, the node is erased again before the exception leaves, so a failed call leaves no
// node behind that hangs on nothing.
SharedPtr<Node::Handle> NodeIndex::add(const SharedPtr<Node::Data>& spData, Node::Handle& parent,
                                       const RelationshipDescriptor& label)
{
    SharedPtr<Node::Handle> spNode = _network.buildNode(spData);
    spNode->insert();
    if (!parent.connect(spNode, label)) {
        spNode->erase();
        raise<IllegalStateException>(kParentGone);
    }
    return spNode;
}

// The table is chosen by the key's kind and searched by its bytes. Going through `bind` is what
// makes an entry whose node was erased look absent, even while the entry still sits in the table.
SharedPtr<Node::Handle> NodeIndex::find(const ElementKey& key) const
{
    return bind(_network.getTable(key.table()).find(key.bytes()));
}

// Files the node's token, not the handle; `find` turns the token back into a handle.
void NodeIndex::file(const ElementKey& key, const Node::Handle& node)
{
    _network.getTable(key.table()).insert(key.bytes(), node.token());
}

void NodeIndex::unfile(const ElementKey& key)
{
    _network.getTable(key.table()).erase(key.bytes());
}

void NodeIndex::tag(const WideString& zURI, const SharedPtr<Node::Handle>& spNode)
{
    const ElementKey key = ElementKey::asset(zURI);
    // Held over both the search and the filing, or two threads could each find the key free and
    // file different nodes under it. It is the mutex that `structureMutex` hands out. An empty
    // handle, or a node that holds no asset, is passed over.
    const Mutex::ScopedLock lock(_structureMutex);
    if (spNode && spNode->as<Asset>() && !find(key))
        file(key, *spNode);
}

SharedPtr<Node::Handle> NodeIndex::bind(const SharedPtr<Node::Token>& spToken) const
{
    if (!spToken)
        return nullptr;
    SharedPtr<Node::Handle> spNode = _network.loadNode(spToken);
    return spNode->bind(descriptor::kOwnerToAny) ? spNode : nullptr;
}

std::vector<WideString> NodeIndex::guidOwners(const ZELUUID& guid, Root* pRoot)
{
    // The index has to be built before it is searched. Without a root the build step adds nothing.
    _guidIndexBuild([&] {
        if (pRoot)
            _buildGuidIndex(*pRoot);
    });
    return _findGuid(guid);
}

// An asset whose GUID was never loaded keeps its entry in the index, so a URI from `guidOwners`
// may be out of date and callers have to check it.
void NodeIndex::forgetGuid(Asset& asset)
{
    if (!asset.isGuidLoaded())
        return;
    unfile(ElementKey(asset.elementType(), asset.guid()));
    _eraseGuid(asset.guid(), asset.URI());
}

void NodeIndex::_buildGuidIndex(Root& root)
{
    // The index lock is taken only inside `_findGuid` and `_insertGuid`, so it is not held while
    // GUID parts are read from storage.
    for (const SharedPtr<logical::package::Part>& spOwner : each(root.partsByRelationshipType(uri::kzGuid))) {
        const SharedPtr<logical::package::Part> spGuidPart = findGuidPart(*spOwner);
        if (!spGuidPart) {
            // An owner that is being destroyed takes the relationship along with its GUID part.
            if (const auto spLink = spOwner->firstRelationship(uri::kzGuid)) {
                report::error(u"The GUID part [" + spLink->target() + u"] of [" + spOwner->name() +
                              u"] is missing, so its owner is not found by GUID.");
            }
            continue;
        }
        try {
            const std::optional<ZELUUID> guid = readGuid(spGuidPart);
            if (!guid) {
                report::error(u"The GUID part [" + spGuidPart->name() +
                              u"] holds no UUID, so its owner is not found by GUID.");
                continue;
            }
            // Searched before the insertion, so an owner is never reported against itself. If A, B
            // and C share a GUID in that order, A goes in silently, B and C are each reported with
            // A, and a lookup then yields all three.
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

// Copies the URIs out, so that callers can load nodes for them after the lock is released.
std::vector<WideString> NodeIndex::_findGuid(const ZELUUID& guid) const
{
    const ReadWriteSpinLock::Reader lock(_guidIndexLock);
    const auto [begin, end] = _guidIndex.equal_range(guid);
    std::vector<WideString> owners;
    for (auto entry = begin; entry != end; ++entry)
        owners.push_back(entry->second);
    return owners;
}

void NodeIndex::_insertGuid(const ZELUUID& guid, const WideString& zURI)
{
    const ReadWriteSpinLock::Writer lock(_guidIndexLock);
    _guidIndex.emplace(guid, zURI);
}

void NodeIndex::_eraseGuid(const ZELUUID& guid, const WideString& zURI)
{
    const ReadWriteSpinLock::Writer lock(_guidIndexLock);
    const auto [begin, end] = _guidIndex.equal_range(guid);
    // Owners can share a GUID, so the URI picks the one entry to drop and the others stay. Without
    // a match nothing changes.
    const auto entry = std::find_if(begin, end, [&](const auto& owner) { return owner.second == zURI; });
    if (entry != end)
        _guidIndex.erase(entry);
}

} // namespace zel::infrastructure
