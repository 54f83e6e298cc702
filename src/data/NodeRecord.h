#pragma once

#include <veltrix/core/storage/datastore/IDataStore.h>
#include <veltrix/data/Types.h>
#include <veltrix/data/metadata/ValueType.h>

#include <optional>
#include <string>

namespace veltrix::platform::data {

/// The first three are the values of `IContainer::teKind`.
enum class NodeKind : std::uint8_t { eObject, eGroup, eLink, ePrimitive, eTable, eDescription };

/// All that a node's record says, apart from the value that follows it.
struct NodeRecord {
    NodeKind eKind = NodeKind::eGroup;
    metadata::teValueType eValueType = metadata::eBinary;

    /// Of a description: its locale.
    std::u16string zName{};

    /// The name of a schema type: a container's type, a table's base or a primitive's format.
    std::u16string zType{};

    /// A primitive's resource, or the schema type that a table's containers may also be viewed as.
    std::u16string zLink{};

    /// `BADOFF` at the top level.
    IDataStore::Offset nParent = IDataStore::BADOFF;

    /// Rises with every node made, so it orders siblings and puts a parent before its members.
    std::uint64_t nSerial = 0;

    /// Nothing when the bytes do not begin with a sound record.
    static std::optional<NodeRecord> decode(IDataStore::Bytes bytes);

    /// Fills `encodedSize` bytes.
    void encode(std::byte* pBytes) const;
    std::size_t encodedSize() const;
};

} // namespace veltrix::platform::data
