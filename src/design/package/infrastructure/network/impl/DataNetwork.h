#pragma once

#include "design/package/infrastructure/network/impl/DataNodeToken.h"

#include <veltrix/core/storage/network/Network.h>
#include <veltrix/core/thread/SpinLock.h>
#include <zel/design/infrastructure/Nodes.h>

#include <array>
#include <atomic>
#include <deque>
#include <forward_list>
#include <vector>

namespace zel::infrastructure {

/// Keeps the nodes of one package and their connections. Each connection is indexed at both of its ends, so a query
/// costs what it finds. Handles call the operations below `close`; a node that was erased has no connections and takes
/// none. Safe on any thread.
class ZEL_API DataNetwork final : public core::storage::network::Network::Impl {
public:
    using Index = DataNodeToken::Index;
    using TokenList = std::vector<SharedPtr<DataNodeToken>>;

    /// What a bound handle keeps alive: the node's data and its ancestors'. Most nodes have no more than two ancestors,
    /// which are held in place.
    struct Binding {
        SharedPtr<Node::Data> spData;
        std::array<SharedPtr<Node::Data>, 2> nearest;
        std::forward_list<SharedPtr<Node::Data>> farther;
    };

    DataNetwork();
    ~DataNetwork() override;

    SharedPtr<Node::Handle> loadNode(const SharedPtr<Node::Token>& spToken) override;
    SharedPtr<Node::Handle> buildNode(const SharedPtr<Node::Data>& spData) override;
    std::size_t tableCount() const override;
    void close() override { _bClosed = true; }

    bool isClosed() const { return _bClosed; }
    bool isAlive(Index nNode) const;

    /// Indexes count up from 0 and are never reused.
    SharedPtr<DataNodeToken> insert(const SharedPtr<Node::Data>& spData);
    /// Takes along every node that system connections lead to.
    void erase(Index nNode);
    /// Without data for a node that was erased. The request, if any, says along which connections ancestors are found.
    Binding bind(Index nNode, const RelationshipDescriptor* pRequest) const;

    bool connect(Index nSource, Index nTarget, const RelationshipDescriptor& label);
    /// A filter of type `eAny` spares the system connections to the target.
    void disconnect(Index nSource, Index nTarget, const RelationshipDescriptor& filter);
    void disconnectAll(Index nSource, const RelationshipDescriptor& filter);

    /// Each node once, by ascending index. Of the system connections into a node only its parent's counts, whatever the
    /// filter's target.
    TokenList ins(Index nNode, const RelationshipDescriptor& filter) const;
    TokenList outs(Index nNode, const RelationshipDescriptor& filter) const;
    bool hasIns(Index nNode, const RelationshipDescriptor& filter) const;

private:
    struct Edge;
    class KeySet;
    struct Record;

    Record* _find(Index nNode) ZEL_REQUIRES_SHARED(_lock);
    const Record* _find(Index nNode) const ZEL_REQUIRES_SHARED(_lock);
    void _unlink(const Edge& edge) ZEL_REQUIRES(_lock);
    std::vector<Edge> _edgesFrom(const Record& record, const RelationshipDescriptor& filter) const;
    std::vector<Index> _sourcesOf(const Record& record, const RelationshipDescriptor& filter) const
        ZEL_REQUIRES_SHARED(_lock);
    const Record* _parentOf(const Record& record, const RelationshipDescriptor& request) const
        ZEL_REQUIRES_SHARED(_lock);
    TokenList _tokensOf(std::vector<Index> nodes) const ZEL_REQUIRES_SHARED(_lock);

    mutable core::thread::ReadWriteSpinLock _lock;
    /// By index, in place, so that a node costs no block of its own; without a token once erased.
    std::deque<Record> _records ZEL_GUARDED_BY(_lock);
    std::atomic<bool> _bClosed = false;
};

} // namespace zel::infrastructure
