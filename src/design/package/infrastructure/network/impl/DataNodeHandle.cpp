/*
 * Works on one node of a network through its index, while the records and connections stay in
 * `DataNetwork`. A handle starts unbound, either with data that `insert` turns into a node or with
 * a token that `bind` looks up. A bound handle keeps the node's data alive and, on request, its
 * ancestors'; erasing, connecting, disconnecting and listing need that state. Index, bound flag
 * and lock bit share `_nState`, and the bit lock guards the token and the binding. Calls into the
 * network come before that lock is taken, so the two locks are not nested.
 */
#include "design/package/infrastructure/network/impl/DataNodeHandle.h"

#include <iterator>

namespace zel::infrastructure {

using core::thread::BitLock;

struct DataNodeHandle::Operation {
    const char* zFunction;
    unsigned nLine;
    const char* zNetworkGone;
};

namespace {

using Operation = DataNodeHandle::Operation;

constexpr const char* kzPath = "src/design/package/infrastructure/network/impl/DataNode";
constexpr const char* kzCannotConnect = "Attempt to connect nodes in deleted network";
constexpr const char* kzCannotDiscover = "Attempt to discover edges in deleted network";

constexpr Operation kErase{"zel::infrastructure::DataNodeHandle::erase", 134,
                           "Attempt to erase node from deleted network"};
constexpr Operation kBind{"zel::infrastructure::DataNodeHandle::bind", 182,
                          "Attempt to bind node from deleted network"};
constexpr Operation kUnbind{"zel::infrastructure::DataNodeHandle::unbind", 221,
                            "Attempt to unbind node from deleted network"};
constexpr Operation kConnectToken{"zel::infrastructure::DataNodeHandle::connect", 270, kzCannotConnect};
constexpr Operation kConnectHandle{"zel::infrastructure::DataNodeHandle::connect", 300, kzCannotConnect};
constexpr Operation kDisconnect{"zel::infrastructure::DataNodeHandle::disconnect", 333,
                                "Attempt to disconnect nodes in deleted network"};
constexpr Operation kIns{"zel::infrastructure::DataNodeHandle::ins", 368, kzCannotDiscover};
constexpr Operation kOuts{"zel::infrastructure::DataNodeHandle::outs", 402, kzCannotDiscover};

/// Null for a descriptor of another network.
const RelationshipDescriptor* ours(const Node::ConnectionDescriptor& connection)
{
    return dynamic_cast<const RelationshipDescriptor*>(&connection);
}

// Counts just the handles that are new to the set: if two are found and one of them is there
// already, the result is 1.
std::size_t addTo(Node::HandleSet& nodes, NodeList found)
{
    const std::size_t nBefore = nodes.size();
    nodes.insert(std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    return nodes.size() - nBefore;
}

// A token of another class yields `knNoIndex`, for which the network has no record, so connecting
// to it fails and disconnecting from it changes nothing.
DataNetwork::Index indexOf(const Node::Token& token)
{
    const auto* pToken = dynamic_cast<const DataNodeToken*>(&token);
    return pToken ? pToken->index() : DataNodeToken::knNoIndex;
}

} // namespace

// `_nState` has to be declared before `_spToken`, as members initialize in that order and the
// index is read before the token is moved away.
DataNodeHandle::DataNodeHandle(WeakPtr<Impl> wpNetwork, SharedPtr<DataNodeToken> spToken)
    : _wpNetwork(std::move(wpNetwork)),
      _nState(_indexBits(spToken ? spToken->index() : DataNodeToken::knNoIndex)),
      _spToken(std::move(spToken))
{}

DataNodeHandle::DataNodeHandle(WeakPtr<Impl> wpNetwork, SharedPtr<Node::Data> spData)
    : _wpNetwork(std::move(wpNetwork)), _binding{std::move(spData)}
{}

// Copies the pointer under the lock, because `insert` and `erase` may replace it on another
// thread.
SharedPtr<Node::Token> DataNodeHandle::token() const
{
    const BitLock lock(_nState, _lock);
    return _spToken;
}

SharedPtr<Node::Data> DataNodeHandle::data() const
{
    const BitLock lock(_nState, _lock);
    return _binding.spData;
}

bool DataNodeHandle::insert(unsigned)
{
    const SharedPtr<Node::Data> spData = data();
    if (!contract::precondition(!_isBound(), "_bBound == false", "false") ||
        !contract::precondition(spData != nullptr, "_spData != 0", "false"))
        return false;
    const SharedPtr<DataNetwork> spNetwork = _network("Attempt to insert node into deleted network");
    if (!spNetwork)
        return false;

    // This throws when the network is full; the handle has not been changed by then and stays
    // unbound.
    SharedPtr<DataNodeToken> spToken = spNetwork->insert(spData);
    // Leaving `knLock` out of the new value would let another thread see the index before the
    // token is set.
    const BitLock lock(_nState, _lock);
    // The lock stays held until the scope ends.
    _nState = _indexBits(spToken->index()) | knBound | knLock;
    _spToken = std::move(spToken);
    return true;
}

// The index bits and the data stay: `isAlive` then answers false from the network, `less` still
// orders the handle, and `data` still answers. Without its token the handle cannot be bound again.
bool DataNodeHandle::erase()
{
    const SharedPtr<DataNetwork> spNetwork = _begin(kErase);
    if (!spNetwork)
        return false;

    spNetwork->erase(_index());
    const BitLock lock(_nState, _lock);
    _setBound(false);
    _spToken.reset();
    return true;
}

bool DataNodeHandle::bind(const ConnectionDescriptor& request)
{
    const SharedPtr<DataNetwork> spNetwork = _begin(kBind, false);
    // A request of another network's kind arrives as null, which binds the node's data without
    // ancestors.
    return spNetwork && _bindTo(*spNetwork, ours(request));
}

bool DataNodeHandle::unbind()
{
    if (!_begin(kUnbind))
        return false;

    // Declared before the lock, so that it is destroyed after the unlock and no destructor of an
    // ancestor's data runs under the lock. The node's own data is not released here.
    DataNetwork::Binding released;
    const BitLock lock(_nState, _lock);
    _setBound(false);
    _binding.nearest.swap(released.nearest);
    _binding.farther.swap(released.farther);
    return true;
}

bool DataNodeHandle::connect(const SharedPtr<Handle>& spTarget, const ConnectionDescriptor& label)
{
    const SharedPtr<DataNetwork> spNetwork = _begin(kConnectHandle);
    return spNetwork && _connect(*spNetwork, spTarget ? spTarget->token() : nullptr, label);
}

// The network keeps a target alive by itself, so neither this nor `disconnect` has to bind it.
bool DataNodeHandle::connect(const SharedPtr<Node::Token>& spTarget, const ConnectionDescriptor& label,
                             const ConnectionDescriptor&)
{
    // The network comes before the state here, so a network that is gone gives false before the
    // state check can raise.
    const SharedPtr<DataNetwork> spNetwork = _network(kConnectToken.zNetworkGone);
    return spNetwork && _checkState(kConnectToken, true) && _connect(*spNetwork, spTarget, label);
}

// Without a target, the filter applies to the connections from this node to all targets. True
// means that the request was carried out, even if nothing matched.
bool DataNodeHandle::disconnect(const SharedPtr<Node::Token>& spTarget, const ConnectionDescriptor& filter,
                                const ConnectionDescriptor&)
{
    const SharedPtr<DataNetwork> spNetwork = _begin(kDisconnect);
    const RelationshipDescriptor* pFilter = ours(filter);
    if (!spNetwork || !pFilter)
        return false;

    if (spTarget)
        spNetwork->disconnect(_index(), indexOf(*spTarget), *pFilter);
    else
        spNetwork->disconnectAll(_index(), *pFilter);
    return true;
}

std::size_t DataNodeHandle::ins(Node::HandleSet& nodes, const ConnectionDescriptor& filter,
                                const ConnectionDescriptor& request)
{
    return addTo(nodes, inList(filter, request));
}

std::size_t DataNodeHandle::outs(Node::HandleSet& nodes, const ConnectionDescriptor& filter,
                                 const ConnectionDescriptor& request)
{
    return addTo(nodes, outList(filter, request));
}

NodeList DataNodeHandle::inList(const ConnectionDescriptor& filter, const ConnectionDescriptor& request)
{
    return _query(kIns, &DataNetwork::ins, filter, request);
}

NodeList DataNodeHandle::outList(const ConnectionDescriptor& filter, const ConnectionDescriptor& request)
{
    return _query(kOuts, &DataNetwork::outs, filter, request);
}

// The cast is unchecked, so the other handle must be a `DataNodeHandle` too. Handles of different
// networks with equal indexes count as equivalent.
bool DataNodeHandle::less(const Handle& other) const
{
    return _index() < static_cast<const DataNodeHandle&>(other)._index();
}

// Needs no binding and reports nothing: a network that is gone or closed, or a foreign filter,
// just gives false.
bool DataNodeHandle::hasIns(const ConnectionDescriptor& filter) const
{
    const SharedPtr<DataNetwork> spNetwork = _openNetwork();
    const RelationshipDescriptor* pFilter = ours(filter);
    return spNetwork && pFilter && spNetwork->hasIns(_index(), *pFilter);
}

bool DataNodeHandle::isAlive() const
{
    const SharedPtr<DataNetwork> spNetwork = _openNetwork();
    return spNetwork && spNetwork->isAlive(_index());
}

// All index bits set mean that there is no index; they are widened to `knNoIndex`, since the flags
// take up the rest of the word.
DataNodeHandle::Index DataNodeHandle::_index() const
{
    const std::uint64_t nIndex = _nState & knNoIndexBits;
    return nIndex == knNoIndexBits ? DataNodeToken::knNoIndex : nIndex;
}

// Call with the bit lock held. It touches one flag, so the index and the lock bit survive.
void DataNodeHandle::_setBound(bool bBound)
{
    if (bBound)
        _nState |= knBound;
    else
        _nState &= ~knBound;
}

// A closed network counts as gone even while others still own it. The returned pointer keeps the
// network alive for the caller's operation.
SharedPtr<DataNetwork> DataNodeHandle::_openNetwork() const
{
    SharedPtr<DataNetwork> spNetwork = staticCast<DataNetwork>(_wpNetwork.lock());
    if (spNetwork && spNetwork->isClosed())
        spNetwork.reset();
    return spNetwork;
}

SharedPtr<DataNetwork> DataNodeHandle::_network(const char* zFailure) const
{
    SharedPtr<DataNetwork> spNetwork = _openNetwork();
    if (!spNetwork) {
        report::error("Failed to acquire shared pointer to network");
        report::error(zFailure);
    }
    return spNetwork;
}

// A wrong bound state, or a missing token on an unbound handle, gives false, while a token without
// an index raises. The token is tested first, so a handle made from data alone ends with false.
bool DataNodeHandle::_checkState(const Operation& operation, bool bBound) const
{
    if (!contract::precondition(_isBound() == bBound, bBound ? "_bBound == true" : "_bBound == false", "false") ||
        !contract::precondition(bBound || token(), "_spToken != 0", "false"))
        return false;
    if (_index() == DataNodeToken::knNoIndex)
        raise<PreconditionException>(
            {"_spToken->index() != ((size_t)-1)", operation.zFunction, kzPath, operation.nLine});
    return true;
}

SharedPtr<DataNetwork> DataNodeHandle::_begin(const Operation& operation, bool bBound) const
{
    return _checkState(operation, bBound) ? _network(operation.zNetworkGone) : nullptr;
}

// If the node was erased, the empty binding replaces the old one, so the handle ends unbound and
// without data. The swap leaves the old binding in the local, which is destroyed after the lock is
// released.
bool DataNodeHandle::_bindTo(const DataNetwork& network, const RelationshipDescriptor* pRequest)
{
    DataNetwork::Binding binding = network.bind(_index(), pRequest);
    const BitLock lock(_nState, _lock);
    std::swap(_binding, binding);
    _setBound(_binding.spData != nullptr);
    return _binding.spData != nullptr;
}

// Connecting again with the same label also gives true; false means a null token, a foreign label
// or an end that is not in the network.
bool DataNodeHandle::_connect(DataNetwork& network, const SharedPtr<Node::Token>& spTarget,
                              const ConnectionDescriptor& label)
{
    const RelationshipDescriptor* pLabel = ours(label);
    return contract::precondition(spTarget != nullptr, "rToken != 0", "false") && pLabel &&
           network.connect(_index(), indexOf(*spTarget), *pLabel);
}

NodeList DataNodeHandle::_query(const Operation& operation, Query query, const ConnectionDescriptor& filter,
                                const ConnectionDescriptor& request)
{
    const SharedPtr<DataNetwork> spNetwork = _begin(operation);
    const RelationshipDescriptor* pFilter = ours(filter);
    // An empty list can mean no match as well as a failed check.
    return spNetwork && pFilter ? _collect(*spNetwork, (*spNetwork.*query)(_index(), *pFilter), request) : NodeList();
}

// The tokens come by ascending index, which is the order of handles.
NodeList DataNodeHandle::_collect(const DataNetwork& network, const DataNetwork::TokenList& tokens,
                                  const ConnectionDescriptor& request) const
{
    const RelationshipDescriptor* pRequest = ours(request);
    // `eBindOnly` still binds here, but `DataNetwork::bind` then looks for no ancestors. With
    // `eNoBind` or a foreign request the handles stay unbound, and a node erased meanwhile may
    // still be listed.
    const bool bBind = pRequest && !pRequest->is(RelationshipDescriptor::eNoBind);
    NodeList nodes;
    nodes.reserve(tokens.size());
    for (const SharedPtr<DataNodeToken>& spToken : tokens) {
        auto spNode = makeShared<DataNodeHandle>(_wpNetwork, spToken);
        // Another thread may have erased the node since the query.
        if (!bBind || spNode->_bindTo(network, pRequest))
            nodes.push_back(std::move(spNode));
    }
    return nodes;
}

} // namespace zel::infrastructure
