#pragma once

#include "design/package/metadata/record/Entity.h"
#include "design/package/metadata/record/ValueType.h"

namespace zel::data::Record {

/// What a declaration fixes about a primitive, array, map, table or container, beside its name.
struct Definition {
    Kind eKind = Kind::ePrimitive;
    ValueType eValueType = kNoValueType;
    ValueType eKeyType = kNoValueType;
    ContainerKind eContainerKind = ContainerKind::eGroup;
    std::u16string zBase = {};

    static Definition of(const Entity& item);

    /// A new record outside any set. Its base is recorded, not inherited.
    Entity create(IDataStore& store, std::u16string_view zName) const;

    bool operator==(const Definition&) const = default;
};

} // namespace zel::data::Record

namespace zel::data::Metadata {

/// Whether the subject holds every member of a table, in its order and with the same kind, types and name, and so on
/// down the tables within. It may hold more. A definition that is no table asks nothing.
bool matchTree(IDataStore& store, Offset nSubject, IDataStore& definitionStore, Offset nDefinition);

inline bool matchTree(IDataStore& store, Offset nSubject, Offset nDefinition)
{
    return matchTree(store, nSubject, store, nDefinition);
}

} // namespace zel::data::Metadata
