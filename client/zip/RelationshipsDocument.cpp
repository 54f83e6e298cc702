/*
 * Converts between the XML of a ".rels" entry and relationships. Reading fills a
 * `RelationshipRecords` with the elements in document order and numbers their types; writing goes
 * through relationship objects and takes id and target from the `RelationshipSpelling` attached to
 * each. Spellings must therefore be attached before anything is written. `make` lays out each
 * spelling and its texts in one allocation.
 */
#include "zip/RelationshipsDocument.h"

#include "zip/Document.h"

#include <veltrix/core/FlatIndex.h>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <unordered_map>

namespace zel::client {
namespace {

using logical::package::Relationship;

constexpr std::string_view kzNamespace = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view kzInternal = "Internal";
constexpr std::string_view kzExternal = "External";

class RelationshipsReader final : public DocumentReader {
public:
    explicit RelationshipsReader(RelationshipRecords& records)
        : DocumentReader("Relationships", kzNamespace), _records(records)
    {}

private:
    void _item(std::string_view zName, const XMLAttributes& attributes) override
    {
        if (zName != "Relationship")
            return;

        const std::string_view zId = _required(attributes, "Id");
        const std::string_view zMode = attributes.find("TargetMode").value_or(kzInternal);
        // The index holds places in `records`, not ids, so the lambda compares the ids themselves
        // and two ids that merely share a hash are not taken for duplicates.
        const std::size_t nHash = std::hash<std::string_view>()(zId);
        if (_ids.find(nHash, [&](std::uint32_t nRecord) { return _records.records[nRecord].zId == zId; }))
            _refuse("two relationships have the id " + std::string(zId));
        if (zMode != kzInternal && zMode != kzExternal)
            _refuse("unknown target mode " + std::string(zMode));

        // Unlike the other attributes, the target may be empty.
        if (!attributes.find("Target"))
            _required(attributes, "Target");
        const std::uint32_t nType = _typeOf(_required(attributes, "Type"));
        // Must come before the `push_back`: the size is still the place that the new record is
        // about to take.
        _ids.insert(nHash, static_cast<std::uint32_t>(_records.records.size()));
        _records.records.push_back(
            {std::string(zId), nType, std::string(attributes.value("Target")), zMode == kzExternal});
    }

    // Numbers types by first appearance: the types A, B, A give 0, 1, 0, and `types` ends as A, B.
    std::uint32_t _typeOf(std::string_view zType)
    {
        // A run of equal types is answered here without building a string for the map lookup.
        if (_pLastType && _pLastType->first == zType)
            return _pLastType->second;
        const auto [found, bNew] =
            _types.try_emplace(std::string(zType), static_cast<std::uint32_t>(_records.types.size()));
        if (bNew)
            _records.types.push_back(found->first);
        // Elements of an `unordered_map` stay where they are when it grows, and none is erased, so
        // the pointer stays valid.
        _pLastType = &*found;
        return found->second;
    }

    RelationshipRecords& _records;
    /// The records by the hash of their id.
    core::FlatIndex<std::uint32_t> _ids;
    std::unordered_map<std::string, std::uint32_t> _types;
    const std::pair<const std::string, std::uint32_t>* _pLastType = nullptr;
};

} // namespace

std::string readRelationships(IDataReader& reader, RelationshipRecords& records)
{
    return RelationshipsReader(records).read(reader);
}

std::string writeRelationships(const std::vector<SharedPtr<Relationship>>& relationships)
{
    return writeDocument("Relationships", [&](core::xml::XMLSerializer& xml) {
        xml.addNamespace(kzNamespace);
        for (const SharedPtr<Relationship>& spRelationship : relationships) {
            const RelationshipSpelling& spelling = *spellingOf(*spRelationship);
            xml.startElement("Relationship");
            xml.addAttribute("Id", spelling.id());
            xml.addAttribute("Type", spRelationship->type().view());
            if (const std::optional<std::string_view> zTarget = spelling.target())
                xml.addAttribute("Target", *zTarget);
            else
                xml.addAttribute("Target", spRelationship->target().utf8());
            // Internal is what the reader assumes when the attribute is absent, so leaving it out
            // loses nothing.
            if (spRelationship->targetMode() != logical::package::eInternal)
                xml.addAttribute("TargetMode", kzExternal);
            xml.endElement();
        }
    });
}

std::unique_ptr<RelationshipSpelling> RelationshipSpelling::make(std::string_view zId,
                                                                 std::optional<std::string_view> zTarget)
{
    const std::size_t nTarget = zTarget ? zTarget->size() : 0;
    // Keeps both lengths within 32 bits, and a real target's length from equalling the mark for no
    // target.
    if (zId.size() + nTarget >= knNoTarget)
        throw std::length_error("a relationship's id and target are too long");
    // For the id "rId1" and the target "a.xml", 9 bytes follow the object. An empty target adds
    // none either, but is stored as length 0 and so stays distinct from no target.
    void* pBlock = ::operator new(sizeof(RelationshipSpelling) + zId.size() + nTarget);
    auto* pSpelling = new (pBlock) RelationshipSpelling(static_cast<std::uint32_t>(zId.size()),
                                                        zTarget ? static_cast<std::uint32_t>(nTarget) : knNoTarget);
    // Must agree with `_text()`, which looks for the id right behind the object and the target
    // right behind the id, with no terminators.
    char* pText = static_cast<char*>(pBlock) + sizeof(RelationshipSpelling);
    std::copy(zId.begin(), zId.end(), pText);
    if (zTarget)
        std::copy(zTarget->begin(), zTarget->end(), pText + zId.size());
    return std::unique_ptr<RelationshipSpelling>(pSpelling);
}

const RelationshipSpelling* spellingOf(const Relationship& relationship)
{
    // The cast is unchecked, so any bridge set on a relationship passed here must be a
    // `RelationshipSpelling`; null stays null.
    return static_cast<const RelationshipSpelling*>(relationship.bridge());
}

} // namespace zel::client
