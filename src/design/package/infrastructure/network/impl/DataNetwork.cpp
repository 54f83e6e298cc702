#include "design/package/infrastructure/network/impl/DataNetwork.h"

#include "design/package/infrastructure/network/impl/DataNodeHandle.h"

#include <zel/design/infrastructure/ElementKey.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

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

/// Keys in order, in blocks of at most `knBlock`, so that a change moves the keys of one block and a key costs little
/// more than itself. Never empty.
class OrderedKeys {
public:
    OrderedKeys(Key nFirst, Key nSecond) : _blocks{{std::min(nFirst, nSecond), std::max(nFirst, nSecond)}} {}

    Key front() const { return _blocks.front().front(); }
    bool hasOne() const { return _blocks.size() == 1 && _blocks.front().size() == 1; }

    /// False when the key was there already.
    bool insert(Key nKey)
    {
        const auto block = _blockFor(nKey);
        const auto at = std::ranges::lower_bound(*block, nKey);
        if (at != block->end() && *at == nKey)
            return false;
        const bool bLast = at == block->end() && block + 1 == _blocks.end();
        block->insert(at, nKey);
        if (block->size() > knBlock) {
            // Keys that come in order fill each block whole: only the newest starts the next one.
            const std::size_t nKept = bLast ? knBlock : knBlock / 2;
            std::vector<Key> upper;
            upper.reserve(knBlock + 1);
            upper.assign(block->begin() + static_cast<std::ptrdiff_t>(nKept), block->end());
            block->resize(nKept);
            _blocks.insert(block + 1, std::move(upper));
        }
        return true;
    }

    /// Leaves at least one key.
    void erase(Key nKey)
    {
        const auto block = _blockFor(nKey);
        const auto at = std::ranges::lower_bound(*block, nKey);
        if (at == block->end() || *at != nKey)
            return;
        block->erase(at);
        if (block->empty()) {
            _blocks.erase(block);
        } else if (block->size() < knBlock / 4 && block + 1 != _blocks.end() &&
                   block->size() + block[1].size() <= knBlock) {
            block->insert(block->end(), block[1].begin(), block[1].end());
            _blocks.erase(block + 1);
        }
    }

    template <class Visitor>
    void visitFrom(Key nFirst, Visitor visitor) const
    {
        for (auto block = _blockFor(nFirst); block != _blocks.end(); ++block)
            for (auto at = std::ranges::lower_bound(*block, nFirst); at != block->end(); ++at)
                if (!visitor(*at))
                    return;
    }

private:
    static constexpr std::size_t knBlock = 256;
    using Blocks = std::vector<std::vector<Key>>;

    /// The first block whose last key is not less than the key, or else the last block.
    Blocks::iterator _blockFor(Key nKey)
    {
        const auto block =
            std::ranges::lower_bound(_blocks, nKey, {}, [](const std::vector<Key>& keys) { return keys.back(); });
        return block == _blocks.end() ? block - 1 : block;
    }
    Blocks::const_iterator _blockFor(Key nKey) const { return const_cast<OrderedKeys*>(this)->_blockFor(nKey); }

    Blocks _blocks;
};

/// The keys at one end of a node's connections, in order. Most ends hold one key at most, which is kept in place; only
/// an end of more has blocks.
class DataNetwork::KeySet {
public:
    bool empty() const { return !_upMany && _nOne == knNone; }
    Key front() const { return _upMany ? _upMany->front() : _nOne; }

    /// False when the key was there already.
    bool insert(Key nKey)
    {
        if (_upMany)
            return _upMany->insert(nKey);
        if (_nOne == nKey)
            return false;
        if (_nOne == knNone) {
            _nOne = nKey;
            return true;
        }
        _upMany = std::make_unique<OrderedKeys>(_nOne, nKey);
        _nOne = knNone;
        return true;
    }

    void erase(Key nKey)
    {
        if (!_upMany) {
            if (_nOne == nKey)
                _nOne = knNone;
            return;
        }
        _upMany->erase(nKey);
        if (_upMany->hasOne()) {
            _nOne = _upMany->front();
            _upMany.reset();
        }
    }

    /// Shows the keys from the first that is not less than that one, while the visitor answers true.
    template <class Visitor>
    void visitFrom(Key nFirst, Visitor visitor) const
    {
        if (!_upMany) {
            if (_nOne != knNone && _nOne >= nFirst)
                visitor(_nOne);
            return;
        }
        _upMany->visitFrom(nFirst, visitor);
    }

    template <class Visitor>
    void visit(Visitor visitor) const
    {
        visitFrom(0, visitor);
    }

private:
    /// Never a key, since no label's type is the last value of a byte.
    static constexpr Key knNone = ~Key{0};
    static_assert(RelationshipDescriptor::eBindOnly < knByte);

    Key _nOne = knNone;
    std::unique_ptr<OrderedKeys> _upMany;
};

struct DataNetwork::Record {
    SharedPtr<Node::Data> spData;
    /// Null once the node was erased.
    SharedPtr<DataNodeToken> spToken;
    KeySet outs;
    KeySet ins;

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
            const Edge edge = Edge::out(nCurrent, pRecord->outs.front());
            if (edge.isSystem())
                pending.push_back(edge.nTarget);
            _unlink(edge);
        }
        while (!pRecord->ins.empty())
            _unlink(Edge::in(nCurrent, pRecord->ins.front()));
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

    // Running out of memory at the source takes the entry at the target back, so that it leaves no half connection.
    const Edge edge{nSource, nTarget, label.type(), label.target()};
    const bool bNew = pTarget->ins.insert(edge.inKey());
    try {
        pSource->outs.insert(edge.outKey());
    } catch (...) {
        if (bNew)
            pTarget->ins.erase(edge.inKey());
        throw;
    }
    return true;
}

void DataNetwork::disconnect(Index nSource, Index nTarget, const RelationshipDescriptor& filter)
{
    const ReadWriteSpinLock::Writer lock(_lock);
    const Record* pTarget = _find(nTarget);
    if (!pTarget)
        return;

    const Edge first{nSource, nTarget, filter.is(eSystem) ? eSystem : eUserDefined, ePackage};
    std::vector<Edge> matching;
    pTarget->ins.visitFrom(first.inKey(), [&](Key nKey) {
        const Edge edge = Edge::in(nTarget, nKey);
        if (edge.nSource != nSource || edge.isSystem() != first.isSystem())
            return false;
        if (edge.matches(filter))
            matching.push_back(edge);
        return true;
    });
    for (const Edge& edge : matching)
        _unlink(edge);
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
    bool bFound = false;
    if (pRecord) {
        pRecord->ins.visit([&](Key nKey) {
            const Edge edge = Edge::in(nNode, nKey);
            bFound = edge.nSource != nNode && edge.matches(filter);
            return !bFound;
        });
    }
    return bFound;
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
    const Key nFirst = filter.is(eAny)
                           ? 0
                           : Edge{0, 0, filter.type(), filter.target() == eAsset ? ePackage : filter.target()}.outKey();
    std::vector<Edge> edges;
    record.outs.visitFrom(nFirst, [&](Key nKey) {
        const Edge edge = Edge::out(record.index(), nKey);
        if (edge.matches(filter))
            edges.push_back(edge);
        return edge.matches(filter);
    });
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
    record.ins.visit([&](Key nKey) {
        const Edge edge = Edge::in(record.index(), nKey);
        if (edge.nSource != edge.nTarget && edge.matches(filter))
            sources.push_back(edge.nSource);
        return true;
    });
    return sources;
}

const DataNetwork::Record* DataNetwork::_parentOf(const Record& record, const RelationshipDescriptor& request) const
{
    if (!request.is(eSystem)) {
        const std::vector<Index> sources = _sourcesOf(record, request);
        return sources.empty() ? nullptr : _find(std::ranges::min(sources));
    }
    // The system connections come first; the first of them from another node leads to the parent.
    std::optional<Index> parent;
    record.ins.visit([&](Key nKey) {
        const Edge edge = Edge::in(record.index(), nKey);
        if (edge.isSystem() && edge.nSource != edge.nTarget)
            parent = edge.nSource;
        return edge.isSystem() && !parent;
    });
    return parent ? _find(*parent) : nullptr;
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
