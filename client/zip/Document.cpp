#include "zip/Document.h"

#include <veltrix/core/io/DynamicBufferDataWriteStream.h>
#include <veltrix/core/xml/XMLParser.h>

namespace zel::client {

std::string DocumentReader::read(IDataReader& reader)
{
    core::xml::XMLParser parser(*this);
    if (!parser.parseDocument(reader))
        _refuse(parser.error());
    return _zFault;
}

void DocumentReader::_refuse(const std::string& zReason)
{
    if (_zFault.empty())
        _zFault = "malformed: " + zReason;
}

std::string_view DocumentReader::_required(const XMLAttributes& attributes, std::string_view zName)
{
    const std::string_view zValue = attributes.value(zName);
    if (zValue.empty())
        _refuse("an element has no " + std::string(zName));
    return zValue;
}

void DocumentReader::startElement(std::string_view zName, const XMLAttributes& attributes)
{
    const std::size_t nColon = zName.find(':');
    const std::string_view zLocalName = zName.substr(nColon + 1);
    ++_nDepth;
    if (_nDepth == 1 && zLocalName != _zTopElement)
        _refuse("the top element is not " + std::string(_zTopElement));

    if (_nDepth == 1 && !_zNamespace.empty()) {
        const std::string zPrefix(nColon == zName.npos ? "" : ':' + std::string(zName.substr(0, nColon)));
        if (const auto zNamespace = attributes.find("xmlns" + zPrefix); zNamespace && *zNamespace != _zNamespace)
            _refuse("the top element is in the namespace " + std::string(*zNamespace));
    }
    if (_nDepth == 2 && _zFault.empty())
        _item(zLocalName, attributes);
}

void DocumentReader::characters(std::string_view zText)
{
    if (_nDepth >= 2 && _zFault.empty())
        _text(zText);
}

std::string writeDocument(std::string_view zTopElement, const std::function<void(core::xml::XMLSerializer&)>& fill)
{
    core::io::DynamicBufferDataWriteStream buffer;
    core::xml::XMLSerializer serializer;
    buffer.open();
    serializer.attach(buffer);
    serializer.emitHeader();
    serializer.startElement(zTopElement);
    fill(serializer);
    serializer.detach();
    return std::string(buffer.content());
}

} // namespace zel::client
