/*
 * Feeds small XML bodies to Document and compares what it writes back, and the messages reading
 * gave, with literal expectations. Reading happens while a Document is constructed, so its
 * messages can be checked at once and files it includes must be written beforehand. The usual path
 * is text to Document, then optional edits through at() or the store, then body() or reread(),
 * which takes the result through a second reading. Tables of cases go through expectEachRead,
 * while the include tests share a fixture that owns a scratch directory and settings opening it to
 * includes.
 */
#include "Document.h"
#include "support/Bytes.h"
#include "support/Reports.h"
#include "support/ScratchDirectory.h"

#include <zel/design/metadata/Units.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <span>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

namespace zel::test {
namespace {

using Design::Property;

// The comparison is byte for byte, so the literals have to be in the writer's own form already:
// 1.5 is spelled 1.500000, a table without a base still carries base="", and the attributes stand
// in the order the writer uses. Input in a looser form belongs in the next test, which has a
// separate column for the written text.
TEST(SchemaXML, WritesWhatItReadUnchanged)
{
    // Several rows hold values at which a lossy conversion would show: 5e-324 is the smallest
    // positive double, -9223372036854775808 the lowest Int64, and -0.000000 has to keep its sign.
    // Others tell an empty element from a missing one, or keep the spaces around a text value.
    for (
        const char* zBody : {
            R"(<Double id="d" unit="Meter" mandatory="true" locale="de-DE">1.500000</Double>)",
            R"(<Double id="tiny">1e-09</Double><Scalar id="s">0.100000</Scalar><Scalar id="f">0.33333334</Scalar>)",
            R"(<Vector3 id="v" unit="OuncePerGallon,   ">-0.000000,inf,5e-324</Vector3><Bool id="b" unit="77">true</Bool>)",
            R"(<Int8 id="a">-128</Int8><UInt16 id="b">65535</UInt16><Int64 id="c">-9223372036854775808</Int64>)",
            R"(<Primitive type="uuid" id="n"><Name locale="fr">nom</Name><Name locale=""/><Val> a </Val></Primitive>)",
            R"(<Binary id="none"/><Binary id="b">AAEC</Binary><Primitive type="property" id="p"><Val/></Primitive>)",
            R"(<Array type="string" id="a"><Val/><Val>x</Val><Val/></Array><Array type="binary" id="b"><Val/></Array>)",
            R"(<Array type="property" id="a"><Val><Table id="t" base=""><Bool id="b">false</Bool></Table></Val><Val/></Array>)",
            R"(<Map key="string" type="string" id="m"><Entry key=""/><Entry key="k">v</Entry></Map>)",
            R"(<Map key="string" type="property" id="m"><Entry key="k"><URI id="u">x</URI></Entry><Entry key="l"/></Map>)",
            R"(<Map key="binary" type="int32" id="m"><Entry><Key/><Val>0</Val></Entry><Entry><Key>AA==</Key><Val>1</Val></Entry></Map>)",
            R"(<Table id="t" mandatory="true" base=""><Name locale="en">T</Name><Default unit="Inch" type="scalar"/></Table>)",
            R"(<Group id="g" base=""><Node id="n" base=""/><Data id="d" base="g.n"/><Link id="l" base=""/></Group>)",
        }) {
        const Document document(zBody);
        // Checked besides the body, since a row could be written back correctly even though
        // reading it complained.
        EXPECT_EQ(document.zMessages, "");
        EXPECT_EQ(document.body(), zBody);
    }
}

/// A document, what is written of it once it is read, and the messages that reading it gives.
struct ReadCase {
    // Also serves as the label that tells which row failed.
    const char* zBody;
    // Empty where nothing of the document outlives reading.
    const char* zWritten;
    // The whole text in order, one line for each message with its newline at the end; empty where
    // reading has to be silent.
    const char* zMessages;
};

// Both texts are compared whole, so one message too many fails a row just as a missing one does.
// EXPECT rather than ASSERT lets the remaining rows run after a failure.
void expectEachRead(std::span<const ReadCase> cases)
{
    for (const auto& [zBody, zWritten, zMessages] : cases) {
        const Document document(zBody);
        EXPECT_EQ(document.zMessages, zMessages) << zBody;
        EXPECT_EQ(document.body(), zWritten);
    }
}

// Narrow integers wrap silently, while numbers too large for 64 bits stop at the limit of their
// type. So 258 read as UInt8 gives 258 - 256 = 2 with no message, and 99999999999999999999 read as
// UInt64 gives 18446744073709551615. Doubles and scalars that are too large become infinities, and
// -1e-400 becomes a negative zero.
TEST(SchemaXML, ReadsLooserFormsAndSkipsWhatIsWrongWithAMessage)
{
    // An element that fails is dropped without taking its siblings along. In the int8 map the
    // second key 1 is refused together with its value b, and the entry that has no key leaves
    // nothing behind, so one entry and one message remain. A table given twice under one id is
    // merged into the first: its member a ends up true.
    const ReadCase kCases[] = {
        {R"(<Primitive id="n" type="int32"><Val> +12 </Val></Primitive>)", R"(<Int32 id="n">12</Int32>)", ""},
        {R"(<Primitive id="n" type="what"/><Bool id="b">True</Bool>)", R"(<Binary id="n"/><Bool id="b">false</Bool>)",
         ""},
        {R"(<UInt8 id="n" unit="Quart">258</UInt8>)", R"(<UInt8 id="n" unit="Quart_US_fluid">2</UInt8>)", ""},
        {R"(<String id="s"><Val>x</Val></String><Val>dropped</Val><Array id="a"/>)", R"(<String id="s">x</String>)",
         ""},
        {R"(<Primitive id="p" type="property">text</Primitive>)",
         R"(<Primitive type="property" id="p"><Val/></Primitive>)", ""},
        {R"(<Array id="a" type="property"><Val>0</Val></Array>)", R"(<Array type="property" id="a"><Val/></Array>)",
         ""},
        {R"(<Table id="t"><Bool id="a"/></Table><Table id="t"><Bool id="a">true</Bool></Table>)",
         R"(<Table id="t" base=""><Bool id="a">true</Bool></Table>)", ""},
        {R"(<Double id="a">1e400</Double><Scalar id="b">-1e39</Scalar><Double id="c">-1e-400</Double>)",
         R"(<Double id="a">inf</Double><Scalar id="b">-inf</Scalar><Double id="c">-0.000000</Double>)", ""},
        {R"(<UInt64 id="a">99999999999999999999</UInt64><Int64 id="b">-99999999999999999999</Int64>)",
         R"(<UInt64 id="a">18446744073709551615</UInt64><Int64 id="b">-9223372036854775808</Int64>)", ""},
        {R"(<Double id="a">0x10</Double><Vector2 id="b">0x1p-2, 0</Vector2>)",
         R"(<Double id="a">16.000000</Double><Vector2 id="b">0.250000,0.000000</Vector2>)", ""},
        {R"(<Double id="a">NaN(0x5)</Double><Scalar id="b">-nan(what)</Scalar>)",
         R"(<Double id="a">nan(0x5)</Double><Scalar id="b">-nan</Scalar>)", ""},
        {R"(<Vector2 id="v">1;2</Vector2>)", R"(<Vector2 id="v">0.000000,0.000000</Vector2>)",
         "- warning : '1;2' could not be parsed\n"},
        {R"(<What><Bool id="b"/></What>)", "", "- error : <What> (unknown XML element)\n- warning : skipping <Bool>\n"},
        {R"(<Root id="x"/>)", "", "- error : <Root> (<Root> can only be the top-level element)\n"},
        {"<Table/>", "", "- error : <Table> (the 'id' attribute is mandatory)\n"},
        {R"(<Include id="i"/>)", "", "- error : <Include> (the 'uri' attribute is mandatory)\n"},
        {"<Default/>", "", "- error : <Default> (the 'unit' attribute is mandatory)\n"},
        {R"(<Default unit="Meter"/>)", "", "- error : <Default> (the 'type' attribute is mandatory)\n"},
        {"<Entry/><Key/>", "",
         "- error : <Entry> (the element could not be nested)\n- error : <Key> (the element could not be nested)\n"},
        {R"(<Int8 id="n"><Val><Table id="t"/></Val></Int8>)", R"(<Int8 id="n">0</Int8>)",
         "- error : <Table> (the element could not be nested)\n"},
        {R"(<Time id="n"/><Table id="n"/>)", R"(<Time id="n"/>)",
         "- error : <Table> (a base property with the same name and a different type exists)\n"},
        {R"(<Time id="n"/><URI id="n"/>)", R"(<Time id="n"/>)",
         "- error : <URI> (the element is conflicting with its base definition)\n"},
        {R"(<Map id="m" key="string" type="uri"><Entry key="k">1</Entry><Entry key="k">2</Entry></Map>)",
         R"(<Map key="string" type="uri" id="m"><Entry key="k">1</Entry></Map>)",
         "- error : <Entry> (map insertion failure)\n"},
        {R"(<Map id="m" key="int8" type="uri"><Entry><Key>1</Key><Val>a</Val></Entry>)"
         R"(<Entry><Key>1</Key><Val>b</Val></Entry><Entry><Val>c</Val></Entry></Map>)",
         R"(<Map key="int8" type="uri" id="m"><Entry><Key>1</Key><Val>a</Val></Entry></Map>)",
         "- error : <Key> (map insertion failure)\n"},
    };
    expectEachRead(kCases);
}

// A number has to convert to its last character, or the element keeps the value it had before. In
// the row with two tables named t, the first sets a to 7 and the second offers 8x, so a warning is
// given and 7 stays. With no earlier value, 12abc leaves 0. Integers take no hexadecimal here,
// although the test above reads 0x10 as the double 16.
TEST(SchemaXML, HandEditedDocumentsConvertWholeOrAreToldAndKeepWhatTheyHad)
{
    // An unknown unit costs the element its unit but not its value: Furlongs is dropped with a
    // warning and the 1 is kept. The unit 0 is accepted without a message and then not written. An
    // include whose target is missing is still written back with its uri, so saving the document
    // does not lose the reference.
    const ReadCase kCases[] = {
        {R"(<Int32 id="a">12abc</Int32><Int32 id="b">5 6</Int32><Int32 id="c">1e3</Int32><Int32 id="d">0x10</Int32>)",
         R"(<Int32 id="a">0</Int32><Int32 id="b">0</Int32><Int32 id="c">0</Int32><Int32 id="d">0</Int32>)",
         "- warning : '12abc' could not be parsed\n- warning : '5 6' could not be parsed\n"
         "- warning : '1e3' could not be parsed\n- warning : '0x10' could not be parsed\n"},
        {R"(<Double id="a">1,5</Double><Double id="b">1.5.6</Double><Vector2 id="c">1,2,3</Vector2>)",
         R"(<Double id="a">0.000000</Double><Double id="b">0.000000</Double><Vector2 id="c">0.000000,0.000000</Vector2>)",
         "- warning : '1,5' could not be parsed\n- warning : '1.5.6' could not be parsed\n"
         "- warning : '1,2,3' could not be parsed\n"},
        {R"(<Table id="t"><Int32 id="a">7</Int32></Table><Table id="t"><Int32 id="a">8x</Int32></Table>)",
         R"(<Table id="t" base=""><Int32 id="a">7</Int32></Table>)", "- warning : '8x' could not be parsed\n"},
        {R"(<Double id="a" unit="Furlongs">1</Double><Bool id="b" unit="millimeter"/><Bool id="c" unit="-1"/>)"
         R"(<Bool id="d" unit="99999999999"/><Bool id="e" unit="0"/>)",
         R"(<Double id="a">1.000000</Double><Bool id="b">false</Bool><Bool id="c">false</Bool><Bool id="d">false</Bool>)"
         R"(<Bool id="e">false</Bool>)",
         "- warning : the unit 'Furlongs' is unknown\n- warning : the unit 'millimeter' is unknown\n"
         "- warning : the unit '-1' is unknown\n- warning : the unit '99999999999' is unknown\n"},
        {R"(<Table id="t"><Default unit="Furlongs" type="double"/><Default unit="Inch" type="real"/></Table>)",
         R"(<Table id="t" base=""/>)",
         "- error : <Default> (the unit 'Furlongs' is unknown)\n- error : <Default> (the type 'real' is unknown)\n"},
        {R"(<Map id="m" key="string" type="int32"><Entry><Key>k</Key><Val>7</Val></Entry><Entry>8</Entry></Map>)",
         R"(<Map key="string" type="int32" id="m"><Entry key="k">7</Entry><Entry key="">8</Entry></Map>)", ""},
        {R"(<Map id="m" key="int8" type="int32"><Entry><Key>1</Key><Key>2</Key><Val>7</Val></Entry></Map>)",
         R"(<Map key="int8" type="int32" id="m"><Entry><Key>1</Key><Val>7</Val></Entry></Map>)",
         "- error : <Key> (the element could not be nested)\n"},
        {R"(<Include id="i" uri="/K/missing.xml"/><Bool id="b">true</Bool>)",
         R"(<Include id="i" uri="/K/missing.xml"/><Bool id="b">true</Bool>)",
         "- error : <Include> (the package has no such part, and no folder is open to includes)\n"},
    };
    expectEachRead(kCases);
}

TEST(SchemaXML, NumbersOfAnyBitsReadBackTheSame)
{
    // The cast steps through consecutive enumerators, so the types from eInt8 to eMtx4x4 have to
    // stay one unbroken range. A type added between the two is covered without a change here.
    for (auto eType = eInt8; eType <= eMtx4x4; eType = static_cast<ValueType>(eType + 1)) {
        const Document document;
        Design::Array array(document.store(), eType, u"a");
        // The array joins the tree by its offset while still empty. The values set through it
        // below land in the same store and so belong to the document that is reread.
        document.root().add(array.offset());
        for (std::uint32_t i = 0; i < 50; ++i) {
            // Every other value has all bits of its exponents set, which makes infinities and NaNs of all kinds.
            std::string zBits = noise(elementSize(eType), i);
            for (std::size_t nAt = 0; eType >= eScalar && i % 2 == 0 && nAt < zBits.size(); nAt += 4)
                zBits[nAt + 3] |= '\x7F', zBits[nAt + 2] |= eType == eScalar || nAt % 8 != 0 ? '\x80' : '\xF0';
            // Index i lies one past the last value set so far, and setting it makes the array grow
            // by one.
            array.setValue(i, std::as_bytes(std::span(zBits)));
        }

        // Values are compared as bytes and not as numbers. A NaN is unequal to itself, which would
        // fail a correct result, and 0.0 equals -0.0, which would hide a lost sign. ASSERT stops
        // at the first difference instead of reporting up to 50 for a type.
        const auto again = document.reread().at(u"a");
        for (std::uint32_t i = 0; i < array.count(); ++i)
            ASSERT_TRUE(std::ranges::equal(again.value(i), array.value(i))) << "type " << eType << ", value " << i;
    }
}

// Map keys are told apart by their bits and not by ==. Under == the two zeros would be one key,
// and no NaN could ever be found again, even by an exact copy of itself.
TEST(SchemaXML, KeysThatDifferInTheirBitsStayApartAfterAReread)
{
    const Document document;
    Design::Map map(document.store(), eDouble, eInt8, u"m");
    document.root().add(map.offset());
    const double nNaN = std::numeric_limits<double>::quiet_NaN();
    // Five NaNs and two zeros make seven distinct bit patterns. The middle ones differ from nNaN
    // in the lowest bits of the payload alone, set through bit_cast on the integer form. Writing
    // plain "nan" for each would merge them when they are read back.
    const std::array kKeys{nNaN,
                           -nNaN,
                           std::bit_cast<double>(std::bit_cast<std::uint64_t>(nNaN) | 1),
                           std::bit_cast<double>(std::bit_cast<std::uint64_t>(nNaN) | 2),
                           std::numeric_limits<double>::signaling_NaN(),
                           0.0,
                           -0.0};
    // A key taken for one already present would yield kNoIndex here, before any writing is
    // involved.
    for (const double nKey : kKeys)
        ASSERT_NE(map.addKey(bytesOf(nKey)), kNoIndex);

    const Document again = document.reread();
    const auto reread = again.at<Design::Map>(u"m");
    // This has to stop the test on failure: if two keys had merged, the loop below would ask for
    // an index past the last one. The loop also proves that the order of the keys is kept, as key
    // i is compared with kKeys[i].
    ASSERT_EQ(reread.count(), kKeys.size());
    for (std::uint32_t i = 0; i < kKeys.size(); ++i)
        EXPECT_TRUE(std::ranges::equal(reread.key(i), bytesOf(kKeys[i]))) << i;
}

// Writing throws rather than producing a document that could not be read again. Two causes are
// covered: characters that XML cannot hold and nesting that is too deep.
TEST(SchemaXML, WhatCouldNotBeReadBackIsNotWritten)
{
    const Reports reports;
    const Document text(R"(<String id="s"/>)");
    // U+0001 is not among the characters XML 1.0 allows, and 0xD800 is half of a surrogate pair
    // with no partner, so it has no valid encoding. Setting either succeeds; the refusal comes
    // from body().
    for (const char16_t* zText : {u"\x01", u"\xD800"}) {
        text.at(u"s").setValue(0, unitsOf(zText));
        EXPECT_THROW(text.body(), Exception);
    }

    const Document deep;
    // Builds a chain of 300 tables, each inside the one before. In the first round exchange()
    // returns kRootOffset and leaves the new table's offset in nParent, so the second table goes
    // into the first, and so on. The test fixes that 300 is too deep, not where the limit lies.
    for (Offset nDepth = 0, nParent = kRootOffset; nDepth < 300; ++nDepth) {
        const Design::Table table(deep.store(), u"t");
        Metadata::Set(deep.store(), std::exchange(nParent, table.offset())).add(table.offset());
    }
    EXPECT_THROW(deep.body(), Exception);
}

TEST(SchemaXML, OnlyWhatChangedOfAnInheritedMemberIsWritten)
{
    // A holds a nested table with two members, and B derives from it. Nothing of B has changed
    // yet, so it is written as one empty element.
    const std::string zBase = R"(<Table id="A" base=""><Table id="in" base="">)"
                              R"(<String id="s" unit="Meter" mandatory="true">base</String><Bool id="b">true</Bool>)"
                              R"(</Table></Table>)";
    const Document document(zBase + R"(<Table id="B" base="A"/>)");
    EXPECT_EQ(document.body(), zBase + R"(<Table id="B" base="A"/>)");

    // Changing s through B makes B restate the path down to it, in and then s, but not the
    // untouched b. The cleared unit and flag are written as unit="" and mandatory="false", because
    // an attribute left out means that the base's value applies. A itself stays as it was, which
    // the unchanged zBase at the front confirms.
    document.at(u"B.in.s").setMandatory(false);
    document.at(u"B.in.s").setUnit(kNoUnit);
    document.at(u"B.in.s").setValue(0, {});
    const std::string zChanged = zBase + R"(<Table id="B" base="A"><Table id="in" base="">)"
                                         R"(<String id="s" unit="" mandatory="false"/></Table></Table>)";
    EXPECT_EQ(document.body(), zChanged);
    EXPECT_EQ(document.reread().body(), zChanged);

    // Under its new name the nested table no longer matches anything in A, so b cannot come from
    // the base any more. Finding it after a reread shows that it was written out.
    document.at<Design::Table>(u"B").rename(u"in", u"renamed");
    EXPECT_NE(document.reread().find(u"B.renamed.b"), BADOFF);

    // The counterpart to the explicit empty unit above: s is restated with a value but no unit
    // attribute, and therefore still has the base's Meter.
    const Document terse(zBase +
                         R"(<Table id="B" base="A"><Table id="in"><String id="s">own</String></Table></Table>)");
    EXPECT_EQ(terse.at(u"B.in.s").unit(), unitCode("Meter"));
}

TEST(SchemaXML, ADerivedTableKeepsItsBaseWhileRestatingCanCarryIt)
{
    using Edit = void (*)(const Document&);
    // Each edit is paired with the text expected for B. The lambdas capture nothing, which is what
    // lets them convert to the function pointer Edit; the document arrives as their argument. When
    // A's n or its name changes, B keeps base="A" and states its own n. When A gains a Time named
    // own, which clashes with B's Bool of that name, the base is given up and n is written in
    // full.
    const std::pair<Edit, std::string_view> kCases[] = {
        {[](const Document& document) { document.at(u"A.n").setValue(0, bytesOf('\2')); },
         R"(<Table id="B" base="A"><Int8 id="n">1</Int8><Bool id="own">true</Bool></Table>)"},
        {[](const Document& document) { document.at(u"A.n").setLocale(u"de"); },
         R"(<Table id="B" base="A"><Int8 id="n" locale="">1</Int8><Bool id="own">true</Bool></Table>)"},
        {[](const Document& document) { document.root().rename(u"A", u"C"); },
         R"(<Table id="B" base="A"><Int8 id="n">1</Int8><Bool id="own">true</Bool></Table>)"},
        {[](const Document& document) { document.at<Design::Table>(u"B").remove(u"n"); },
         R"(<Table id="B" base="A"><Bool id="own">true</Bool></Table>)"},
        {[](const Document& document) {
             document.at<Design::Table>(u"A").add(Design::Primitive(document.store(), eTime, u"own").offset());
         },
         R"(<Table id="B" base=""><Int8 id="n">1</Int8><Bool id="own">true</Bool></Table>)"},
    };
    for (const auto& [edit, zWritten] : kCases) {
        // A fresh document for each case, so that no edit carries over into the next.
        const Document document(R"(<Table id="A"><Int8 id="n">1</Int8></Table>)"
                                R"(<Table id="B" base="A"><Bool id="own">true</Bool></Table>)");
        edit(document);
        // The text is checked once as first written and once after a reread, so the form has to be
        // stable as well as right.
        for (const std::string& zBody : {document.body(), document.reread().body()})
            EXPECT_EQ(zBody.substr(zBody.rfind("<Table")), zWritten);
    }
}

TEST(SchemaXML, MoreIsNeverDerivedThanAReaderWouldTake)
{
    // Looking at a member costs its name each time, so this outgrows the limit with little to write.
    const Document document(R"(<Table id="A"><Bool id=")" + std::string(1 << 20, 'x') + R"("/></Table>)");
    // Names the same base 130 times. The member's name has 1 << 20 = 1048576 characters, so
    // looking at it once for each mention comes to 130 * 1048576 = 136314880 characters, although
    // B gains a single member.
    WideString zBases;
    for (int i = 0; i < 130; ++i)
        zBases += u"A;";
    Design::Table table(document.store(), u"B", zBases);
    document.root().add(table.offset());
    table.inherit(zBases);
    // One member means that the repeated bases added no duplicates and that the reader did not
    // refuse what had been derived before.
    EXPECT_EQ(document.reread().at<Design::Table>(u"B").count(), 1u);
}

// Gives the include tests a directory of their own and settings that open it. Tests write their
// files first and construct the Document afterwards with &settings, since without settings no
// folder is open to includes.
struct SchemaInclude : testing::Test {
    // Writes the body at once, wrapped by inRoot, and returns the element that includes it under
    // the file's own name as id. The result can be part of another file's body, which is how
    // nested includes are built from the inside out.
    std::string file(const std::string& zName, std::string_view zBody) const
    {
        writeFile(directory / zName, inRoot(zBody));
        return include(zName, zName);
    }

    // Writes no file, so it can also point to something missing, a pipe or a second spelling of a
    // path. Neither argument is escaped, so both have to be free of quotes, ampersands and angle
    // brackets.
    std::string include(const std::string& zId, const std::string& zName) const
    {
        return "<Include id=\"" + zId + "\" uri=\"" + directory / zName + "\"/>";
    }

    // Has to be declared before settings, whose initializer calls directory.path(): members are
    // initialized in the order of their declaration.
    ScratchDirectory directory;
    const MetadataSettings settings{.includeFolders = {directory.path()}};
};

TEST_F(SchemaInclude, ChangesToIncludedItemsSurviveAndTheRestIsNotWritten)
{
    const std::string zInner = file("inner", R"(<Array id="a" type="int8"><Val>1</Val></Array><Bool id="same"/>)");
    const std::string zOuter =
        file("outer",
             zInner + R"(<Map id="m" key="int8" type="int8"><Entry><Key>1</Key><Val>2</Val></Entry></Map>)"
                      R"(<Table id="t"><Primitive id="p" type="property"><Val><Int8 id="n"/></Val></Primitive></Table>)"
                      R"(<Table id="u" base="t"><Bool id="own"/></Table>)");
    const Document document(zOuter, &settings);
    // zOuter is just the Include element, so an unchanged include is written as the reference
    // alone and nothing of its content.
    EXPECT_EQ(document.body(), zOuter);

    // Each edit reaches included content in another way: a second value for an array two includes
    // down, a map key changed from 1 to 7, a name in a second file's table, and a property nested
    // in a member that u inherits from t. The last writes octal 11, the 9 checked at the end.
    document.at(u"outer.inner.a").setValue(1, bytesOf('\5'));
    document.at<Design::Map>(u"outer.m").setKey(0, bytesOf('\7'));
    document.at(u"outer.u.own").setName(u"eigen", u"de");
    Property(document.store(), document.at(u"outer.u.p").nested()).setValue(0, bytesOf('\11'));
    // The Bool named same sits beside the changed array in the inner file, yet it is not written,
    // because it did not change itself.
    EXPECT_EQ(document.body().find("same"), std::string::npos);

    const Document again = document.reread();
    EXPECT_EQ(again.body(), document.body());
    EXPECT_EQ(again.at(u"outer.inner.a").count(), 2u);
    // The include is read again from its unchanged file, which still says key 1. Finding 7 at
    // index 0 with a count of one shows that the written change replaced that key and did not add
    // an entry next to it.
    EXPECT_EQ(again.at<Design::Map>(u"outer.m").indexOf(bytesOf('\7')), 0u);
    EXPECT_EQ(again.at(u"outer.m").count(), 1u);
    EXPECT_EQ(again.at(u"outer.u.own").nameCount(), 1u);
    EXPECT_EQ(valueOf<char>(Property(again.store(), again.at(u"outer.u.p").nested()).value()), 9);
}

// The library's t and the table mine both have a member named gained, but of different types. The
// clash is reported, and still the table's own URI is what a reread finds, while old keeps coming
// from the base.
TEST_F(SchemaInclude, AnOwnMemberOutlivesANamesakeThatTheIncludedBaseGained)
{
    const Document document(file("library", R"(<Table id="t"><Bool id="gained"/><Bool id="old"/></Table>)") +
                                R"(<Table id="mine" base="library.t"><URI id="gained">own</URI></Table>)",
                            &settings);
    EXPECT_EQ(document.zMessages, "- error : <URI> (the element is conflicting with its base definition)\n");
    const Document again = document.reread();
    EXPECT_EQ(textOf(again.at(u"mine.gained").value()), u"own");
    EXPECT_NE(again.find(u"mine.old"), BADOFF);
}

TEST_F(SchemaInclude, OnlyARegularFileIsOpened)
{
    // Opening a pipe for reading normally waits for a writer, and there is none. Were it opened
    // that way, the test would hang rather than fail.
    ASSERT_EQ(mkfifo((directory / "pipe").c_str(), 0600), 0);
    // The three targets are a pipe, a name that does not exist and the directory itself. Each
    // Include stays in the document, so the root counts 3.
    const Document document(include("a", "pipe") + include("b", "missing") + include("c", "."), &settings);
    EXPECT_EQ(document.root().count(), 3u);
    EXPECT_EQ(document.at<Metadata::Set>(u"a").count(), 0u);

    file("real", R"(<Bool id="b"/>)");
    Metadata::Include made(document.store(), u"made", directory / "real");
    // Fills an include from a reader instead of through a document. The whole flags value is
    // compared below, so the item read has to carry kDefinedElsewhere and no other flag.
    IXMLFrontEnd::include(&made, newReader(inRoot(R"(<Bool id="more"/>)")));
    EXPECT_EQ(made.count(), 2u);
    EXPECT_EQ(Metadata::Item(document.store(), made.find(u"more")).flags(), kDefinedElsewhere);
}

TEST_F(SchemaInclude, AFileIsReadOnlyBelowAFolderOpenToIncludesAndReachedWithinIt)
{
    const ScratchDirectory outside;
    writeFile(outside / "secret", inRoot(R"(<Table id="t"><Bool id="secret"/></Table>)"));
    std::filesystem::create_directory(directory / "inner");
    writeFile(directory / "inner/lib", inRoot(R"(<Table id="t"><Bool id="shared"/></Table>)"));
    // Three links stand for the cases that matter: leak leads to a file outside, out to a
    // directory outside, and alias to a file within the open folder. The target decides, so only
    // alias may be read.
    std::filesystem::create_symlink(outside / "secret", directory / "leak");
    std::filesystem::create_symlink(outside.path(), directory / "out");
    std::filesystem::create_symlink(directory / "inner/lib", directory / "alias");
    const std::filesystem::path working = std::filesystem::current_path();
    // With this working directory inner/lib names an existing file. The row that gives it without
    // settings shows that a file within reach is still refused when no folder is open.
    std::filesystem::current_path(directory.path());

    // A location with ".." is refused even where it ends at a permitted file: inner/../inner/lib
    // is the file of the first row. The refusal text is part of each case, so a location turned
    // down for a different reason fails as well.
    const struct {
        std::string zLocation;
        const MetadataSettings* pSettings;
        const char* zRefusal; ///< Null when it is read.
    } cases[] = {
        {directory / "inner/lib", &settings, nullptr},
        {"inner/lib", &settings, nullptr},
        {directory / "alias", &settings, nullptr},
        {directory / "inner/lib", nullptr, "no folder is open to includes"},
        {"inner/lib", nullptr, "no folder is open to includes"},
        {directory / "inner/../inner/lib", &settings, "goes up"},
        {"../" + std::filesystem::path(directory.path()).filename().string() + "/inner/lib", &settings, "goes up"},
        {directory / "leak", &settings, "no folder open to includes holds such a regular file"},
        {directory / "out/secret", &settings, "no folder open to includes holds such a regular file"},
        {outside / "secret", &settings, "no folder open to includes holds such a regular file"},
        {"/proc/self/environ", &settings, "no folder open to includes holds such a regular file"},
        {"/etc/passwd", nullptr, "no folder is open to includes"},
        {directory / "inner", &settings, "no folder open to includes holds such a regular file"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.zLocation);
        const Reports reports;
        const Document document(R"(<Include id="lib" uri=")" + test.zLocation +
                                    R"("/><Table id="own" base="lib.t"><Bool id="mine"/></Table>)",
                                test.pSettings);
        // The table own and its member have to survive whether or not the base could be read, so
        // this is expected in both branches.
        EXPECT_NE(document.find(u"own.mine"), BADOFF);
        EXPECT_EQ(document.find(u"own.secret"), BADOFF);
        if (test.zRefusal == nullptr) {
            EXPECT_EQ(document.zMessages, "");
            EXPECT_NE(document.find(u"own.shared"), BADOFF);
            continue;
        }
        EXPECT_EQ(document.find(u"own.shared"), BADOFF);
        // A substring is enough, as the message has more around the reason. The same refusal also
        // has to reach the error reports, where it names the location.
        EXPECT_NE(document.zMessages.find(test.zRefusal), std::string::npos) << document.zMessages;
        EXPECT_TRUE(reports.has(Reports::eError, test.zLocation));
        EXPECT_EQ(document.at<Metadata::Set>(u"lib").count(), 0u);
    }
    // The working directory belongs to the whole process, so it is put back for later tests. The
    // loop uses EXPECT, as a failing ASSERT would return before this line.
    std::filesystem::current_path(working);
}

TEST_F(SchemaInclude, OnlyTheFoldersNamedOpenToIncludes)
{
    std::filesystem::create_directories(directory / "a");
    // Its path begins with the whole path of the folder a. If folders were compared as plain text,
    // opening a would open ab/lib too; they have to match by whole path components.
    std::filesystem::create_directories(directory / "ab");
    writeFile(directory / "a/lib", inRoot(R"(<Table id="t"><Bool id="shared"/></Table>)"));
    writeFile(directory / "ab/lib", inRoot(R"(<Table id="t"><Bool id="shared"/></Table>)"));
    std::filesystem::create_symlink(directory / "a", directory / "linked");
    const std::filesystem::path working = std::filesystem::current_path();
    std::filesystem::current_path(directory.path());

    // Relative folders start at the working directory and relative locations at an open folder:
    // with folder a, "lib" is a/lib. A folder may itself be given through a link. Locations are
    // paths and not URLs, so %2e%2e is not turned into ".." and the file: forms are refused
    // although the file exists. An empty folder name opens nothing, not the working directory.
    const struct {
        std::vector<std::string> folders;
        std::string zLocation;
        // Also tells whether reading has to be silent: messages are expected exactly when this is
        // false.
        bool bRead;
    } cases[] = {
        {{directory / "a/"}, directory / "a/lib", true},
        {{"a"}, "lib", true},
        {{"./a/"}, directory / "a/lib", true},
        {{directory / "linked"}, "lib", true},
        {{directory / "linked"}, directory / "a/lib", true},
        {{directory / "a"}, directory / "ab/lib", false},
        {{directory / "a"}, "../ab/lib", false},
        {{directory / "a"}, "%2e%2e/ab/lib", false},
        {{directory / "a"}, "..%2fab/lib", false},
        {{directory / "a"}, "..\\ab\\lib", false},
        {{directory / "a"}, "file:" + (directory / "a/lib"), false},
        {{directory / "a"}, "file://localhost" + (directory / "a/lib"), false},
        {{directory / "a"}, "//localhost" + (directory / "a/lib"), false},
        {{""}, "a/lib", false},
        {{""}, directory / "a/lib", false},
        {{"", directory / "ab"}, "a/lib", false},
    };
    for (const auto& test : cases) {
        // front() needs at least one folder in each case, which is why "no folder" is given as an
        // empty string.
        SCOPED_TRACE(test.folders.front() + " " + test.zLocation);
        const MetadataSettings open{.includeFolders = test.folders};
        const Document document(R"(<Include id="lib" uri=")" + test.zLocation +
                                    R"("/><Table id="own" base="lib.t"><Bool id="mine"/></Table>)",
                                &open);
        EXPECT_NE(document.find(u"own.mine"), BADOFF);
        EXPECT_EQ(document.find(u"own.shared") != BADOFF, test.bRead) << document.zMessages;
        EXPECT_EQ(document.zMessages.empty(), test.bRead) << document.zMessages;
    }
    std::filesystem::current_path(working);
}

// The folder a is replaced while includes are being read through it, so a path that was checked by
// name may lead elsewhere by the time it is opened. Content from outside must not get in at any
// moment of that.
TEST_F(SchemaInclude, AFolderSwappedForALinkWhileAnIncludeIsReadLeadsNowhereOutside)
{
    const ScratchDirectory outside;
    writeFile(outside / "lib", inRoot(R"(<Table id="t"><Bool id="secret"/></Table>)"));
    std::filesystem::create_directory(directory / "a");
    writeFile(directory / "a/lib", inRoot(R"(<Table id="t"><Bool id="shared"/></Table>)"));
    std::filesystem::create_symlink(outside.path(), directory / "b");

    std::atomic<bool> bDone = false;
    std::thread swapper([&] {
        // RENAME_EXCHANGE swaps the two names in one atomic step, so both exist throughout and a
        // is at one time the real folder, at another the link to the outside. Two plain renames
        // would leave a gap in which a is missing.
        while (!bDone)
            renameat2(AT_FDCWD, (directory / "a").c_str(), AT_FDCWD, (directory / "b").c_str(), RENAME_EXCHANGE);
    });
    int nSecrets = 0;
    // Whether a swap falls into the middle of a reading is left to chance, hence the many rounds.
    // A refused or failed include is fine here; just the appearance of secret counts.
    for (int i = 0; i < 3000; ++i) {
        const Document document(include("lib", "a/lib") + R"(<Table id="own" base="lib.t"/>)", &settings);
        nSecrets += document.find(u"own.secret") != BADOFF ? 1 : 0;
    }
    // Has to come before join(), which would otherwise wait forever. The thread uses bDone and
    // directory by reference, so it must have ended before either goes away.
    bDone = true;
    swapper.join();
    EXPECT_EQ(nSecrets, 0);
}

TEST_F(SchemaInclude, ACycleIsAnError)
{
    // File b leads back to a under the spelling "./a", so the cycle has to be recognized by the
    // file reached and not by the text of the uri. The include that closes the circle stays empty,
    // and after, which follows it in b, is still read.
    file("b", include("back", "./a") + R"(<Bool id="after"/>)");
    const Document document(file("a", include("b", "b")), &settings);
    EXPECT_EQ(document.zMessages, "- error : <Include> (the included document leads back to itself)\n");
    EXPECT_EQ(document.at<Metadata::Set>(u"a.b.back").count(), 0u);
    EXPECT_NE(document.find(u"a.b.after"), BADOFF);
}

TEST_F(SchemaInclude, AChainTooLongLosesOnlyWhatLiesTooDeepAndSaysWhy)
{
    // Files are written from 40 down to 1, each including the next higher one as "next" and adding
    // a Bool with its own number. zTop ends up as the include of file 1.
    std::string zTop = file("40", R"(<Bool id="deepest"/>)");
    for (int i = 39; i > 0; --i)
        zTop = file(std::to_string(i),
                    include("next", std::to_string(i + 1)) + R"(<Bool id="b)" + std::to_string(i) + R"("/>)");
    const Document document(zTop, &settings);
    EXPECT_EQ(document.zMessages, "- error : <Include> (includes are nested more than 32 deep)\n");
    // Round 1 looks for 1.b1 and round 2 for 1.next.b2. After round 32 the path has 32 times
    // ".next" and so stands for file 33, the first one beyond the limit, whose b33 must be absent.
    std::u16string zPath = u"1";
    for (int i = 1; i <= 32; ++i, zPath += u".next")
        EXPECT_NE(document.find(WideString(zPath) + u".b" + WideString(std::to_string(i))), BADOFF) << i;
    EXPECT_EQ(document.find(WideString(zPath) + u".b33"), BADOFF);
}

TEST_F(SchemaInclude, IncludesAndBasesCannotMultiplyWithoutBound)
{
    // Level i refers to level i - 1 twice, so 25 short levels unfold to 2^24 = 16777216 copies of
    // level 0. zTop does this with files, zTables with tables and their bases, where each copy
    // would also bring a text of 1048576 characters.
    std::string zTables = R"(<Table id="0"><String id="s">)" + std::string(1 << 20, 'x') + "</String></Table>";
    std::string zTop = file("0", "");
    for (int i = 1; i < 25; ++i) {
        const std::string zBelow = std::to_string(i - 1);
        zTop = file(std::to_string(i), include("a", zBelow) + include("b", zBelow));
        zTables += "<Table id=\"" + std::to_string(i) + "\"><Table id=\"a\" base=\"" + zBelow +
                   "\"/><Table id=\"b\" base=\"" + zBelow + "\"/></Table>";
    }
    for (const std::string& zBody : {zTop, zTables}) {
        const Document document(zBody + R"(<Bool id="after"/>)", &settings);
        EXPECT_NE(document.zMessages.find("make the document too large"), std::string::npos);
        // Stopping the growth must not end the reading: what follows the oversized part is still
        // taken in.
        EXPECT_NE(document.find(u"after"), BADOFF);
    }
}

} // namespace
} // namespace zel::test
