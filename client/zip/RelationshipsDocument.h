#pragma once

#include <zel/logical/package/Relationship.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace zel::client {

/// What a relationship has only in the file: its id, and its target as it was written.
class RelationshipSpelling final : public logical::package::bridge::IRelationship {
public:
    /// The id holds no zero: XML cannot carry one, and new ids are numbers. The texts follow the object in one block,
    /// as a package has one of these per relationship.
    static std::unique_ptr<RelationshipSpelling> make(std::string_view zId, std::optional<std::string_view> zTarget);

    /// Gives back the block that `make` took.
    void operator delete(void* pSpelling) { ::operator delete(pSpelling); }

    std::string_view id() const { return {_text(), _nIdLength}; }
    /// Nothing when it was written exactly as the relationship's target, as most are.
    std::optional<std::string_view> target() const
    {
        if (_nTargetLength == knNoTarget)
            return std::nullopt;
        return std::string_view(_text() + _nIdLength, _nTargetLength);
    }

private:
    static constexpr std::uint32_t knNoTarget = UINT32_MAX;

    RelationshipSpelling(std::uint32_t nIdLength, std::uint32_t nTargetLength)
        : _nIdLength(nIdLength), _nTargetLength(nTargetLength)
    {}

    const char* _text() const { return reinterpret_cast<const char*>(this + 1); }

    std::uint32_t _nIdLength;
    std::uint32_t _nTargetLength;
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
