#pragma once

#include "data/Node.h"

#include <veltrix/data/metadata/ISchemaLocator.h>

namespace veltrix::platform::data {

/// A live view of a table in a schema store. Each call takes that store's guard, and may be made while holding the
/// guard of another store: a schema store is always the inner lock.
class SchemaType final : public ISchemaType {
public:
    static const SchemaType& of(const ISchemaType& type) { return dynamic_cast<const SchemaType&>(type); }

    SchemaType(SharedPtr<IDataStore> spStore, NodePtr spTable, std::u16string_view zName);

    WideString name() const override { return WideString(_zName); }
    std::uint64_t size() const override;
    std::uint32_t componentCount() const override;

    /// Adds a container or table of this type to the parent, whose store's guard the caller holds.
    NodePtr instantiate(Node& parent, NodeRecord record) const;

    /// Gives the node the fields of this type that it lacks, with their defaults.
    void complete(Node& node) const;

    /// Whether containers made with the named type conform to this one.
    bool accepts(std::u16string_view zTypeName) const;

private:
    SharedPtr<IDataStore> _spStore;
    NodePtr _spTable;
    std::u16string _zName;
};

} // namespace veltrix::platform::data
