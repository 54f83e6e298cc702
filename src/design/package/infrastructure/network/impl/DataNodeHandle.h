#pragma once

#include "design/package/infrastructure/network/impl/DataNetwork.h"

#include <atomic>
#include <cstdint>

namespace zel::infrastructure {

/// A reference to a node of a `DataNetwork`. The boundary objects of several threads may share one.
class DataNodeHandle final : public Node::Handle, public PooledObject {
public:
    using Impl = core::storage::network::Network::Impl;
    using ConnectionDescriptor = Node::ConnectionDescriptor;

    DataNodeHandle(WeakPtr<Impl> wpNetwork, SharedPtr<DataNodeToken> spToken);
    DataNodeHandle(WeakPtr<Impl> wpNetwork, SharedPtr<Node::Data> spData);

    SharedPtr<Node::Token> token() const override;
    SharedPtr<Node::Data> data() const override;
    bool insert(unsigned nFlags) override;
    bool erase() override;
    bool bind(const ConnectionDescriptor& request) override;
    bool unbind() override;
    bool connect(const SharedPtr<Handle>& spTarget, const ConnectionDescriptor& label) override;
    bool connect(const SharedPtr<Node::Token>& spTarget, const ConnectionDescriptor& label,
                 const ConnectionDescriptor& request) override;
    bool disconnect(const SharedPtr<Node::Token>& spTarget, const ConnectionDescriptor& filter,
                    const ConnectionDescriptor& request) override;
    std::size_t ins(Node::HandleSet& nodes, const ConnectionDescriptor& filter,
                    const ConnectionDescriptor& request) override;
    std::size_t outs(Node::HandleSet& nodes, const ConnectionDescriptor& filter,
                     const ConnectionDescriptor& request) override;
    bool hasIns(const ConnectionDescriptor& filter) const override;
    bool less(const Handle& other) const override;
    bool isAlive() const override;
    bool hasNetwork() const override { return bool(_openNetwork()); }

    /// `ins` and `outs` for a caller that starts with no nodes: the same nodes, in their order, without a set.
    NodeList inList(const ConnectionDescriptor& filter, const ConnectionDescriptor& request);
    NodeList outList(const ConnectionDescriptor& filter, const ConnectionDescriptor& request);

    /// How an operation words its failures.
    struct Operation;

private:
    using Index = DataNetwork::Index;

    SharedPtr<DataNetwork> _openNetwork() const;
    /// These report what is wrong and answer false or an empty pointer.
    SharedPtr<DataNetwork> _network(const char* zFailure) const;
    bool _checkState(const Operation& operation, bool bBound) const;
    SharedPtr<DataNetwork> _begin(const Operation& operation, bool bBound = true) const;

    bool _bindTo(const DataNetwork& network, const RelationshipDescriptor* pRequest);
    bool _connect(DataNetwork& network, const SharedPtr<Node::Token>& spTarget, const ConnectionDescriptor& label);
    using Query = DataNetwork::TokenList (DataNetwork::*)(Index, const RelationshipDescriptor&) const;
    NodeList _query(const Operation& operation, Query query, const ConnectionDescriptor& filter,
                    const ConnectionDescriptor& request);
    NodeList _collect(const DataNetwork& network, const DataNetwork::TokenList& tokens,
                      const ConnectionDescriptor& request) const;

    static constexpr std::uint64_t knBound = std::uint64_t{1} << 63;
    /// The bit of `_lock`.
    static constexpr std::uint64_t knLock = std::uint64_t{1} << 62;
    static constexpr std::uint64_t knNoIndexBits = knLock - 1;

    static std::uint64_t _indexBits(Index nIndex)
    {
        return nIndex == DataNodeToken::knNoIndex ? knNoIndexBits : nIndex;
    }
    Index _index() const;
    bool _isBound() const { return (_nState & knBound) != 0; }
    void _setBound(bool bBound);

    const WeakPtr<Impl> _wpNetwork;
    /// The token's index, which `erase` leaves so that the handle keeps its place in a set, in the top bit whether the
    /// handle is bound, and below it the lock. They share a word, since a query makes a handle for each node that it
    /// finds.
    mutable core::thread::FlagWord _nState = knNoIndexBits;

    [[no_unique_address]] core::thread::LockBit<knLock> _lock;
    SharedPtr<DataNodeToken> _spToken ZEL_GUARDED_BY(_lock);
    DataNetwork::Binding _binding ZEL_GUARDED_BY(_lock);
};

} // namespace zel::infrastructure
