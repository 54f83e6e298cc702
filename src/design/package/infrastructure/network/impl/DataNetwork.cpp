#include "design/package/infrastructure/network/impl/DataNetwork.h"

#include "design/package/infrastructure/network/impl/DataNodeHandle.h"

#include <zel/design/infrastructure/ElementKey.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <utility>

namespace zel::infrastructure {

using namespace descriptor;
using core::thread::ReadWriteSpinLock;

namespace {

using Key = std::uint64_t;
using teType = RelationshipDescriptor::teType;
using teElement = RelationshipDescriptor::teElement;

/// Indexes stay below this, so that an index and a label fit into one key; no package comes near it.
constexpr DataNetwork::Index knIndexLimit = DataNetwork::Index{1} << 47;
constexpr Key knByte = 0xFF;

} // namespace

/// A connection as its ends see it. Each end keeps it as one key, which orders as that end needs.
struct DataNetwork::Edge {
    Index nSource;
    Index nTarget;
    teType eType;
    teElement eTargetKind;

    bool isSystem() const { return eType == eSystem; }
    bool matches(const RelationshipDescriptor& filter) const { return filter.matches(eType, eTargetKind); }

    /// At the source: by label, then target, so that the connections that one filter selects lie side by side.
    Key outKey() const { return Key{eType} << 56 | Key{eTargetKind} << 48 | nTarget; }
    static Edge out(Index nSource, Key nKey)
    {
        return {nSource, nKey & (knIndexLimit * 2 - 1), teType(nKey >> 56), teElement(nKey >> 48 & knByte)};
    }

    /// At the target: the parent first, then by source, so that the connections from one source lie side by side.
    Key inKey() const { return Key{!isSystem()} << 63 | nSource << 16 | Key{eType} << 8 | eTargetKind; }
    static Edge in(Index nTarget, Key nKey)
    {
        return {nKey >> 16 & (knIndexLimit - 1), nTarget, teType(nKey >> 8 & knByte), teElement(nKey & knByte)};
    }
};

struct DataNetwork::Record {
    SharedPtr<Node::Data> spData;
    /// Null once the node was erased.
    SharedPtr<DataNodeToken> spToken;
    std::set<Key> outs;
    std::set<Key> ins;

    Index index() const { return spToken->index(); }
};

DataNetwork::DataNetwork() = default;
DataNetwork::~DataNetwork() = default;

SharedPtr<Node::Handle> DataNetwork::loadNode(const SharedPtr<Node::Token>& spToken)
{
    return makeShared<DataNodeHandle>(self(), dynamicCast<DataNodeToken>(spToken));
}

SharedPtr<Node::Handle> DataNetwork::buildNode(const SharedPtr<Node::Data>& spData)
{
    return makeShared<DataNodeHandle>(self(), spData);
}

std::size_t DataNetwork::tableCount() const
{
    return knTableCount;
}

bool DataNetwork::isAlive(Index nNode) const
{
    const ReadWriteSpinLock::Reader lock(_lock);
    return _find(nNode) != nullptr;
}

SharedPtr<DataNodeToken> DataNetwork::insert(const SharedPtr<Node::Data>& spData)
{
    const ReadWriteSpinLock::Writer lock(_lock);
    if (_records.size() >= knIndexLimit)
        throw std::length_error("DataNetwork::insert");
    return _records.emplace_back(Record{spData, makeShared<DataNodeToken>(_records.size())}).spToken;
}

void DataNetwork::erase(Index nNode)
{
    // The data goes after the lock is released: a destructor may come back to the network.
    std::vector<SharedPtr<Node::Data>> erased;
    const ReadWriteSpinLock::Writer lock(_lock);

    for (std::vector<Index> pending{nNode}; !pending.empty();) {
        const Index nCurrent = pending.back();
        pending.pop_back();
        Record* pRecord = _find(nCurrent);
        if (!pRecord)
            continue;

        while (!pRecord->outs.empty()) {
            const Edge edge = Edge::out(nCurrent, *pRecord->outs.begin());
            if (edge.isSystem())
                pending.push_back(edge.nTarget);
            _unlink(edge);
        }
        while (!pRecord->ins.empty())
            _unlink(Edge::in(nCurrent, *pRecord->ins.begin()));
        pRecord->spToken.reset();
        erased.push_back(std::move(pRecord->spData));
    }
}

DataNetwork::Binding DataNetwork::bind(Index nNode, const RelationshipDescriptor* pRequest) const
{
    const ReadWriteSpinLock::Reader lock(_lock);
    const Record* pRecord = _find(nNode);
    if (!pRecord)
        return {};

    Binding binding{pRecord->spData};
    if (pRequest && !pRequest->is(eNoBind) && !pRequest->is(eBindOnly)) {
        // A chain longer than the network has gone round a cycle.
        for (std::size_t nFound = 0; nFound < _records.size() && (pRecord = _parentOf(*pRecord, *pRequest)); ++nFound)
            (nFound < binding.nearest.size() ? binding.nearest[nFound] : binding.farther.emplace_front()) =
                pRecord->spData;
    }
    return binding;
}

bool DataNetwork::connect(Index nSource, Index nTarget, const RelationshipDescriptor& label)
{
    const ReadWriteSpinLock::Writer lock(_lock);
    Record* pSource = _find(nSource);
    Record* pTarget = _find(nTarget);
    if (!pSource || !pTarget)
        return false;

    // Both entries are made before either goes in, so that running out of memory leaves no half connection.
    const Edge edge{nSource, nTarget, label.type(), label.target()};
    decltype(Record::ins) incoming{edge.inKey()};
    pSource->outs.insert(edge.outKey());
    pTarget->ins.merge(incoming);
    return true;
}

void DataNetwork::disconnect(Index nSource, Index nTarget, const RelationshipDescriptor& filter)
{
    const ReadWriteSpinLock::Writer lock(_lock);
    const Record* pTarget = _find(nTarget);
    if (!pTarget)
        return;

    const Edge first{nSource, nTarget, filter.is(eSystem) ? eSystem : eUserDefined, ePackage};
    for (auto position = pTarget->ins.lower_bound(first.inKey()); position != pTarget->ins.end();) {
        const Edge edge = Edge::in(nTarget, *position++);
        if (edge.nSource != nSource || edge.isSystem() != first.isSystem())
            break;
        if (edge.matches(filter))
            _unlink(edge);
    }
}

void DataNetwork::disconnectAll(Index nSource, const RelationshipDescriptor& filter)
{
    const ReadWriteSpinLock::Writer lock(_lock);
    if (const Record* pSource = _find(nSource)) {
        for (const Edge& edge : _edgesFrom(*pSource, filter))
            _unlink(edge);
    }
}

DataNetwork::TokenList DataNetwork::ins(Index nNode, const RelationshipDescriptor& filter) const
{
    const ReadWriteSpinLock::Reader lock(_lock);
    const Record* pRecord = _find(nNode);
    return pRecord ? _tokensOf(_sourcesOf(*pRecord, filter)) : TokenList();
}

DataNetwork::TokenList DataNetwork::outs(Index nNode, const RelationshipDescriptor& filter) const
{
    const ReadWriteSpinLock::Reader lock(_lock);
    std::vector<Index> targets;
    if (const Record* pRecord = _find(nNode)) {
        for (const Edge& edge : _edgesFrom(*pRecord, filter))
            targets.push_back(edge.nTarget);
    }
    return _tokensOf(std::move(targets));
}

bool DataNetwork::hasIns(Index nNode, const RelationshipDescriptor& filter) const
{
    const ReadWriteSpinLock::Reader lock(_lock);
    const Record* pRecord = _find(nNode);
    return pRecord && std::ranges::any_of(pRecord->ins, [&](Key nKey) {
               const Edge edge = Edge::in(nNode, nKey);
               return edge.nSource != nNode && edge.matches(filter);
           });
}

// The lock analysis cannot follow `std::as_const(*this)` to the same lock, so each form reads the records itself.
DataNetwork::Record* DataNetwork::_find(Index nNode)
{
    return nNode < _records.size() && _records[nNode].spToken ? &_records[nNode] : nullptr;
}

const DataNetwork::Record* DataNetwork::_find(Index nNode) const
{
    return nNode < _records.size() && _records[nNode].spToken ? &_records[nNode] : nullptr;
}

void DataNetwork::_unlink(const Edge& edge)
{
    _records[edge.nSource].outs.erase(edge.outKey());
    _records[edge.nTarget].ins.erase(edge.inKey());
}

std::vector<DataNetwork::Edge> DataNetwork::_edgesFrom(const Record& record, const RelationshipDescriptor& filter) const
{
    auto position = record.outs.begin();
    if (!filter.is(eAny))
        position = record.outs.lower_bound(
            Edge{0, 0, filter.type(), filter.target() == eAsset ? ePackage : filter.target()}.outKey());

    std::vector<Edge> edges;
    for (; position != record.outs.end(); ++position) {
        const Edge edge = Edge::out(record.index(), *position);
        if (!edge.matches(filter))
            break;
        edges.push_back(edge);
    }
    return edges;
}

std::vector<DataNetwork::Index> DataNetwork::_sourcesOf(const Record& record,
                                                        const RelationshipDescriptor& filter) const
{
    std::vector<Index> sources;
    if (filter.is(eSystem)) {
        if (const Record* pParent = _parentOf(record, filter))
            sources.push_back(pParent->index());
        return sources;
    }
    for (const Key nKey : record.ins) {
        const Edge edge = Edge::in(record.index(), nKey);
        if (edge.nSource != edge.nTarget && edge.matches(filter))
            sources.push_back(edge.nSource);
    }
    return sources;
}

const DataNetwork::Record* DataNetwork::_parentOf(const Record& record, const RelationshipDescriptor& request) const
{
    if (!request.is(eSystem)) {
        const std::vector<Index> sources = _sourcesOf(record, request);
        return sources.empty() ? nullptr : _find(std::ranges::min(sources));
    }
    for (const Key nKey : record.ins) {
        const Edge edge = Edge::in(record.index(), nKey);
        if (!edge.isSystem())
            break;
        if (edge.nSource != edge.nTarget)
            return _find(edge.nSource);
    }
    return nullptr;
}

DataNetwork::TokenList DataNetwork::_tokensOf(std::vector<Index> nodes) const
{
    std::ranges::sort(nodes);
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());

    TokenList tokens;
    tokens.reserve(nodes.size());
    for (const Index nNode : nodes)
        tokens.push_back(_records[nNode].spToken);
    return tokens;
}

} // namespace zel::infrastructure
