#pragma once

#include <veltrix/core/xml/XMLCallback.h>
#include <veltrix/core/xml/XMLSerializer.h>
#include <zel/Types.h>

#include <functional>

namespace zel::client {

/// Base of the readers of a package's own XML documents, each of which is one top element with a flat list in it.
/// Elements are known by their local names, so a producer's choice of prefixes does not matter. A document in the
/// form that this library writes is read without the XML parser, with the very same outcome; any other goes to it.
class DocumentReader : private core::xml::XMLCallback {
public:
    using XMLAttributes = core::xml::XMLAttributes;

    /// Why the document is malformed; empty when it is sound.
    std::string read(IDataReader& reader);

protected:
    /// A top element in another namespace than the one given is refused; one in no namespace is not, as some
    /// producers leave it out.
    explicit DocumentReader(std::string_view zTopElement, std::string_view zNamespace = {})
        : _zTopElement(zTopElement), _zNamespace(zNamespace)
    {}

    /// A child of the top element, and then the text anywhere inside that child.
    virtual void _item(std::string_view zName, const XMLAttributes& attributes) = 0;
    virtual void _text(std::string_view) {}

    /// Marks the document as malformed. The first reason counts.
    void _refuse(const std::string& zReason);

    /// An attribute that must be there and not be empty.
    std::string_view _required(const XMLAttributes& attributes, std::string_view zName);

private:
    /// Hands the items to `_item` when the document is in the form that `writeDocument` gives, and answers whether it
    /// was; one that is not is left unchanged and untouched.
    bool _readWritten(std::string& zDocument);
    template <bool bDeliver>
    bool _walkWritten(char* pAt, char* pEnd);

    void startElement(std::string_view zName, const XMLAttributes& attributes) final;
    void endElement(std::string_view) final { --_nDepth; }
    void characters(std::string_view zText) final;

    const std::string_view _zTopElement;
    const std::string_view _zNamespace;
    std::string _zFault;
    unsigned _nDepth = 0;
};

/// The bytes of a document whose top element `fill` completes.
std::string writeDocument(std::string_view zTopElement, const std::function<void(core::xml::XMLSerializer&)>& fill);

} // namespace zel::client
