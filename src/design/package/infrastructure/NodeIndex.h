#pragma once

#include <veltrix/core/ZELUUID.h>
#include <veltrix/core/storage/network/Network.h>
#include <veltrix/core/thread/BuildOnce.h>
#include <veltrix/core/thread/Mutex.h>
#include <veltrix/core/thread/SpinLock.h>
#include <zel/design/infrastructure/ElementKey.h>
#include <zel/design/infrastructure/Nodes.h>
#include <zel/logical/package/Forward.h>

#include <map>

namespace zel::infrastructure {

class Asset;

/// A driver's nodes and the keys under which it files them: paths, GUIDs, and the GUID index of the stored package.
/// A key whose node was erased counts as absent. Safe on any thread.
class NodeIndex {
public:
    using Network = core::storage::network::Network;
    using Root = logical::package::Root;

    explicit NodeIndex(Network& network) : _network(network) {}
    NodeIndex(const NodeIndex&) = delete;
    NodeIndex& operator=(const NodeIndex&) = delete;

    /// Inserts a node and connects the parent to it.
    SharedPtr<Node::Handle> add(const SharedPtr<Node::Data>& spData, Node::Handle& parent,
                                const RelationshipDescriptor& label);
    SharedPtr<Node::Handle> find(const ElementKey& key) const;
    void file(const ElementKey& key, const Node::Handle& node);
    void unfile(const ElementKey& key);

    /// Files an asset's node under its URI, unless another is filed there.
    void tag(const WideString& zURI, const SharedPtr<Node::Handle>& spNode);

    /// The bound node of a token; empty for none, or for a node that was erased.
    SharedPtr<Node::Handle> bind(const SharedPtr<Node::Token>& spToken) const;

    /// Makes the finding and adding of a stored element's node one step.
    Mutex& structureMutex() ZEL_RETURN_CAPABILITY(_structureMutex) { return _structureMutex; }

    /// @name The GUID index
    /// It is read from the root's GUID parts at the first lookup. A GUID part may hold what another holds too; each
    /// of its owners stays in the index.
    /// @{
    std::vector<WideString> guidOwners(const ZELUUID& guid, Root* pRoot);

    /// Drops the GUID of an asset that is being destroyed, if it was ever read.
    void forgetGuid(Asset& asset);
    /// @}

private:
    using ReadWriteSpinLock = core::thread::ReadWriteSpinLock;

    void _buildGuidIndex(Root& root);
    std::vector<WideString> _findGuid(const ZELUUID& guid) const;
    void _insertGuid(const ZELUUID& guid, const WideString& zURI);
    void _eraseGuid(const ZELUUID& guid, const WideString& zURI);

    Network& _network;
    Mutex _structureMutex;

    core::thread::BuildOnce _guidIndexBuild;
    mutable ReadWriteSpinLock _guidIndexLock;
    std::multimap<ZELUUID, WideString> _guidIndex ZEL_GUARDED_BY(_guidIndexLock);
};

} // namespace zel::infrastructure
