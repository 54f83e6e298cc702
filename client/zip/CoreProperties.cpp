#include "zip/CoreProperties.h"

#include "zip/Document.h"

#include <zel/logical/RelationshipTypes.h>

#include <algorithm>
#include <array>

namespace zel::client {
namespace {

using logical::package::RootProperties;

constexpr Message kCannotStore{"The core properties cannot be stored in their part",
                               "zel::client::CoreProperties::flush", "client/zip/CoreProperties", 1};

constexpr std::u16string_view kzFolder = u"/docProps";
constexpr std::u16string_view kzContentType = u"application/vnd.openxmlformats-package.core-properties+xml";

struct Namespace {
    std::string_view zPrefix;
    std::string_view zURI;
};

constexpr std::array<Namespace, 4> kNamespaces{{
    {"cp", "http://schemas.openxmlformats.org/package/2006/metadata/core-properties"},
    {"dc", "http://purl.org/dc/elements/1.1/"},
    {"dcterms", "http://purl.org/dc/terms/"},
    {"xsi", "http://www.w3.org/2001/XMLSchema-instance"},
}};

struct Property {
    std::string_view zPrefix;
    std::string_view zName;
};

constexpr std::array<Property, 16> kProperties{{
    {"cp", "category"},
    {"cp", "contentStatus"},
    {"cp", "contentType"},
    {"dcterms", "created"},
    {"dc", "creator"},
    {"dc", "description"},
    {"dc", "identifier"},
    {"cp", "keywords"},
    {"dc", "language"},
    {"cp", "lastModifiedBy"},
    {"cp", "lastPrinted"},
    {"dcterms", "modified"},
    {"cp", "revision"},
    {"dc", "subject"},
    {"dc", "title"},
    {"cp", "version"},
}};

bool isProperty(std::string_view zName)
{
    return std::ranges::find(kProperties, zName, &Property::zName) != kProperties.end();
}

class PropertiesReader final : public DocumentReader {
public:
    PropertiesReader() : DocumentReader("coreProperties") {}

    RootProperties::Values values() const
    {
        RootProperties::Values values;
        for (const auto& [zName, zValue] : _texts)
            if (!zValue.empty())
                values.emplace(zName, zValue);
        return values;
    }

private:
    void _item(std::string_view zName, const XMLAttributes&) override
    {
        _pText = isProperty(zName) ? &(_texts[std::string(zName)] = {}) : nullptr;
    }

    void _text(std::string_view zText) override
    {
        if (_pText)
            *_pText += zText;
    }

    std::map<std::string, std::string> _texts;
    std::string* _pText = nullptr;
};

std::string writeProperties(const RootProperties::Values& values)
{
    return writeDocument("cp:coreProperties", [&](core::xml::XMLSerializer& xml) {
        for (const auto& [zPrefix, zURI] : kNamespaces)
            xml.addNamespace(zURI, zPrefix);
        for (const auto& [zPrefix, zName] : kProperties) {
            const auto found = values.find(zName);
            if (found == values.end())
                continue;
            xml.startElement(std::string(zPrefix) + ':' + std::string(zName));
            if (zPrefix == "dcterms")
                xml.addAttribute("xsi:type", "dcterms:W3CDTF");
            xml.addCharacters(found->second.view());
            xml.endElement();
        }
    });
}

/// The part keeps its old bytes unless all the new ones are in place.
bool replaceContent(CoreProperties::Part& part, logical::datasource::DataSourceSet& set, std::string_view zBytes)
{
    const auto spSource = set.createDataSource();
    if (const auto spWriter = spSource->writer();
        !spWriter || !spWriter->writeAll(zBytes.data(), zBytes.size()) || !spWriter->close())
        return false;
    return part._setDataSource(spSource, true);
}

} // namespace

bool CoreProperties::accepts(const WideString& zName, const WideString& zValue)
{
    const bool bAccepted = isProperty(zName.utf8()) && core::xml::XMLSerializer::canCarry(zValue);
    if (!bAccepted)
        report::warning(WideString(u"This value cannot be stored as the core property ") + zName);
    return bAccepted;
}

std::string CoreProperties::load()
{
    const SharedPtr<Part> spPart = _part();
    const auto spSource = spPart ? spPart->dataSource() : nullptr;
    if (!spSource)
        return {};
    const auto spReader = spSource->reader();
    if (!spReader)
        return "being written";

    PropertiesReader reader;
    const std::string zFault = spReader->hasMore() ? reader.read(*spReader) : std::string();
    if (zFault.empty())
        _root.adoptProperties(reader.values());
    return zFault;
}

SharedPtr<CoreProperties::Part> CoreProperties::flush(bool bCreate)
{
    const Mutex::ScopedLock lock(_flushMutex);
    SharedPtr<Part> spPart = _part();
    const bool bChanged = _root.hasProperties() && _root.properties(false)->isChanged();
    if (!bChanged && (spPart || !bCreate))
        return spPart;

    RootProperties& properties = *_root.properties(true);
    RootProperties::Values values = properties.values();
    if (!spPart)
        spPart = _createPart();
    if (!spPart || !replaceContent(*spPart, _memory, writeProperties(values)))
        raise<IOException>(kCannotStore);
    properties.markWritten(std::move(values));
    return spPart;
}

WideString CoreProperties::partName() const
{
    if (const SharedPtr<Part> spPart = _part())
        return spPart->name();

    const auto spFolder = _root.folder(kzFolder, false);
    WideString zName = u"core.xml";
    for (int nSuffix = 1; spFolder && spFolder->nameInUse(zName); ++nSuffix)
        zName = "core" + std::to_string(nSuffix) + ".xml";
    return WideString(kzFolder) + u'/' + zName;
}

WideString CoreProperties::contentType() const
{
    const SharedPtr<Part> spPart = _part();
    return spPart ? spPart->contentType() : WideString(kzContentType);
}

SharedPtr<CoreProperties::Part> CoreProperties::_part() const
{
    const auto spRelationship = _root.firstRelationship(uri::kzCoreProperties);
    return spRelationship ? _root.part(spRelationship->target()) : nullptr;
}

SharedPtr<CoreProperties::Part> CoreProperties::_createPart()
{
    // One that leads nowhere would hide the new one.
    while (const auto spDangling = _root.firstRelationship(uri::kzCoreProperties))
        _root.removeRelationship(spDangling);

    const WideString zShortName = partName().substr(kzFolder.size() + 1);
    SharedPtr<Part> spPart = _root.folder(kzFolder, true)->createPart(zShortName, kzContentType);
    _root.addRelationship(spPart, uri::kzCoreProperties);
    return spPart;
}

} // namespace zel::client
