/*
 * Checks what XMLSerializer writes in both forms and what it refuses to write. Most tests go
 * through the write helper, which opens an element "a", lets a lambda fill it and returns the
 * finished text. That text is either compared literally or parsed back into a Transcript. Mistakes
 * have to surface as exceptions, from the faulty call itself or at the latest from detach.
 */
#include "Transcript.h"

#include <veltrix/core/io/DynamicBufferDataWriteStream.h>
#include <veltrix/core/xml/XMLParser.h>
#include <veltrix/core/xml/XMLSerializer.h>

#include <functional>

#include <gtest/gtest.h>

namespace zel::test {
namespace {

using namespace std::literals;
using core::xml::XMLParser;
using core::xml::XMLSerializer;
using Content = std::function<void(XMLSerializer&)>;

/// The document whose top element "a" is given that content.
std::string write(const Content& content, XMLSerializer::teForm eForm = XMLSerializer::eDocument)
{
    core::io::DynamicBufferDataWriteStream stream;
    XMLSerializer xml(eForm);
    xml.attach(stream);
    xml.emitHeader();
    xml.startElement("a");
    content(xml);
    // Closes the elements still open, "a" among them, and has to come before the content is read
    // because output may be held back until then.
    xml.detach();
    return std::string(stream.content());
}

TEST(XMLSerializer, TextParsesBackUnchanged)
{
    // A parser turns a bare carriage return into a line feed, and tabs or line breaks in
    // attributes into spaces, so these survive only when written as references. The second text
    // takes 600,000 bytes in UTF-8.
    for (const WideString& zText : {WideString(u" \t\r\n\r <&>\"' ]]> &amp; é\u0085\u2028\U0001F600 "),
                                    WideString(std::u16string(200'000, u'€'))}) {
        const std::string zDocument = write([&](XMLSerializer& xml) {
            xml.addAttribute("x", zText);
            xml.textElement("b", zText);
        });

        Transcript transcript;
        ASSERT_TRUE(XMLParser(transcript).parseDocument(zDocument));
        EXPECT_EQ(transcript.zText, "(a x=" + zText.utf8() + "|(b|" + zText.utf8() + "))");
    }
}

TEST(XMLSerializer, WritesTheDocumentAndTheCanonicalForm)
{
    const Content content = [](XMLSerializer& xml) {
        // The prefixes are used before they are declared further down, so the start tag can only
        // be completed once all of these calls are made.
        xml.addAttribute("p:k", "1");
        xml.addAttribute("q:k", "2");
        xml.addAttribute("z", "\t\"<>'");
        // A percent sign is escaped itself, so "%41" becomes "%2541" and is not taken for an "A".
        xml.addAttributeURI("URI", u"/a b/é%41?T=x/y+z");
        xml.addNamespace("urn:1", "q");
        xml.addNamespace("urn:2", "p");
        xml.addNamespace("urn:d");
        // The first repeats what "a" declares, so the canonical form drops it. The two "urn:e" are
        // siblings, so each needs its own declaration, and the empty one undoes the default.
        for (const char* zNamespace : {"urn:d", "urn:e", "urn:e", ""}) {
            xml.startElement("b");
            xml.addNamespace(zNamespace);
            xml.endElement();
        }
        xml.addCharacters("\r\n\">");
    };

    EXPECT_EQ(write(content), R"(<?xml version="1.0" encoding="UTF-8"?><a p:k="1" q:k="2" z="&#x9;&quot;&lt;>'")"
                              R"( URI="/a%20b/%C3%A9%2541?T=x/y+z" xmlns:q="urn:1" xmlns:p="urn:2" xmlns="urn:d">)"
                              R"(<b xmlns="urn:d"/><b xmlns="urn:e"/><b xmlns="urn:e"/><b xmlns=""/>)"
                              "&#xD;\n\"&gt;</a>");
    // No header and no short empty tags here. Namespaces are sorted by prefix and attributes by
    // namespace, then name: those without one come first, and q:k precedes p:k because "urn:1"
    // sorts before "urn:2".
    EXPECT_EQ(write(content, XMLSerializer::eCanonical),
              R"(<a xmlns="urn:d" xmlns:p="urn:2" xmlns:q="urn:1" URI="/a%20b/%C3%A9%2541?T=x/y+z")"
              R"( z="&#x9;&quot;&lt;>'" q:k="2" p:k="1">)"
              R"(<b></b><b xmlns="urn:e"></b><b xmlns="urn:e"></b><b xmlns=""></b>)"
              "&#xD;\n\"&gt;</a>");
}

TEST(XMLSerializer, RefusesCharactersThatXMLCannotCarry)
{
    // The sv suffix keeps the length, so the zero inside the first text does not end it. The third
    // and fourth are halves of surrogate pairs without their partner.
    for (const std::u16string_view zText :
         {u"a\0b"sv, u"\x1b"sv, u"\xd800"sv, u"\xdc00z"sv, u"\xfffe"sv, u"\xffff"sv}) {
        EXPECT_THROW(write([&](XMLSerializer& xml) { xml.addCharacters(zText); }), InvalidParameterException);
        EXPECT_THROW(write([&](XMLSerializer& xml) { xml.addAttribute("x", zText); }), InvalidParameterException);
    }
    // This byte opens a two-byte UTF-8 sequence that never gets its second byte.
    EXPECT_THROW(write([](XMLSerializer& xml) { xml.addCharacters("\xc3"); }), InvalidParameterException);
}

TEST(XMLSerializer, RefusesAStructureThatWouldNotParse)
{
    // Counts from 1 because write has already opened one element: nest(3) adds two. The depth is
    // captured by copy, since the returned lambda outlives this call.
    const auto nest = [](std::size_t nDepth) {
        return [=](XMLSerializer& xml) {
            for (std::size_t i = 1; i < nDepth; ++i)
                xml.startElement("a");
        };
    };
    Transcript transcript;
    EXPECT_TRUE(XMLParser(transcript).parseDocument(write(nest(XMLParser::kMaxDepth))));

    // Each mistake starts inside the open "a", so a single endElement closes the top element and
    // whatever follows would stand outside it.
    const Content mistakes[] = {nest(XMLParser::kMaxDepth + 1),
                                [](XMLSerializer& xml) { xml.startElement("b c"); },
                                [](XMLSerializer& xml) { xml.addAttribute("1", ""); },
                                [](XMLSerializer& xml) { xml.addAttribute("x", ""), xml.addAttribute("x", ""); },
                                [](XMLSerializer& xml) { xml.addCharacters("t"), xml.addAttribute("x", ""); },
                                [](XMLSerializer& xml) { xml.endElement(), xml.startElement("b"); },
                                [](XMLSerializer& xml) { xml.endElement(), xml.addCharacters("t"); },
                                [](XMLSerializer& xml) { xml.endElement(), xml.endElement(); },
                                [](XMLSerializer& xml) { xml.emitHeader(); }};
    for (const Content& mistake : mistakes)
        EXPECT_THROW(write(mistake), Exception) << &mistake - mistakes;

    core::io::DynamicBufferDataWriteStream stream;
    XMLSerializer xml;
    xml.attach(stream);
    xml.emitHeader();
    // With a header but no top element there is no document to finish.
    EXPECT_THROW(xml.detach(), IllegalStateException);
}

TEST(XMLSerializer, PassesOnAFailedWrite)
{
    struct FullDisk : core::io::DynamicBufferDataWriteStream {
        // Reports one byte less than it was given, which has to count as a failed write.
        std::size_t write(const void*, std::size_t nBytes) override { return nBytes - 1; }
    } disk;
    XMLSerializer xml;
    xml.attach(disk);
    // Stands outside the expectation, so this short text must be held back until detach.
    xml.textElement("a", "text");

    EXPECT_THROW(xml.detach(), IOException);
}

} // namespace
} // namespace zel::test
