#include "zip/ContentTypes.h"

#include "zip/Document.h"
#include "zip/EntryName.h"

#include <algorithm>

namespace zel::client {
namespace {

constexpr std::string_view kzNamespace = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr const char* kzRelationshipsExtension = "rels";
constexpr const char* kzRelationshipsType = "application/vnd.openxmlformats-package.relationships+xml";

std::string_view extensionOf(std::string_view zName)
{
    const std::size_t nMark = zName.find_last_of("./");
    return nMark != zName.npos && zName[nMark] == '.' ? zName.substr(nMark + 1) : std::string_view();
}

/// An extension that reads the same whether or not a consumer decodes it.
bool isPlain(std::string_view zExtension)
{
    return !zExtension.empty() && std::ranges::all_of(entryName::key(zExtension), [](char nByte) {
        return (nByte >= 'A' && nByte <= 'Z') || (nByte >= '0' && nByte <= '9');
    });
}

std::string keyOf(std::string_view zSubject)
{
    return entryName::key(entryName::decode(zSubject));
}

} // namespace

class ContentTypes::Reader final : public DocumentReader {
public:
    Reader(ContentTypes& types, const Claim& claim) : DocumentReader("Types", kzNamespace), _types(types), _claim(claim)
    {}

private:
    void _item(std::string_view zName, const XMLAttributes& attributes) override
    {
        if (zName == "Default")
            _declare(_types._defaults, _required(attributes, "Extension"), _required(attributes, "ContentType"));
        else if (zName == "Override")
            _declareOverride(_required(attributes, "PartName"), _required(attributes, "ContentType"));
    }

    // An override that no part could match would give its part the default instead, and a save would lose it.
    // Earlier saves wrote a query or fragment mark as it stood in the entry's name, so those are taken.
    void _declareOverride(std::string_view zPartName, std::string_view zContentType)
    {
        if (!zPartName.starts_with('/'))
            return _refuse("the override for " + std::string(zPartName) + " names no part");
        _declare(_types._overrides, zPartName, zContentType, _claim);
    }

    void _declare(std::map<std::string, Declaration>& table, std::string_view zSubject, std::string_view zContentType,
                  const Claim& claim = nullptr)
    {
        if (zContentType.size() > knLongestType)
            return _refuse("the content type of " + std::string(zSubject) + " is longer than " +
                           std::to_string(knLongestType) + " bytes");
        const teClaim eClaim = !claim                                ? eNotClaimed
                               : zSubject.find('%') == zSubject.npos ? claim(zSubject, zContentType)
                                                                     : claim(entryName::decode(zSubject), zContentType);
        if (eClaim == eNotClaimed) {
            const auto entry =
                table.try_emplace(keyOf(zSubject), Declaration{std::string(zSubject), std::string(zContentType)}).first;
            if (entry->second.zContentType != zContentType)
                _refuse("two content types for " + std::string(zSubject));
        } else if (eClaim == eClaimedOtherwise) {
            _refuse("two content types for " + std::string(zSubject));
        }
        if (!_types._declaredTypes.contains(zContentType))
            _types._declaredTypes.emplace(zContentType);
    }

    ContentTypes& _types;
    const Claim& _claim;
};

std::string ContentTypes::read(IDataReader& reader, const Claim& claim)
{
    return Reader(*this, claim).read(reader);
}

const std::string* ContentTypes::find(std::string_view zPartName) const
{
    const std::string zKey = entryName::key(zPartName);
    if (const auto found = _overrides.find(zKey); found != _overrides.end())
        return &found->second.zContentType;
    const auto found = _defaults.find(std::string(extensionOf(zKey)));
    return found == _defaults.end() ? nullptr : &found->second.zContentType;
}

bool ContentTypes::hasOverride(std::string_view zPartName) const
{
    return _overrides.contains(entryName::key(zPartName));
}

bool ContentTypes::declares(std::string_view zContentType) const
{
    return _declaredTypes.contains(zContentType);
}

ContentTypes ContentTypes::defaultsOnly() const
{
    ContentTypes types;
    types._defaults = _defaults;
    types._defaults[keyOf(kzRelationshipsExtension)] = {kzRelationshipsExtension, kzRelationshipsType};
    return types;
}

void ContentTypes::declare(std::string_view zEntryName, std::string zContentType)
{
    if (const std::string_view zExtension = extensionOf(zEntryName); isPlain(zExtension)) {
        const auto entry =
            _defaults.try_emplace(keyOf(zExtension), Declaration{std::string(zExtension), zContentType}).first;
        if (entry->second.zContentType == zContentType)
            return;
    }
    declareOverride(zEntryName, std::move(zContentType));
}

void ContentTypes::declareOverride(std::string_view zEntryName, std::string zContentType)
{
    const std::string zSubject = entryName::targetFor(zEntryName);
    _overrides[keyOf(zSubject)] = {zSubject, std::move(zContentType)};
}

std::string ContentTypes::write() const
{
    return writeDocument("Types", [this](core::xml::XMLSerializer& xml) {
        const auto writeTable = [&](const auto& table, std::string_view zElement, std::string_view zSubjectAttribute) {
            for (const auto& [zKey, declaration] : table) {
                xml.startElement(zElement);
                xml.addAttribute(zSubjectAttribute, declaration.zSubject);
                xml.addAttribute("ContentType", declaration.zContentType);
                xml.endElement();
            }
        };
        xml.addNamespace(kzNamespace);
        writeTable(_defaults, "Default", "Extension");
        writeTable(_overrides, "Override", "PartName");
    });
}

} // namespace zel::client
