#pragma once

#include "data/NameIndex.h"
#include "data/NodeRecord.h"

#include <veltrix/core/storage/datastore/IDataStore.h>

#include <array>
#include <list>
#include <memory>
#include <string_view>

namespace veltrix::platform::data {

class Node;
using NodePtr = std::shared_ptr<Node>;

/// A container, a property or a description. Each is one record of a data store, and every change goes to that record
/// at once; the nodes are the index that finds records by name.
///
/// The kind, name and value type never change. Everything else is for the holder of the store's guard. A node that has
/// left its store has no members and no value, and refuses every change.
class Node : public std::enable_shared_from_this<Node> {
public:
    /// Each group has its own names.
    enum teGroup { eChildren, eProperties, eDescriptions };
    using List = std::list<NodePtr>;

    /// The parent of the top-level containers, indexed on first use. Null, after a report, for a damaged store.
    static NodePtr rootOf(IDataStore& store);

    explicit Node(NodeRecord record) : _record(std::move(record)) {}

    const NodeRecord& record() const { return _record; }
    bool isContainer() const { return _record.eKind <= NodeKind::eLink; }
    Node* parent() const { return _pParent; }
    bool isWithin(const Node& other) const;

    const List& members(teGroup eGroup) const { return _groups[eGroup].members; }
    NodePtr find(teGroup eGroup, std::u16string_view zName) const;

    /// Null when the name is taken or missing, or such a node cannot stand here.
    NodePtr add(NodeRecord record, IDataStore::Bytes value = {});
    bool remove(teGroup eGroup, std::u16string_view zName);

    /// Copies the table's fields whose names are free here. The caller holds the guard of the table's store too.
    void copyFields(const Node& table);

    /// Replaces the record's `zType` or `zLink`.
    bool setText(std::u16string NodeRecord::*pField, std::u16string_view zText);

    /// Valid until the next change.
    IDataStore::Bytes value() const;

    /// The whole value as UTF-16.
    std::u16string text() const;

    /// False when the record would outgrow the store's limit.
    /// @{
    bool write(std::uint64_t nAt, IDataStore::Bytes bytes);
    bool resize(std::uint64_t nBytes);
    /// @}

private:
    class Tree;

    /// Most groups are tiny, so one gets an index only when it outgrows a search.
    struct Group {
        List members;
        std::unique_ptr<NameIndex> pIndex;
    };

    bool _admits(const NodeRecord& record) const;
    bool _hasRoomFor(std::uint64_t nValueBytes) const;
    NodePtr _adopt(NodeRecord record, IDataStore::Offset nOffset);
    void _leaveStore(bool bFreeRecords);
    IDataStore& _store() const;

    NodeRecord _record;
    Tree* _pTree = nullptr; ///< Null once the node has left its store.
    Node* _pParent = nullptr;
    List::iterator _place;
    IDataStore::Offset _nOffset = IDataStore::BADOFF;
    std::uint32_t _nDepth = 0;
    std::array<Group, 3> _groups;
};

} // namespace veltrix::platform::data
