/*
 * Runs XMLParser over streams and strings and checks what reaches the callback, what is refused
 * and how the refusal is reported. Transcript turns the events into one string, so a whole parse
 * is compared at once. A parser may take several documents in turn, even after a refusal, while
 * its transcript keeps growing.
 */
#include "Transcript.h"

#include <veltrix/core/io/FixedBufferDataReadStream.h>
#include <veltrix/core/xml/XMLParser.h>

#include <gtest/gtest.h>

namespace zel::test {
namespace {

using core::xml::XMLParser;

std::string nested(std::size_t nDepth)
{
    std::string zDocument;
    // Wraps one more pair of tags around the document per step, so depth 2 gives "<a><a></a></a>"
    // and depth 0 an empty string.
    for (std::size_t i = 0; i < nDepth; ++i)
        zDocument = "<a>" + zDocument + "</a>";
    return zDocument;
}

TEST(XMLParser, DeliversTextAsUTF8WhateverTheReaderHandsOutAtOnce)
{
    struct Trickle : core::io::FixedBufferDataReadStream {
        using FixedBufferDataReadStream::FixedBufferDataReadStream;
        // Ignores the size asked for and delivers one byte per call, so tags, the declaration and
        // the entity all arrive in pieces.
        std::size_t read(void* pBuffer, std::size_t) override { return FixedBufferDataReadStream::read(pBuffer, 1); }
    };
    Trickle reader("<?xml version='1.0' encoding='ISO-8859-1'?><a x='1' y='&lt;'>\xe9<p:b/><![CDATA[&]]><!--c--></a>");
    Transcript transcript;

    EXPECT_TRUE(XMLParser(transcript).parseDocument(reader));
    EXPECT_EQ(transcript.zText, "(a x=1 y=<|é(p:b|)&)");
}

TEST(XMLParser, TakesTheDeepestNestingAndAHugeAttribute)
{
    Transcript transcript;
    XMLParser parser(transcript);
    EXPECT_TRUE(parser.parseDocument(nested(XMLParser::kMaxDepth)));

    const std::string zValue(3'000'000, 'v');
    EXPECT_TRUE(parser.parseDocument("<a x='" + zValue + "'/>"));
    // Only the end is compared, as the transcript still begins with the nested document.
    EXPECT_TRUE(transcript.zText.ends_with("(a x=" + zValue + "|)"));
}

TEST(XMLParser, SaysWhyAndWhereItRefusesADocument)
{
    struct Sink : core::tracer::ISink {
        void trace(const WideString& zMessage) override { zHeard = zMessage; }
        WideString zHeard;
    } sink;
    Transcript transcript;
    XMLParser parser(transcript, &sink);

    // The errors are beginnings, matched with starts_with. In the last case 256 opening tags of 3
    // characters fill columns 1 to 768, so the tag that is too deep starts at 769.
    const std::pair<std::string, std::string> cases[] = {
        {"", "no element found at line 1"},
        {"<a>\n<b></a>", "mismatched tag at line 2, column 6"},
        {"<a><b/>", "no element found at line 1, column 8"},
        {"<a>\xff</a>", "not well-formed"},
        {"<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>", "DOCTYPE is not allowed at line 1"},
        {"<!DOCTYPE a SYSTEM 'file:///etc/passwd'><a/>", "DOCTYPE is not allowed"},
        {nested(XMLParser::kMaxDepth + 1), "elements nested deeper than 256 at line 1, column 769"}};
    for (const auto& [zDocument, zError] : cases) {
        EXPECT_FALSE(parser.parseDocument(zDocument));
        EXPECT_TRUE(parser.error().starts_with(zError)) << parser.error();
        EXPECT_EQ(sink.zHeard.utf8(), parser.error());
    }

    // A successful parse clears the error left by the last refused document.
    EXPECT_TRUE(parser.parseDocument("<a/>"));
    EXPECT_EQ(parser.error(), "");
}

TEST(XMLParser, ExceptionOfTheCallbackEndsTheParseAndReachesTheCaller)
{
    struct Thrower : Transcript {
        void startElement(std::string_view zName, const core::xml::XMLAttributes& attributes) override
        {
            if (attributes.find("stop"))
                throw std::out_of_range("stop");
            Transcript::startElement(zName, attributes);
        }
    } thrower;

    EXPECT_THROW(XMLParser(thrower).parseDocument("<a><b stop=''/>text</a>"), std::out_of_range);
    // The exception comes before "b" is written down, and neither the text nor an end tag is
    // delivered afterwards.
    EXPECT_EQ(thrower.zText, "(a|");
}

} // namespace
} // namespace zel::test
