/*
 * Turns a data store into one indented XML document. The store's guard is held from the building
 * of the node tree to the closing of the destination. The tree is then walked depth first: a node
 * becomes an element whose tag and attribute names come from the vocabulary table, and its members
 * become nested elements. Attributes go out before the characters and members of the same element,
 * since XML keeps them in the start tag.
 */
#include "data/Node.h"
#include "data/ValueTypes.h"
#include "data/XMLVocabulary.h"

#include <veltrix/core/string/StringAlgorithm.h>
#include <veltrix/core/xml/XMLSerializer.h>
#include <veltrix/data/metadata/IXMLFrontEnd.h>

namespace veltrix::platform::data {
namespace {

using namespace vocabulary;

/// Writes a tree of nodes as one indented document.
class XMLWriter {
public:
    void write(const Node& root, IDataWriter& writer)
    {
        _xml.attach(writer);
        _xml.emitHeader();
        _xml.startElement(kzStore);
        _xml.addNamespace(kzNamespace);
        // The root has no element of its own: the store element stands for it, at depth 0.
        _writeMembers(root, 0);
        _xml.detach();
    }

private:
    void _writeMembers(const Node& node, std::size_t nDepth)
    {
        bool bAny = false;
        for (const Node::teGroup eGroup : {Node::eDescriptions, Node::eProperties, Node::eChildren}) {
            for (const NodePtr& spMember : node.members(eGroup)) {
                _writeNode(*spMember, nDepth + 1);
                bAny = true;
            }
        }
        // Puts the end tag on its own line. Without members there is no break, so an empty element
        // gets no white space as content.
        if (bAny)
            _startLine(nDepth);
    }

    void _writeNode(const Node& node, std::size_t nDepth)
    {
        const NodeRecord& record = node.record();
        // The kind's number is the row, so the table must follow the order of the enumeration.
        const Element& element = kElements[static_cast<std::size_t>(record.eKind)];
        _startLine(nDepth);
        _xml.startElement(element.zTag);
        _xml.addAttribute(element.zName, escape(record.zName));
        if (record.eKind == NodeKind::ePrimitive)
            _xml.addAttribute(kzValueType, findValueType(record.eValueType)->zName);
        _addOptional(element.zType, record.zType);
        _addOptional(element.zLink, record.zLink);

        if (record.eKind == NodeKind::ePrimitive)
            _writeValue(node);
        else if (record.eKind == NodeKind::eDescription)
            _xml.addAttribute(kzText, escape(node.text()));
        else
            _writeMembers(node, nDepth);
        _xml.endElement();
    }

    void _writeValue(const Node& primitive)
    {
        // The forms are tried in turn: nothing for an empty value, then text, then numbers, and
        // Base64 for what neither could express.
        if (primitive.value().empty() || _tryText(primitive) || _tryNumbers(primitive))
            return;
        _xml.addAttribute(kzEncoding, kzBase64);
        _xml.addCharacters(core::string::StringAlgorithm::Base64Encode(
            {reinterpret_cast<const std::uint8_t*>(primitive.value().data()), primitive.value().size()}));
    }

    bool _tryText(const Node& primitive)
    {
        if (!isText(primitive.record().eValueType))
            return false;
        std::u16string zText = primitive.text();
        // The terminator is dropped from the document, so a value without one must take another
        // form, or both would be written alike.
        if (!zText.ends_with(u'\0'))
            return false;
        zText.pop_back();
        _xml.addAttribute(kzText, escape(zText));
        return true;
    }

    bool _tryNumbers(const Node& primitive)
    {
        const auto pFormat = findValueType(primitive.record().eValueType)->pFormat;
        std::string zNumbers;
        // Nothing is emitted before the formatting has succeeded, so a failure leaves the element
        // clean for Base64.
        if (pFormat == nullptr || !pFormat(primitive.value(), zNumbers))
            return false;
        _xml.addCharacters(zNumbers);
        return true;
    }

    void _addOptional(std::string_view zAttribute, const std::u16string& zValue)
    {
        if (!zAttribute.empty() && !zValue.empty())
            _xml.addAttribute(zAttribute, escape(zValue));
    }

    // Two spaces a level: depth 2 gives a line break and four spaces.
    void _startLine(std::size_t nDepth) { _xml.addCharacters('\n' + std::string(2 * nDepth, ' ')); }

    core::xml::XMLSerializer _xml;
};

bool writeDocument(const Node& root, IDataWriter& writer)
{
    try {
        XMLWriter().write(root, writer);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

} // namespace

bool IXMLFrontEnd::serialize(const SharedPtr<IDataStore>& spStore, IDataWriter& writer, const ISchemaLocator*, unsigned)
{
    const auto guard = spStore->guard();
    // Opening a writer empties its destination, so a damaged store must be found out first.
    const NodePtr spRoot = Node::rootOf(*spStore);
    if (spRoot && writer.open()) {
        const bool bWritten = writeDocument(*spRoot, writer);
        // `close` stands first so that it also runs when the writing failed.
        if (writer.close() && bWritten)
            return true;
    }
    report::error("Cannot write the data store as XML");
    return false;
}

} // namespace veltrix::platform::data
