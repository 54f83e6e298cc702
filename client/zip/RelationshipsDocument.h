#pragma once

#include <zel/logical/package/Relationship.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zel::client {

/// What a relationship has only in the file: its id, and its target as it was written.
class RelationshipSpelling final : public logical::package::bridge::IRelationship {
public:
    /// The id holds no zero: XML cannot carry one, and new ids are numbers.
    RelationshipSpelling(std::string_view zId, std::optional<std::string_view> zTarget);

    std::string_view id() const { return std::string_view(_zText).substr(0, _zText.find('\0')); }
    /// Nothing when it was written exactly as the relationship's target, as most are.
    std::optional<std::string_view> target() const
    {
        const std::size_t nEnd = _zText.find('\0');
        return nEnd == _zText.npos ? std::nullopt : std::optional(std::string_view(_zText).substr(nEnd + 1));
    }

private:
    /// The id, then a zero and the target if there is one: one text, as a package has one of these per relationship.
    std::string _zText;
};

/// One element of a ".rels" entry.
struct RelationshipRecord {
    std::string zId;
    /// Its place among the types of its document.
    std::uint32_t nType;
    std::string zTarget;
    bool bExternal;
};

/// The elements of a ".rels" entry. Many have the same type, so each type is kept once, where it first comes.
struct RelationshipRecords {
    std::vector<std::string> types;
    std::vector<RelationshipRecord> records;
};

/// Answers why the document is malformed, or nothing.
std::string readRelationships(IDataReader& reader, RelationshipRecords& records);

/// Every relationship must carry its `RelationshipSpelling`.
std::string writeRelationships(const std::vector<SharedPtr<logical::package::Relationship>>& relationships);

/// Null for a relationship that has never been in a file.
const RelationshipSpelling* spellingOf(const logical::package::Relationship& relationship);

} // namespace zel::client
