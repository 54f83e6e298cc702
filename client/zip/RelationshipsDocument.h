#pragma once

#include <zel/logical/package/Relationship.h>

#include <optional>
#include <vector>

namespace zel::client {

/// What a relationship has only in the file: its id, and its target as it was written.
struct RelationshipSpelling final : logical::package::bridge::IRelationship {
    RelationshipSpelling(std::string zId, std::optional<std::string> zTarget)
        : zId(std::move(zId)), zTarget(std::move(zTarget))
    {}

    const std::string zId;
    /// Nothing when it was written exactly as the relationship's target, as most are.
    const std::optional<std::string> zTarget;
};

/// One element of a ".rels" entry.
struct RelationshipRecord {
    std::string zId;
    std::string zType;
    std::string zTarget;
    bool bExternal;
};

/// Answers why the document is malformed, or nothing.
std::string readRelationships(IDataReader& reader, std::vector<RelationshipRecord>& records);

/// Every relationship must carry its `RelationshipSpelling`.
std::string writeRelationships(const std::vector<SharedPtr<logical::package::Relationship>>& relationships);

/// Null for a relationship that has never been in a file.
const RelationshipSpelling* spellingOf(const logical::package::Relationship& relationship);

} // namespace zel::client
