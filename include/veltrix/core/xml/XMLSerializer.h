#pragma once

#include <veltrix/core/Export.h>
#include <veltrix/core/io/Streams.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace veltrix::platform::core::xml {

/// Writes UTF-8 XML, without indentation, that XMLParser reads back to the same text. Whatever would spoil that is an
/// exception: a character that XML cannot carry, a name that is not an ASCII XML name, a repeated or late attribute, no
/// or a second top element, nesting deeper than XMLParser::kMaxDepth. Text is given as UTF-8 or UTF-16. One thread at a
/// time.
class ZEL_CORE_API XMLSerializer {
public:
    enum teForm {
        eDocument, ///< Attributes in the order given; an element without content is one tag.
        eCanonical ///< W3C Canonical XML 1.0.
    };

    explicit XMLSerializer(teForm eForm = eDocument) : _eForm(eForm) {}

    /// Whether XML can hold every character of the text.
    static bool canCarry(std::u16string_view zText);

    /// Starts a document on an open writer, which stays the caller's.
    void attach(io::IDataWriter& writer);

    /// Ends the elements still open and writes out what is buffered. A document that is never detached is incomplete.
    void detach();

    /// The XML declaration, before anything else. The canonical form has none.
    void emitHeader();

    void startElement(std::string_view zName);
    void endElement();

    /// Declares a namespace on the element just started; without a prefix, the default one.
    void addNamespace(std::string_view zURI, std::string_view zPrefix = {});

    void addAttribute(std::string_view zName, std::string_view zValue);
    void addAttribute(std::string_view zName, std::u16string_view zValue);

    /// Percent-encodes all that a URI cannot hold, "%" included, so that decoding gives the text back.
    void addAttributeURI(std::string_view zName, std::u16string_view zURI);

    void addCharacters(std::string_view zText);
    void addCharacters(std::u16string_view zText);

    /// A whole element that holds only text.
    template <class Text>
    void textElement(std::string_view zName, const Text& zText)
    {
        startElement(zName);
        addCharacters(zText);
        endElement();
    }

private:
    struct Attribute {
        std::string zName;
        std::string zEscapedValue;
    };

    struct Namespace {
        std::string zPrefix;
        std::string zURI;
        std::size_t nDepth;
    };

    std::string_view _namespaceOf(std::string_view zPrefix) const;
    void _sortAttributes();
    void _closeStartTag(std::string_view zBracket);
    void _flush();

    teForm _eForm;
    io::IDataWriter* _pWriter = nullptr;
    std::string _zBuffer;
    std::vector<std::string> _openElements;
    std::vector<Attribute> _attributes; ///< Of the start tag that is still open.
    std::vector<Namespace> _namespaces; ///< In scope, innermost last.
    bool _bInStartTag = false;
    bool _bHasTopElement = false;
};

} // namespace veltrix::platform::core::xml
