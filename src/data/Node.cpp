/*
 * Keeps the records of a data store as a tree of nodes in memory and carries each change into
 * both. rootOf builds the tree at first use and attaches it to the store, where later calls find
 * it. A record names its parent by offset and has a serial number, from which index rebuilds the
 * tree; add, remove and setText then keep records and nodes in step. A node that leaves the store
 * loses its tree and parent but lives on while someone holds it, with an empty value and refusing
 * changes.
 */
#include "data/Node.h"

#include "data/ValueTypes.h"

#include <veltrix/data/structure/IContainer.h>

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <vector>

namespace veltrix::platform::data {
namespace {

constexpr std::size_t kLongestSearch = 8;

Node::teGroup groupOf(NodeKind eKind)
{
    // Relies on the order of NodeKind: the kinds up to eLink are the ones grouped as children.
    if (eKind <= NodeKind::eLink)
        return Node::eChildren;
    return eKind == NodeKind::eDescription ? Node::eDescriptions : Node::eProperties;
}

} // namespace

/// The nodes of one store. The store owns it, and drops it together with the records it describes.
class Node::Tree final : public IDataStore::Attachment {
public:
    explicit Tree(IDataStore& owner) : store(owner) { spRoot->_pTree = this; }
    // Clients may hold nodes for longer than the tree lives, so these are cut loose. Their records
    // are left to the store.
    ~Tree() override { spRoot->_leaveStore(false); }

    /// Builds the nodes from the records. False when those are not one well-formed tree.
    bool index()
    {
        std::vector<std::pair<NodeRecord, IDataStore::Offset>> records;
        for (IDataStore::Offset nOffset = 0; nOffset < store.endOffset(); ++nOffset) {
            if (!store.contains(nOffset))
                continue;
            std::optional<NodeRecord> record = NodeRecord::decode(store.view(nOffset));
            // Leaves room above the largest serial, so that the increment in add does not wrap
            // round.
            if (!record || record->nSerial > std::numeric_limits<std::int64_t>::max())
                return false;
            records.emplace_back(std::move(*record), nOffset);
        }
        // A parent gets its serial before its children do, so in this order each parent has its
        // node by the time its children look for it. Offsets are not relied on for that.
        std::ranges::sort(records, {}, [](const auto& entry) { return entry.first.nSerial; });

        std::unordered_map<IDataStore::Offset, Node*> nodes{{IDataStore::BADOFF, spRoot.get()}};
        for (auto& [record, nOffset] : records) {
            // An offset not yet seen gives null, so an orphan fails here, and so does the first
            // record of a cycle.
            Node* pParent = nodes[record.nParent];
            if (pParent == nullptr || !pParent->_admits(record))
                return false;
            nLastSerial = record.nSerial;
            nodes[nOffset] = pParent->_adopt(std::move(record), nOffset).get();
        }
        return true;
    }

    IDataStore& store;
    const NodePtr spRoot = std::make_shared<Node>(NodeRecord{});
    std::uint64_t nLastSerial = 0;
};

NodePtr Node::rootOf(IDataStore& store)
{
    if (const auto* pTree = dynamic_cast<const Tree*>(store.attachment()))
        return pTree->spRoot;

    auto pTree = std::make_unique<Tree>(store);
    if (store.attachment() != nullptr || !pTree->index()) {
        report::error("The data store does not hold a sound tree of containers");
        return nullptr;
    }
    NodePtr spRoot = pTree->spRoot;
    store.attach(std::move(pTree));
    return spRoot;
}

bool Node::isWithin(const Node& other) const
{
    return this == &other || (_pParent != nullptr && _pParent->isWithin(other));
}

NodePtr Node::find(teGroup eGroup, std::u16string_view zName) const
{
    const Group& group = _groups[eGroup];
    if (group.pIndex) {
        Node* pFound = group.pIndex->find(zName);
        return pFound != nullptr ? pFound->shared_from_this() : nullptr;
    }
    for (const NodePtr& spMember : group.members) {
        if (spMember->_record.zName == zName)
            return spMember;
    }
    return nullptr;
}

NodePtr Node::add(NodeRecord record, IDataStore::Bytes value)
{
    // Taken before parent and serial are filled in, so the encoded size must not depend on those
    // two.
    const std::size_t nValueAt = record.encodedSize();
    if (!_admits(record) || nValueAt + value.size() > IDataStore::kMaxRecordSize)
        return nullptr;

    record.nParent = _nOffset;
    record.nSerial = ++_pTree->nLastSerial;
    const IDataStore::Offset nOffset = _store().append(nullptr, nValueAt + value.size());
    std::byte* pBytes = _store().edit(nOffset).data();
    record.encode(pBytes);
    std::copy(value.begin(), value.end(), pBytes + nValueAt);
    return _adopt(std::move(record), nOffset);
}

bool Node::remove(teGroup eGroup, std::u16string_view zName)
{
    const NodePtr spMember = find(eGroup, zName);
    if (!spMember)
        return false;

    Group& group = _groups[eGroup];
    // spMember keeps the node alive while the index, which holds a bare pointer, and then the list
    // let go of it.
    if (group.pIndex)
        group.pIndex->erase(*spMember);
    group.members.erase(spMember->_place);
    spMember->_leaveStore(true);
    return true;
}

void Node::copyFields(const Node& table)
{
    for (const NodePtr& spField : table.members(eProperties)) {
        // A field that add refuses, such as one whose name is already taken here, is passed over
        // together with its own fields.
        if (const NodePtr spCopy = add(spField->_record, spField->value()))
            spCopy->copyFields(*spField);
    }
}

bool Node::setText(std::u16string NodeRecord::*pField, std::u16string_view zText)
{
    if (!_hasRoomFor(value().size() + zText.size() * sizeof(char16_t)))
        return false;

    NodeRecord changed = _record;
    changed.*pField = zText;
    // Replaces the encoded record at the front; the value bytes behind it keep their content and
    // only shift by the change in size.
    _store().splice(_nOffset, 0, _record.encodedSize(), nullptr, changed.encodedSize());
    changed.encode(_store().edit(_nOffset).data());
    // Only this field: other threads read the name without the guard.
    _record.*pField = std::move(changed.*pField);
    return true;
}

IDataStore::Bytes Node::value() const
{
    return _pTree != nullptr ? _store().view(_nOffset).subspan(_record.encodedSize()) : IDataStore::Bytes();
}

std::u16string Node::text() const
{
    // An odd last byte is dropped: 7 bytes give 3 characters. The copy goes by bytes, since the
    // value need not be aligned for char16_t.
    std::u16string zText(value().size() / sizeof(char16_t), u'\0');
    std::copy_n(value().data(), zText.size() * sizeof(char16_t), reinterpret_cast<std::byte*>(zText.data()));
    return zText;
}

bool Node::write(std::uint64_t nAt, IDataStore::Bytes bytes)
{
    if (!_hasRoomFor(nAt + bytes.size()))
        return false;
    if (!bytes.empty())
        _store().writeAt(_nOffset, _record.encodedSize() + nAt, bytes.data(), bytes.size());
    return true;
}

bool Node::resize(std::uint64_t nBytes)
{
    if (!_hasRoomFor(nBytes))
        return false;
    _store().resize(_nOffset, _record.encodedSize() + nBytes);
    return true;
}

bool Node::_admits(const NodeRecord& record) const
{
    // A name must be unique only within its group, so a child and a property may share one.
    const teGroup eGroup = groupOf(record.eKind);
    if (_pTree == nullptr || findValueType(record.eValueType) == nullptr || find(eGroup, record.zName))
        return false;
    // The root takes only children, and since the check for an empty name comes later, a top-level
    // container may have one.
    if (_nDepth == 0)
        return eGroup == eChildren;

    const bool bNests = eGroup == eChildren || record.eKind == NodeKind::eTable;
    if (record.zName.empty() || (bNests && _nDepth >= IContainer::kMaxDepth))
        return false;
    if (eGroup == eDescriptions)
        return isContainer() && record.eValueType == metadata::eString;
    return isContainer() || (eGroup == eProperties && _record.eKind == NodeKind::eTable);
}

bool Node::_hasRoomFor(std::uint64_t nValueBytes) const
{
    // Subtracts from the limit instead of adding to nValueBytes, where a huge size could wrap
    // round.
    return _pTree != nullptr && nValueBytes <= IDataStore::kMaxRecordSize - _record.encodedSize();
}

NodePtr Node::_adopt(NodeRecord record, IDataStore::Offset nOffset)
{
    Group& group = _groups[groupOf(record.eKind)];
    NodePtr spMember = std::make_shared<Node>(std::move(record));
    spMember->_pTree = _pTree;
    spMember->_pParent = this;
    spMember->_nOffset = nOffset;
    spMember->_nDepth = _nDepth + 1;
    spMember->_place = group.members.insert(group.members.end(), spMember);

    if (group.pIndex) {
        group.pIndex->insert(*spMember);
    } else if (group.members.size() > kLongestSearch) {
        // The ninth member brings an index over all nine, which stays even if the group shrinks
        // again.
        group.pIndex = std::make_unique<NameIndex>();
        for (const NodePtr& spEach : group.members)
            group.pIndex->insert(*spEach);
    }
    return spMember;
}

void Node::_leaveStore(bool bFreeRecords)
{
    for (Group& group : _groups) {
        group.pIndex.reset();
        for (; !group.members.empty(); group.members.pop_front())
            group.members.front()->_leaveStore(bFreeRecords);
    }
    // Needs _pTree, so it comes before the pointers are cleared. The members have freed their own
    // records by now.
    if (bFreeRecords)
        _store().free(_nOffset);
    _pTree = nullptr;
    _pParent = nullptr;
}

IDataStore& Node::_store() const
{
    return _pTree->store;
}

} // namespace veltrix::platform::data
