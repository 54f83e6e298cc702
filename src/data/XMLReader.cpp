#include "data/SchemaType.h"
#include "data/ValueTypes.h"
#include "data/XMLVocabulary.h"

#include <veltrix/core/string/StringAlgorithm.h>
#include <veltrix/core/xml/XMLParser.h>
#include <veltrix/data/metadata/IXMLFrontEnd.h>

#include <algorithm>
#include <stdexcept>

namespace veltrix::platform::data {
namespace {

using namespace vocabulary;
using core::xml::XMLAttributes;

/// Ends a parse: the document is not that of a data store.
class Refusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::u16string textOf(const XMLAttributes& attributes, std::string_view zAttribute)
{
    return unescape(WideString(attributes.value(zAttribute)).view());
}

/// Adds a node for each element that it hears.
class XMLReader final : public core::xml::XMLCallback {
public:
    XMLReader(Node& root, const ISchemaLocator* pLocator) : _root(root), _pLocator(pLocator) {}

    void startElement(std::string_view zTag, const XMLAttributes& attributes) override
    {
        if (_pOpen == nullptr)
            _startStore(zTag, attributes);
        else
            _startNode(zTag, attributes);
    }

    void characters(std::string_view zText) override
    {
        if (_bTakesContent)
            _zContent += zText;
        else if (!std::ranges::all_of(zText, isXMLSpace))
            throw Refusal("text where none belongs");
    }

    void endElement(std::string_view) override
    {
        if (_bTakesContent)
            _storeContent();
        else if (_pOpen->isContainer())
            _addMissingFields();
        _bTakesContent = false;
        _pOpen = _pOpen->parent();
    }

private:
    void _startStore(std::string_view zTag, const XMLAttributes& attributes)
    {
        if (zTag != kzStore || attributes.value("xmlns") != kzNamespace)
            throw Refusal("the top element is not that of a data store");
        _pOpen = &_root;
    }

    void _startNode(std::string_view zTag, const XMLAttributes& attributes)
    {
        const auto* pElement = std::ranges::find(kElements, zTag, &Element::zTag);
        if (pElement == kElements.end())
            throw Refusal("unknown element " + std::string(zTag));

        _pOpen =
            _pOpen
                ->add({pElement->eKind, _valueType(pElement->eKind, attributes), textOf(attributes, pElement->zName),
                       textOf(attributes, pElement->zType), textOf(attributes, pElement->zLink)})
                .get();
        if (_pOpen == nullptr)
            throw Refusal(std::string(zTag) + " \"" + std::string(attributes.value(pElement->zName)) +
                          "\" is nameless, repeated, misplaced or nested too deep");

        if (pElement->eKind == NodeKind::eDescription)
            _store(textOf(attributes, kzText));
        else if (pElement->eKind == NodeKind::ePrimitive)
            _startValue(attributes);
    }

    static metadata::teValueType _valueType(NodeKind eKind, const XMLAttributes& attributes)
    {
        if (eKind != NodeKind::ePrimitive)
            return eKind == NodeKind::eDescription ? metadata::eString : metadata::eBinary;
        const ValueTypeInfo* pType = findValueType(attributes.value(kzValueType));
        if (pType == nullptr)
            throw Refusal("unknown value type \"" + std::string(attributes.value(kzValueType)) + '"');
        return pType->eType;
    }

    void _startValue(const XMLAttributes& attributes)
    {
        const std::string_view zEncoding = attributes.value(kzEncoding);
        _bBase64 = zEncoding == kzBase64;
        _bTakesContent = !attributes.find(kzText);
        _zContent.clear();
        if ((!_bBase64 && !zEncoding.empty()) || (!_bTakesContent && !isText(_pOpen->record().eValueType)))
            _refuseValue();
        if (!_bTakesContent)
            _store(textOf(attributes, kzText) + u'\0');
    }

    void _storeContent()
    {
        const auto pParse = findValueType(_pOpen->record().eValueType)->pParse;
        if (_bBase64) {
            const auto bytes = core::string::StringAlgorithm::Base64Decode(_zContent);
            if (!bytes)
                _refuseValue();
            _store(*bytes);
        } else if (!std::ranges::all_of(_zContent, isXMLSpace)) {
            std::string zBytes;
            if (pParse == nullptr || !pParse(_zContent, zBytes))
                _refuseValue();
            _store(zBytes);
        }
    }

    template <class Sequence>
    void _store(const Sequence& value)
    {
        const auto bytes = std::as_bytes(std::span(value));
        if (bytes.size() % findValueType(_pOpen->record().eValueType)->nElementSize != 0 || !_pOpen->write(0, bytes))
            _refuseValue();
    }

    [[noreturn]] void _refuseValue() const
    {
        throw Refusal("the value \"" + WideString(escape(_pOpen->record().zName)).utf8() + "\" does not fit its type");
    }

    void _addMissingFields()
    {
        if (_pLocator == nullptr || _pOpen->record().zType.empty())
            return;
        if (const SharedPtr<ISchemaType> spType = _pLocator->find(WideString(_pOpen->record().zType)))
            SchemaType::of(*spType).complete(*_pOpen);
    }

    Node& _root;
    const ISchemaLocator* _pLocator;
    Node* _pOpen = nullptr;
    bool _bTakesContent = false;
    bool _bBase64 = false;
    std::string _zContent;
};

/// Why the document was refused; empty if it was not.
std::string readDocument(Node& root, IDataReader& reader, const ISchemaLocator* pLocator)
{
    std::string zError;
    try {
        if (!reader.open())
            return "the document cannot be opened";
        XMLReader callback(root, pLocator);
        core::xml::XMLParser parser(callback);
        if (reader.hasMore() && !parser.parseDocument(reader))
            zError = parser.error();
    } catch (const std::exception& failure) {
        zError = failure.what();
    }
    reader.close();
    return zError;
}

/// Why the store was not filled; empty if it was.
std::string fillStore(IDataStore& store, IDataReader& reader, const ISchemaLocator* pLocator)
{
    const auto guard = store.guard();
    const NodePtr spRoot = Node::rootOf(store);
    if (!spRoot || !spRoot->members(Node::eChildren).empty())
        return "the store is not empty";

    std::string zError = readDocument(*spRoot, reader, pLocator);
    while (!zError.empty() && !spRoot->members(Node::eChildren).empty())
        spRoot->remove(Node::eChildren, spRoot->members(Node::eChildren).front()->record().zName);
    store.markWritten();
    return zError;
}

} // namespace

bool IXMLFrontEnd::parse(const SharedPtr<IDataStore>& spStore, IDataReader& reader, const ISchemaLocator* pLocator,
                         IURIResolver*, core::tracer::ISink* pErrorReporter)
{
    const std::string zError = fillStore(*spStore, reader, pLocator);
    if (zError.empty())
        return true;

    const WideString zMessage("Cannot read the data store from XML: " + zError);
    if (pErrorReporter != nullptr)
        pErrorReporter->trace(zMessage);
    else
        report::error(zMessage);
    return false;
}

} // namespace veltrix::platform::data
