#include "data/SchemaType.h"

#include "data/ValueTypes.h"

#include <algorithm>

namespace veltrix::platform::data {
namespace {

/// A schema that was read from a file could make a type its own base.
constexpr unsigned kLongestLineage = 64;

NodePtr findTable(IDataStore& store, std::u16string_view zName)
{
    NodePtr spNode = Node::rootOf(store);
    for (std::size_t nDot; spNode && (nDot = zName.find(u'.')) != zName.npos; zName.remove_prefix(nDot + 1))
        spNode = spNode->find(Node::eChildren, zName.substr(0, nDot));
    if (spNode)
        spNode = spNode->find(Node::eProperties, zName);
    return spNode && spNode->record().eKind == NodeKind::eTable ? spNode : nullptr;
}

std::uint64_t packedSize(const Node& property)
{
    if (property.record().eKind == NodeKind::ePrimitive)
        return std::max<std::uint64_t>(property.value().size(),
                                       findValueType(property.record().eValueType)->nElementSize);
    std::uint64_t nBytes = 0;
    for (const NodePtr& spField : property.members(Node::eProperties))
        nBytes += packedSize(*spField);
    return nBytes;
}

class SchemaLocator final : public ISchemaLocator {
public:
    explicit SchemaLocator(SharedPtr<IDataStore> spStore) : _spStore(std::move(spStore)) {}

    SharedPtr<ISchemaType> find(const WideString& zName) const override
    {
        const auto guard = _spStore->guard();
        NodePtr spTable = findTable(*_spStore, zName.view());
        if (!spTable)
            return {};
        return makeShared<SchemaType>(_spStore, std::move(spTable), zName.view());
    }

    const SharedPtr<IDataStore>& dataStore() const override { return _spStore; }

private:
    SharedPtr<IDataStore> _spStore;
};

} // namespace

ISchemaLocator* ISchemaLocator::make(SharedPtr<IDataStore> spSchemaStore)
{
    return spSchemaStore ? std::make_unique<SchemaLocator>(std::move(spSchemaStore)).release() : nullptr;
}

SchemaType::SchemaType(SharedPtr<IDataStore> spStore, NodePtr spTable, std::u16string_view zName)
    : _spStore(std::move(spStore)), _spTable(std::move(spTable)), _zName(zName)
{}

std::uint64_t SchemaType::size() const
{
    const auto guard = _spStore->guard();
    return packedSize(*_spTable);
}

std::uint32_t SchemaType::componentCount() const
{
    const auto guard = _spStore->guard();
    return static_cast<std::uint32_t>(_spTable->members(Node::eProperties).size());
}

NodePtr SchemaType::instantiate(Node& parent, NodeRecord record) const
{
    // A table cannot hold a copy of itself.
    if (parent.isWithin(*_spTable))
        return nullptr;

    record.zType = _zName;
    NodePtr spNode = parent.add(std::move(record));
    if (spNode)
        complete(*spNode);
    return spNode;
}

void SchemaType::complete(Node& node) const
{
    const auto guard = _spStore->guard();
    node.copyFields(*_spTable);
}

bool SchemaType::accepts(std::u16string_view zTypeName) const
{
    if (zTypeName == _zName)
        return true;

    const auto guard = _spStore->guard();
    for (unsigned nStep = 0; nStep < kLongestLineage; ++nStep) {
        const NodePtr spTable = findTable(*_spStore, zTypeName);
        if (!spTable)
            return false;
        if (spTable->record().zType == _zName || spTable->record().zLink == _zName)
            return true;
        zTypeName = spTable->record().zType;
    }
    return false;
}

} // namespace veltrix::platform::data
