#include "zip/RelationshipsDocument.h"

#include "zip/Document.h"

#include <unordered_set>

namespace zel::client {
namespace {

using logical::package::Relationship;

constexpr std::string_view kzNamespace = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view kzInternal = "Internal";
constexpr std::string_view kzExternal = "External";

class RelationshipsReader final : public DocumentReader {
public:
    explicit RelationshipsReader(std::vector<RelationshipRecord>& records)
        : DocumentReader("Relationships", kzNamespace), _records(records)
    {}

private:
    void _item(std::string_view zName, const XMLAttributes& attributes) override
    {
        if (zName != "Relationship")
            return;

        const std::string zId(_required(attributes, "Id"));
        const std::string_view zMode = attributes.find("TargetMode").value_or(kzInternal);
        if (!_ids.insert(zId).second)
            _refuse("two relationships have the id " + zId);
        if (zMode != kzInternal && zMode != kzExternal)
            _refuse("unknown target mode " + std::string(zMode));

        // Unlike the other attributes, the target may be empty.
        if (!attributes.find("Target"))
            _required(attributes, "Target");
        _records.push_back({zId, std::string(_required(attributes, "Type")), std::string(attributes.value("Target")),
                            zMode == kzExternal});
    }

    std::vector<RelationshipRecord>& _records;
    std::unordered_set<std::string> _ids;
};

} // namespace

std::string readRelationships(IDataReader& reader, std::vector<RelationshipRecord>& records)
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
            if (spRelationship->targetMode() != logical::package::eInternal)
                xml.addAttribute("TargetMode", kzExternal);
            xml.endElement();
        }
    });
}

RelationshipSpelling::RelationshipSpelling(std::string_view zId, std::optional<std::string_view> zTarget)
{
    _zText.reserve(zId.size() + (zTarget ? 1 + zTarget->size() : 0));
    _zText = zId;
    if (zTarget)
        _zText.append(1, '\0').append(*zTarget);
}

const RelationshipSpelling* spellingOf(const Relationship& relationship)
{
    return static_cast<const RelationshipSpelling*>(relationship.bridge());
}

} // namespace zel::client
