/*
 * Tests how packages are stored in ZIP files, by comparing what an opened package tells with the
 * raw bytes of its file. A file comes from the library itself, from `writeZip` with documents in
 * another producer's style, or from `handBuiltZip` with headers that contradict its bytes. Helpers
 * find headers and stored bytes, so that a test can damage one field and expect one error. A
 * second group of helpers turns all that a package tells into one string, and compares that string
 * for a document in the form the library writes and for the same document in a spelling that goes
 * to the XML parser. The tests share the fixture's `zPath` and `spRoot`, and many replace both as
 * they go.
 */
#include "HandBuiltZip.h"
#include "RawZip.h"
#include "support/Bytes.h"
#include "support/Reports.h"
#include "support/Threads.h"
#include "support/ZipFixture.h"

#include <zel/logical/package/RelationshipContainer.h>
#include <zel/logical/package/RootProperties.h>

#include <cstring>
#include <filesystem>
#include <thread>

namespace zel::test {
namespace {

using namespace logical::package;
using ZipFormatTest = ZipFixture;
using client::ZipRoot;

constexpr const char* kzTypes = "[Content_Types].xml";

// The single quotes and the missing XML declaration set this apart from what
// `writtenRelationships` builds, so documents made here are read by the parser.
std::string relationships(const std::string& zElements)
{
    return "<Relationships xmlns='http://schemas.openxmlformats.org/package/2006/relationships'>" + zElements +
           "</Relationships>";
}

/// A package with the habits of other producers.
Entries foreignPackage()
{
    // The types use a prefix, an extension in capitals and a part name in another case than its
    // entry. The main document has a target with a fragment, an empty external one and one that
    // leads to no part, and its ids leave R2 free. Tests depend on these details, such as the
    // closing `</t:Types>` tag they insert before, or the equal lengths of side1.xml and
    // side2.xml. The map sorts by name, so the file holds the entries in byte order, not in the
    // order given here.
    return {
        {kzTypes, "<t:Types xmlns:t='http://schemas.openxmlformats.org/package/2006/content-types'><t:Default "
                  "Extension='XML' ContentType='application/xml'/>"
                  "<t:Override PartName='/DOC/main%20one.xml' ContentType='text/main'/></t:Types>"},
        {"_rels/.rels", relationships("<Relationship Id='R1' Type='urn:main' Target='doc/main%20one.xml'/>"
                                      "<Relationship Id='c' Target='/meta.xml' Type='http://schemas.openxmlformats.org/"
                                      "package/2006/relationships/metadata/core-properties'/>")},
        {"doc/", ""},
        {"[trash]/0000.dat", "junk"},
        {"doc/main%20one.xml", "main content"},
        {"doc/_rels/main%20one.xml.rels",
         relationships(
             "<Relationship Id='R1' Type='urn:a' Target='../Side1.xml#top'/>"
             "<Relationship Id='R3' Type='urn:b' Target='http://example.com/?a=1&amp;b' TargetMode='External'/>"
             "<Relationship Id='e' Type='urn:c' Target='' TargetMode='External'/>"
             "<Relationship Id='d' Type='urn:d' Target='/side2.xml'/>"
             "<Relationship Id='n' Type='urn:e' Target='never.xml'/>")},
        {"side1.xml", "1"},
        {"side2.xml", "2"},
        {"meta.xml", "<coreProperties xmlns:d='urn:d'> <d:title>A &amp; B</d:title><!-- kept --></coreProperties>"},
    };
}

/// Where the header of an entry starts: its local header, or its record in the directory.
std::size_t headerOf(const std::string& zFile, std::string_view zName, bool bInDirectory)
{
    // The name follows the fixed part of the header, which takes 46 bytes in the directory and 30
    // before the data. Only as many bytes as `zName` has are compared, so a name that begins
    // another entry's name finds whichever of the two comes first.
    const std::string zSignature(bInDirectory ? "PK\1\2" : "PK\3\4", 4);
    const std::size_t nName = bInDirectory ? 46 : 30;
    for (std::size_t nAt = 0; (nAt = zFile.find(zSignature, nAt)) != zFile.npos; ++nAt)
        if (zFile.compare(nAt + nName, zName.size(), zName) == 0)
            return nAt;
    // The failure is recorded but the test runs on, with offset 0 as the answer.
    ADD_FAILURE() << zName << " has no header";
    return 0;
}

// The search goes on after the inserted text, because the new text may contain the old: putting an
// element before `</t:Types>` replaces that tag by text that ends in it, and would otherwise never
// end. In the bytes of a ZIP file the two texts must have the same length, or the offsets in the
// directory no longer fit.
void replaceAll(std::string& zText, std::string_view zOld, std::string_view zNew)
{
    ASSERT_NE(zText.find(zOld), zText.npos);
    for (std::size_t nAt = 0; (nAt = zText.find(zOld, nAt)) != zText.npos; nAt += zNew.size())
        zText.replace(nAt, zOld.size(), zNew);
}

/// The least that opens, and the entry.
std::string leastPackageWith(HandBuiltEntry entry)
{
    // The types document knows the extension bin only, so the entry needs a name that ends in .bin
    // to get a content type. The relationships are empty but present, since a package without
    // `_rels/.rels` is refused.
    return handBuiltZip(
        {storedEntry(kzTypes, "<Types xmlns='http://schemas.openxmlformats.org/package/2006/content-types'>"
                              "<Default Extension='bin' ContentType='a/b'/></Types>"),
         storedEntry("_rels/.rels", relationships("")), std::move(entry)});
}

// These are the bytes as they lie, still deflated if the entry is. Equal results for two files
// therefore show that an entry was copied and not merely compressed again to the same content.
std::string storedBytesOf(const std::string& zFile, std::string_view zName)
{
    for (const DirectoryEntry& entry : directoryOf(zFile))
        if (entry.zName == zName)
            return zFile.substr(entry.nDataAt, entry.nStoredSize);
    ADD_FAILURE() << zName << " is missing";
    return {};
}

/// The file with every entry's time of change blanked, in its local header and in the directory, for comparing two
/// writes that may fall in different seconds.
std::string withoutTimes(std::string zFile)
{
    // Time and date take four bytes, at offset 10 of the local header and at offset 12 of the
    // directory's record, which starts 46 bytes before its name. Four bytes replace four, so the
    // offsets collected before the loop stay right while the file changes.
    for (const DirectoryEntry& entry : directoryOf(zFile)) {
        zFile.replace(headerOf(zFile, entry.zName, false) + 10, 4, 4, '\0');
        zFile.replace(entry.nNameAt - 46 + 12, 4, 4, '\0');
    }
    return zFile;
}

// Opening a package does not meet all damage, since relationships and contents are read when they
// are asked for. This asks for each of them, so that an error shows wherever it is found.
void readEverything(const std::string& zPath)
{
    const auto spRoot = openRoot(zPath);
    spRoot->properties(false);
    for (const auto& spPart : spRoot->partList(true)) {
        spPart->relationshipList();
        readPart(spPart);
    }
}

TEST_F(ZipFormatTest, BytesTypesAndModesSurviveTouchedOrNot)
{
    // The sizes 0, 4, 200,000 and 300,000 must differ, because the size tells apart the parts of
    // one mode: mode 0 with the third content gives `/0-200000.bin` of type `test/0-200000`.
    const std::string contents[] = {"", "tiny", std::string(200'000, 'x'), noise(300'000)};
    // Writing and checking run through the same loop, so both derive the same names, types and
    // bytes for the 24 cases. Mode 1000 is there to show that a number far from the others comes
    // back unchanged as well.
    const auto forEachCase = [&](const auto& visit) {
        for (const unsigned nMode : {0u, 1u, 2u, 3u, 4u, 1000u})
            for (const std::string& zBytes : contents) {
                const std::string zCase = std::to_string(nMode) + '-' + std::to_string(zBytes.size());
                visit('/' + zCase + ".bin", "test/" + zCase, nMode, zBytes);
            }
    };
    forEachCase([&](auto zName, auto zType, unsigned nMode, auto& zBytes) {
        addPart(*spRoot, zName, zBytes, zType)->compressionMode(nMode);
    });
    // The first round writes parts made in memory. The second starts from a package read from a
    // file, so modes and types must have come from that file to survive it.
    reopen();
    reopen();

    const Entries entries = readZip(zPath);
    forEachCase([&](auto zName, auto zType, unsigned nMode, auto& zBytes) {
        const auto spPart = spRoot->part(zName);
        // The content is checked twice, through the library and as libzip reads it, where entry
        // names lack the leading slash. Comparing inside `EXPECT_TRUE` keeps a failure from
        // printing hundreds of thousands of bytes.
        EXPECT_TRUE(readPart(spPart) == zBytes && entries.at(zName.substr(1)) == zBytes) << zName;
        EXPECT_EQ(spPart->contentType().utf8(), zType);
        EXPECT_EQ(spPart->compressionMode(), nMode) << zName;
    });

    // Under mode 0 the 200,000 equal bytes lie uncompressed in the file. With another mode they
    // shrink to almost nothing, so the file must lose more than 190,000 bytes although nobody
    // wrote the content again.
    const std::size_t nBefore = readFile(zPath).size();
    spRoot->part(u"/0-200000.bin")->compressionMode(4);
    reopen();
    EXPECT_LT(readFile(zPath).size(), nBefore - 190'000);
    EXPECT_EQ(spRoot->part(u"/0-200000.bin")->compressionMode(), 4u);
}

TEST_F(ZipFormatTest, AwkwardNamesComeBackAsTheyWent)
{
    // Some names would be read as something else if they went out unescaped: `/%41` as `/A`,
    // `/q?#` as a path with query and fragment. Others are the names of the package's own
    // documents, such as `/[Content_Types].xml`, and must stay ordinary parts.
    const WideString names[] = {u"/a b/ü€😀.x y",
                                u"/100%",
                                u"/%41",
                                u"/q?#",
                                u"/back\\..\\slash",
                                u"/_rels/.rels",
                                u"/b/_RELS/a.rels",
                                u"/[trash]/kept",
                                u"/[Content_Types].xml",
                                u"/C:/drive",
                                u"/d/e:f.x",
                                u"/g/.h/..i"};
    // Each part has a relationship to itself, so the awkward name is also tested as a target, and
    // as the base of the name of a relationships entry.
    for (const WideString& zName : names)
        addPart(*spRoot, zName, zName.utf8())->addRelationship(spRoot->part(zName), u"urn:self");
    reopen();
    reopen();

    // The entry name is the UTF-8 form with the bytes outside ASCII and the spaces
    // percent-encoded: ü becomes %C3%BC, the euro sign %E2%82%AC, the emoji four escaped bytes.
    EXPECT_TRUE(readZip(zPath).contains("a%20b/%C3%BC%E2%82%AC%F0%9F%98%80.x%20y"));
    EXPECT_EQ(spRoot->partList(true).size(), std::size(names));
    for (const WideString& zName : names) {
        EXPECT_EQ(readPart(spRoot->part(zName)), zName.utf8());
        EXPECT_EQ(spRoot->part(zName)->relationshipsTo(zName).size(), 1u) << zName;
    }
}

TEST_F(ZipFormatTest, NothingIsSavedThatCouldNotBeOpenedAgain)
{
    std::string zTooDeep;
    // Each turn adds one segment of two characters, so the loop ends at 2050 characters and 1025
    // segments. A name of 1024 segments still opens, as
    // `AnEntryNameWithAnyByteChangedIsJudgedAsInTheGeneralWay` shows.
    while (zTooDeep.size() < 2 * 1025)
        zTooDeep += "/d";
    // The length is given for the first name because the literal would otherwise end at its NUL.
    // The second holds half of a surrogate pair, which has no UTF-8 form, and the third is longer
    // than the 65,535 bytes that a ZIP header can count.
    const WideString names[] = {std::u16string(u"/a\0b", 4), u"/\xD800", '/' + std::string(70'000, 'n'), zTooDeep};
    for (const WideString& zName : names) {
        // A new package for each name leaves that name as the only reason for the refusal, beside
        // a part that can be saved.
        spRoot = newRoot();
        addPart(*spRoot, u"/dir/x");
        addPart(*spRoot, zName);
        EXPECT_TRUE(throws<IOException>([&] { spRoot->save(zPath); }, "Cannot save"));
    }

    // The two characters of `a/` and 1023 more make 1025, one above the 1024 bytes that a content
    // type may have.
    const std::pair<WideString, const char*> types[] = {{u"a/" + WideString(std::string(1023, 't')), "is longer"},
                                                        {u"text/\x01", "holds a character that XML cannot carry"}};
    for (const auto& [zType, zReason] : types) {
        spRoot = newRoot();
        addPart(*spRoot, u"/odd", "", zType);
        EXPECT_TRUE(
            throws<IOException>([&] { spRoot->save(zPath); }, "the content type of /odd " + std::string(zReason)));
    }
    // Neither a control character such as U+0001 nor a lone surrogate can stand in an XML 1.0
    // document, not even as a character reference.
    for (const WideString& zType : {WideString(u"urn:\x01"), WideString(std::u16string(u"urn:\xD800"))}) {
        spRoot = newRoot();
        addPart(*spRoot, u"/a")->addRelationship(addPart(*spRoot, u"/b"), zType);
        EXPECT_TRUE(throws<IOException>([&] { spRoot->save(zPath); }, "a relationship of /a has a type or target"));
    }
}

TEST_F(ZipFormatTest, AForeignPackageIsReadAndCopiedVerbatim)
{
    Entries entries = foreignPackage();
    writeZip(zPath, entries);
    spRoot = openRoot(zPath);

    // The target is written `doc/main%20one.xml`, relative to the root and escaped, and the
    // override spells the folder in capitals. The part is found and typed in spite of both.
    const auto spMain = spRoot->part(spRoot->firstRelationship(u"urn:main")->target());
    EXPECT_EQ(spMain->contentType(), u"text/main");
    // `../Side1.xml#top` is resolved against the folder of the document, loses its fragment and
    // takes the spelling of the stored part.
    EXPECT_EQ(spMain->firstRelationship(u"urn:a")->target(), u"/side1.xml");
    EXPECT_EQ(spMain->firstRelationship(u"urn:b")->targetMode(), eExternal);
    EXPECT_EQ(spRoot->properties(false)->get(u"title"), u"A & B");
    // Setting the value that is already there must not count as a change. If it did, the
    // properties would be written anew, without the comment that foreignPackage put into them, and
    // the last comparison would fail.
    spRoot->properties(false)->set(u"title", u"A & B");
    reopen();

    Entries copy = readZip(zPath);
    // The content types, the folder entry and the trash entry are left out of the comparison, so
    // this test says nothing of what a save does to them.
    for (const char* zName : {kzTypes, "doc/", "[trash]/0000.dat"}) {
        entries.erase(zName);
        copy.erase(zName);
    }
    EXPECT_EQ(copy, entries);
}

TEST_F(ZipFormatTest, AnUpdateCopiesWhatNobodyTouchedAsItLiesAndInItsPlace)
{
    writeZip(zPath, foreignPackage());
    // The bytes are kept from before the update, which writes to the same path.
    const std::string zFile = readFile(zPath);
    spRoot = openRoot(zPath);
    writePart(spRoot->part(u"/side1.xml"), "changed");
    // A container of a part that nobody made holds relationships that are saved all the same.
    spRoot->relationshipContainer(u"/side2.xml", true)->add(spRoot->part(u"/meta.xml"), u"urn:new", eInternal);
    spRoot->update();

    // The parts keep their order; each one's relationships follow it.
    const auto partsInOrder = [](const std::string& zZip) {
        std::vector<std::string> names;
        for (const DirectoryEntry& entry : directoryOf(zZip))
            if (!entry.zName.ends_with('/') && entry.zName.find_first_of("[_") == std::string::npos)
                names.push_back(entry.zName);
        return names;
    };
    const std::string zCopy = readFile(zPath);
    EXPECT_EQ(partsInOrder(zCopy), partsInOrder(zFile));
    // The entry side2.xml belongs in this list although it gained a relationship: that goes to an
    // entry of its own and leaves the part's bytes alone.
    for (const char* zName : {"doc/main%20one.xml", "doc/_rels/main%20one.xml.rels", "side2.xml", "meta.xml"})
        EXPECT_TRUE(storedBytesOf(zCopy, zName) == storedBytesOf(zFile, zName)) << zName;

    spRoot = openRoot(zPath);
    EXPECT_EQ(readPart(spRoot->part(u"/side1.xml")), "changed");
    EXPECT_EQ(spRoot->part(u"/side2.xml")->firstRelationship(u"urn:new")->target(), u"/meta.xml");
}

TEST_F(ZipFormatTest, EditedRelationshipsKeepTheIdsAndSpellingOfTheOthers)
{
    writeZip(zPath, foreignPackage());
    spRoot = openRoot(zPath);
    // The document refers to this part by the relationship d, which goes along with it and leaves
    // a gap between e and n.
    spRoot->removePart(u"/side2.xml");
    for (const char16_t* zType : {u"urn:x", u"urn:y"})
        spRoot->part(u"/doc/main one.xml")->addRelationship(spRoot->part(u"/side1.xml"), zType);
    reopen();

    const std::string zDocument = readZip(zPath).at("doc/_rels/main%20one.xml.rels");
    // The space in the search text skips the top element `<Relationships`. What was stored keeps
    // its order, ids and targets, down to the capital in `../Side1.xml#top`, though the quotes
    // change. The new ones go to the end with the lowest free numbers: R1 and R3 are taken, so
    // they get R2 and R4, and their targets are absolute.
    EXPECT_EQ(zDocument.substr(zDocument.find("<Relationship ")),
              R"(<Relationship Id="R1" Type="urn:a" Target="../Side1.xml#top"/>)"
              R"(<Relationship Id="R3" Type="urn:b" Target="http://example.com/?a=1&amp;b" TargetMode="External"/>)"
              R"(<Relationship Id="e" Type="urn:c" Target="" TargetMode="External"/>)"
              R"(<Relationship Id="n" Type="urn:e" Target="never.xml"/>)"
              R"(<Relationship Id="R2" Type="urn:x" Target="/side1.xml"/>)"
              R"(<Relationship Id="R4" Type="urn:y" Target="/side1.xml"/></Relationships>)");
}

// Nothing here asks for the relationships of the document before the save. The save itself has to
// notice that one of them leads to the removed part.
TEST_F(ZipFormatTest, ARemovedPartTakesAlongTheStoredRelationshipsToItThatNobodyRead)
{
    writeZip(zPath, foreignPackage());
    spRoot = openRoot(zPath);
    spRoot->removePart(u"/side2.xml");
    reopen();

    const std::string zDocument = readZip(zPath).at("doc/_rels/main%20one.xml.rels");
    EXPECT_EQ(zDocument.find("side2"), std::string::npos);
    EXPECT_NE(zDocument.find("Side1.xml#top"), std::string::npos);
    // The relationship of type `urn:d` was the one that led to `/side2.xml`.
    EXPECT_EQ(spRoot->part(u"/doc/main one.xml")->firstRelationship(u"urn:d"), nullptr);
}

TEST_F(ZipFormatTest, ANewRelationshipReachesAStoredPartHoweverThatIsSpelled)
{
    // Each pair gives the name of the entry and that of the part. The first entry is not escaped
    // at all, the percent sign of the second begins no escape and stands for itself, and the third
    // escapes the ü but not the brackets.
    const std::pair<const char*, const char*> names[] = {
        {"no #1?.xml", "/no #1?.xml"}, {"100%#.xml", "/100%#.xml"}, {"%c3%bc[0].xml", "/ü[0].xml"}};
    Entries entries = foreignPackage();
    for (const auto& [zEntry, zPart] : names)
        entries[zEntry] = "";
    // The override is escaped in full: `%25%23` decodes to `%#` and so names the same part as the
    // unescaped entry.
    replaceAll(entries[kzTypes], "</t:Types>",
               "<t:Override PartName='/100%25%23.xml' ContentType='text/hash'/></t:Types>");
    writeZip(zPath, entries);
    spRoot = openRoot(zPath);
    for (const auto& [zEntry, zPart] : names)
        spRoot->addRelationship(spRoot->part(zPart), u"urn:new");
    reopen();
    reopen();

    // Exactly one relationship must reach each part after two rounds, so the written target has to
    // lead back to the part that was found, however its entry is spelled.
    for (const auto& [zEntry, zPart] : names)
        EXPECT_EQ(spRoot->relationshipsTo(zPart).size(), 1u) << zPart;
    EXPECT_EQ(spRoot->part(u"/100%#.xml")->contentType(), u"text/hash");
}

TEST_F(ZipFormatTest, CorePropertiesAreSavedAsTheyWereOfferedForSigning)
{
    // The reports are collected from here on, so this must exist before the values are set.
    Reports reports;
    addPart(*spRoot, u"/docProps/CORE.xml", "somebody else's");
    RootProperties& properties = *spRoot->properties(true);
    // The title has what a careless writer of XML loses: spaces at the front, an angle bracket,
    // and a carriage return, which a parser turns into a line feed unless it is written as a
    // reference. Of the five values offered two are kept, and the one with a control character
    // leaves a warning that names it.
    properties.set(u"title", u" <Pump>\r\n");
    properties.set(u"created", u"2020-01-02T03:04:05Z");
    properties.set(u"colour", u"red");
    properties.set(u"subject", u"\x01");
    properties.set(u"creator", std::u16string(u"a\0b", 3));
    EXPECT_TRUE(reports.has(Reports::eWarning, "subject"));
    const RootProperties::Values values = properties.values();
    EXPECT_EQ(values.size(), 2u);

    // A signature covers bytes, not values, so the bytes offered before the save must be the very
    // bytes found in the saved file.
    const WideString zName = spRoot->backEnd()->corePropertiesName();
    const std::string zSigned = core::io::readToEnd(*spRoot->backEnd()->corePropertiesDataSource()->reader());
    reopen();
    EXPECT_EQ(spRoot->properties(false)->values(), values);
    EXPECT_EQ(core::io::readToEnd(*spRoot->backEnd()->dataSource(zName)->reader()), zSigned);
    // A part of somebody else already had a likely name for the properties, in another case. It
    // must still be there with its own content.
    EXPECT_EQ(readPart(spRoot->part(u"/docProps/CORE.xml")), "somebody else's");

    // An empty title takes the value away and leaves one. The single relationship shows that the
    // second save did not add another one for the properties.
    spRoot->properties(false)->set(u"title", u"");
    reopen();
    EXPECT_EQ(spRoot->properties(false)->values().size(), 1u);
    EXPECT_EQ(spRoot->relationshipList().size(), 1u);
}

TEST_F(ZipFormatTest, StreamsSeekAndRunOnManyThreads)
{
    // One half does not compress and the other does, so the seeks below cross deflated data of
    // both kinds.
    const std::string zBytes = noise(100'000) + std::string(100'000, 'z');
    addPart(*spRoot, u"/a", zBytes);
    reopen();

    // The threads are declared after the data they use by reference. A `std::jthread` joins when
    // it is destroyed, so they have ended before that data goes away.
    std::vector<std::jthread> threads;
    for (int nThread = 0; nThread < 4; ++nThread)
        threads.emplace_back([&] {
            const auto spReader = spRoot->part(u"/a")->dataSource()->reader();
            // The positions go back and forth, since deflated data can only be unpacked forwards
            // and a step back needs other work than a step ahead. At 99,990 the block spans the
            // change from noise to z. At 199,990 only 10 of the 20 bytes are left, and `substr` is
            // cut short in the same way.
            for (const std::int64_t nAt : {70'000, 99'990, 5, 199'990, 0}) {
                char block[20];
                EXPECT_EQ(spReader->seek(nAt, eFromStart), nAt);
                EXPECT_EQ(std::string(block, spReader->read(block, sizeof block)), zBytes.substr(nAt, sizeof block));
            }
            // One byte past the end is brought back to the end, at 200,000.
            EXPECT_EQ(spReader->seek(1, eFromEnd), 200'000);
            EXPECT_FALSE(spReader->hasMore());
        });
}

TEST_F(ZipFormatTest, MalformedPackagesGiveAClearError)
{
    // A case replaces or adds one entry of the foreign package, or takes it out if it has no
    // bytes. The reason is a piece of the message that must come.
    struct Case {
        const char* zEntry;
        std::optional<std::string> zBytes;
        const char* zReason;
    };
    constexpr const char* kzRels = "_rels/side1.xml.rels";
    // Names count as equal without regard to case and after decoding, so `side%31.xml` repeats
    // side1.xml, as %31 is the digit 1. Dot segments are refused in each disguise: escaped, or
    // between backslashes. The bytes ED A0 80 would be a surrogate, and C1 81 a letter A in two
    // bytes where one suffices, neither of which is valid UTF-8. Where a message quotes a control
    // character it shows a question mark, as in `absolute?.xml`.
    const Case cases[] = {
        {kzTypes, std::nullopt, "[Content_Types].xml is missing"},
        {kzTypes, "<Types>", "malformed"},
        {kzTypes, "<Other/>", "top element"},
        {kzTypes, "<Types><Default Extension='xml'/></Types>", "no ContentType"},
        {kzTypes, "<Types><Default Extension='x' ContentType='a'/><Default Extension='X' ContentType='b'/></Types>",
         "two"},
        {kzTypes, "<Types><Default Extension='xml' ContentType='a/" + std::string(1023, 't') + "'/></Types>",
         "the content type of xml is longer than 1024 bytes"},
        {kzTypes,
         "<Types><Default Extension='xml' ContentType='a'/><Override PartName='side1.xml' ContentType='b'/></Types>",
         "the override for side1.xml names no part"},
        {"picture.png", "", "picture.png: no content type"},
        {"_rels/.rels", std::nullopt, "_rels/.rels is missing"},
        {kzRels, "", "malformed"},
        {kzRels, relationships("<Relationship Id='a' Type='t'/>"), "no Target"},
        {kzRels, relationships("<Relationship Id='a' Type='t' Target='x' TargetMode='Far'/>"), "target mode"},
        {kzRels, relationships("<Relationship Id='a' Type='t' Target='x'/><Relationship Id='a' Type='t' Target='y'/>"),
         "id a"},
        {"meta.xml", "<coreProperties>", "core properties are malformed"},
        {"SIDE1.xml", "", "duplicate"},
        {"side%31.xml", "", "duplicate"},
        {"_rels/.RELS", "", "duplicate"},
        {"../up.xml", "", "not a valid name"},
        {"a/%2e%2E/up.xml", "", "not a valid name"},
        {"a\\..\\up.xml", "", "not a valid name"},
        {"a%2Fb.xml", "", "not a valid name"},
        {"surrogate\xED\xA0\x80.xml", "", "not a valid name"},
        {"overlong\xC1\x81.xml", "", "not a valid name"},
        {"/absolute\n.xml", "", "absolute?.xml: not a valid name"},
        {"Libraries\\evil.xml", "", "Libraries\\evil.xml: not a valid name"},
        {"C:/evil.xml", "", "C:/evil.xml: not a valid name"},
        {"a//b.xml", "", "a//b.xml: not a valid name"},
        {"a/./b.xml", "", "a/./b.xml: not a valid name"},
        {"a:b/c.xml", "", "a:b/c.xml: not a valid name"},
        {"a/b/..", "", "a/b/..: not a valid name"},
        {"caf\x82.xml", "", "not ASCII, and not marked as UTF-8"},
        {kzTypes, "<Types xmlns='urn:other'><Default Extension='xml' ContentType='a'/></Types>", "namespace urn:other"},
        {kzRels, "<Relationships xmlns='urn:other'/>", "namespace urn:other"},
    };
    for (const auto& [zEntry, zBytes, zReason] : cases) {
        Entries entries = foreignPackage();
        entries.erase(zEntry);
        if (zBytes)
            entries[zEntry] = *zBytes;
        writeZip(zPath, entries);
        // The failure may come on opening or only when something is read, so the whole package is
        // read.
        EXPECT_TRUE(throws<IOException>([&] { readEverything(zPath); }, zReason)) << zEntry;
    }

    // A part that comes before its relationships in the directory takes them as they come, and only once.
    Entries claimedTwice = foreignPackage();
    // The map puts Z before the underscore, so the part comes first in the directory and both
    // relationships entries follow. They differ in case only, and the second finds the part
    // already served.
    claimedTwice["Z.xml"] = "z";
    claimedTwice["_rels/Z.xml.rels"] = claimedTwice["_rels/z.xml.rels"] = relationships("");
    writeZip(zPath, claimedTwice);
    EXPECT_TRUE(throws<IOException>([&] { readEverything(zPath); }, "_rels/z.xml.rels: duplicate"));

    writeZip(zPath, foreignPackage());
    // A map cannot hold one name twice, so the duplicate is made in the bytes. The two names have
    // the same length, and both the local header and the directory are changed, which leaves the
    // repeated name to be found.
    std::string zFile = readFile(zPath);
    replaceAll(zFile, "side2.xml", "side1.xml");
    writeFile(zPath, zFile);
    EXPECT_TRUE(throws<IOException>([&] { openRoot(zPath); }, "duplicate"));
    // A folder and an empty file are refused with a message of their own each.
    EXPECT_TRUE(throws<IOException>([&] { openRoot(directory.path()); }, "not a regular file"));
    writeFile(zPath, "");
    EXPECT_TRUE(throws<IOException>([&] { openRoot(zPath); }, "the ZIP directory cannot be read"));

    // A NUL would end the name for libzip, and for many other readers.
    Entries entries = foreignPackage();
    // An ordinary name of eleven bytes is written first. The replacement also has eleven, counted
    // by hand because its NUL would end the literal, so no length or offset in the file changes.
    entries["hidden_.xml"] = "";
    writeZip(zPath, entries);
    zFile = readFile(zPath);
    replaceAll(zFile, "hidden_.xml", std::string("hidden\0.xml", 11));
    writeFile(zPath, zFile);
    EXPECT_TRUE(throws<IOException>([&] { openRoot(zPath); }, "entry hidden?.xml: not a valid name"));
}

// Together with double quotes, single spaces and no white space between elements, this declaration
// makes up the written form. A document that departs from it is still read, but by the parser.
constexpr const char* kzDeclaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";
constexpr const char* kzDocumentRelationships = "doc/_rels/main%20one.xml.rels";

/// A content types document of `foreignPackage` in the form this library writes, with the items given after its own.
std::string writtenTypes(const std::string& zItems = {})
{
    // The items of `foreignPackage` come first, so each package built with this document still has
    // a type for its xml parts and for the main document.
    return std::string(kzDeclaration) +
           R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
           R"(<Default Extension="XML" ContentType="application/xml"/>)"
           R"(<Override PartName="/DOC/main%20one.xml" ContentType="text/main"/>)" +
           zItems + "</Types>";
}

// This differs from `relationships` in the declaration and the double quotes, which let the
// document be read without the parser.
std::string writtenRelationships(const std::string& zItems)
{
    return std::string(kzDeclaration) +
           R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" + zItems +
           "</Relationships>";
}

/// What a package file tells once it is open: each part's content type, and the relationships of its document as a
/// save writes them with one more; or why it cannot be opened.
std::string outcomeOf(const std::string& zPath)
{
    // The added relationship makes the save write the document anew from what was read of it.
    // Without that it would be copied as it lies, and the outcome would show the input instead of
    // its reading. If the relationships cannot be read, the message of that failure is the
    // outcome.
    try {
        const auto spOpened = openRoot(zPath);
        std::string zOutcome;
        for (const auto& spPart : spOpened->partList(true))
            zOutcome += spPart->name().utf8() + ' ' + spPart->contentType().utf8() + '\n';
        const auto spDocument = spOpened->part(u"/doc/main one.xml");
        spDocument->addRelationship(spDocument, u"urn:probe");
        spOpened->save(zPath + ".saved");
        return zOutcome + readZip(zPath + ".saved").at(kzDocumentRelationships);
    } catch (const IOException& failure) {
        return failure.what();
    }
}

std::string outcomeWith(const std::string& zPath, const std::string& zEntry, const std::string& zDocument)
{
    // All other entries are as in `foreignPackage`, so two outcomes for the same entry differ only
    // by the document.
    Entries entries = foreignPackage();
    entries[zEntry] = zDocument;
    writeZip(zPath, entries);
    return outcomeOf(zPath);
}

// The form that this library writes is read without the XML parser; white space after the top element sends the same
// document through it.
TEST_F(ZipFormatTest, ADocumentInTheWrittenFormReadsAsThroughTheParser)
{
    // Not all of these documents are right: some lack an attribute, repeat an id or name an
    // unknown target mode. The point is that both ways of reading reach the same result or the
    // same message.
    const std::pair<const char*, std::string> cases[] = {
        {kzTypes, writtenTypes()},
        {kzTypes, writtenTypes(R"(<Default Extension="bin" ContentType="a/b"/><Unknown A="1"/>)")},
        {kzTypes, writtenTypes(R"(<Override PartName="/side1.xml" ContentType=""/>)")},
        {kzTypes, writtenTypes(R"(<Override PartName="side1.xml" ContentType="a/b"/>)")},
        {kzTypes, writtenTypes(R"(<Override PartName="/SIDE1.xml" ContentType="a/b"/>)"
                               R"(<Override PartName="/side1.xml" ContentType="a/c"/>)")},
        {kzTypes, writtenTypes(R"(<Override PartName="/side%31.xml" ContentType="a/b"/>)"
                               R"(<Override PartName="/ghost.xml" ContentType="a/b"/>)")},
        {kzTypes, writtenTypes(R"(<Default ContentType="a/b"/>)")},
        {kzTypes, std::string(kzDeclaration) +
                      R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)"},
        {kzDocumentRelationships, writtenRelationships("")},
        {kzDocumentRelationships,
         writtenRelationships(
             R"(<Relationship Id="R1" Type="urn:a" Target="../Side1.xml#top"/>)"
             R"(<Relationship Id="e" Type="urn:c" Target="" TargetMode="External"/>)"
             R"(<Relationship Target="/side2.xml" Type="urn:d" Id="d"/>)"
             R"(<Relationship Id="x" Type="urn:d" Target="http://a.example/?q=1>2" TargetMode="External"/>)")},
        {kzDocumentRelationships, writtenRelationships(R"(<Relationship Id="R1" Type="urn:a" Target="x" Other="y"/>)"
                                                       R"(<Other Id="R1"/>)")},
        {kzDocumentRelationships, writtenRelationships(R"(<Relationship Id="R1" Type="urn:a" Target="x"/>)"
                                                       R"(<Relationship Id="R1" Type="urn:b" Target="y"/>)")},
        {kzDocumentRelationships, writtenRelationships(R"(<Relationship Id="" Type="urn:a" Target="x"/>)")},
        {kzDocumentRelationships, writtenRelationships(R"(<Relationship Id="a" Target="x"/>)")},
        {kzDocumentRelationships, writtenRelationships(R"(<Relationship Id="a" Type="urn:a"/>)")},
        {kzDocumentRelationships,
         writtenRelationships(R"(<Relationship Id="a" Type="t" Target="x" TargetMode="Far"/>)")},
        {kzDocumentRelationships,
         writtenRelationships(R"(<Relationship Id="a" Type="t" Target="x" A="1" B="2" C="3" D="4" E="5"/>)"
                              R"(<Relationship Id="b" Type="t" Target="x" A="1" B="2" C="3" D="4" E="5" F="6"/>)")},
        {kzDocumentRelationships, writtenRelationships(R"(<Relationship Id="a" Type="t" Target="x" xmlns="urn:n"/>)")},
    };
    for (const auto& [zEntry, zDocument] : cases) {
        SCOPED_TRACE(zDocument);
        const std::string zOutcome = outcomeWith(zPath, zEntry, zDocument);
        // The line feed after the top element changes nothing in the meaning and moves no column,
        // so even the messages must be equal.
        EXPECT_EQ(zOutcome, outcomeWith(zPath, zEntry, zDocument + "\n"));
        // A syntax error in a test document would make both outcomes equal for a trivial reason.
        // This check rules that out.
        EXPECT_EQ(zOutcome.find("not well-formed"), zOutcome.npos) << zOutcome;
    }
    // Equal outcomes could still be equal refusals, so one of them is checked to be a package that
    // opened.
    EXPECT_NE(outcomeWith(zPath, kzTypes, writtenTypes()).find("/doc/main one.xml text/main\n"), std::string::npos);
}

TEST_F(ZipFormatTest, ATargetStandsForThePartNameThatItsSegmentsLeadTo)
{
    // The targets are resolved as from `/doc/main one.xml`. Empty and dot segments fall away, `..`
    // takes the segment before it along, and a query or fragment is cut off. An escaped slash
    // becomes a slash, `/a/..` leaves nothing, and an empty target stands for the document itself.
    const std::pair<const char*, const char16_t*> targets[] = {
        {"/side1.xml", u"/side1.xml"},
        {"/doc/./../side1.xml", u"/side1.xml"},
        {"//side1.xml", u"/side1.xml"},
        {"/side1.xml/", u"/side1.xml"},
        {"/.hidden/x", u"/.hidden/x"},
        {"/a/..", u""},
        {"/", u""},
        {"/a%2Fb", u"/a/b"},
        {"/a?b#c", u"/a"},
        {"side1.xml", u"/doc/side1.xml"},
        {"../side1.xml", u"/side1.xml"},
        {"", u"/doc/main one.xml"},
    };
    std::string zItems;
    // The length of the text so far serves as the number in the id. It grows with each item, so
    // the ids start at r0 and never repeat.
    for (const auto& [zTarget, zName] : targets)
        zItems += R"(<Relationship Id="r)" + std::to_string(zItems.size()) + R"(" Type="urn:t" Target=")" + zTarget +
                  R"("/>)";
    Entries entries = foreignPackage();
    entries[kzDocumentRelationships] = writtenRelationships(zItems);
    writeZip(zPath, entries);

    const auto relationships = openRoot(zPath)->part(u"/doc/main one.xml")->relationshipList();
    // The list must be complete before its entries are compared, since the loop pairs the
    // relationships with the targets by position.
    ASSERT_EQ(relationships.size(), std::size(targets));
    for (std::size_t i = 0; i < relationships.size(); ++i)
        EXPECT_EQ(relationships[i]->target(), WideString(targets[i].second)) << targets[i].first;
}

// Each of these goes to the parser, which refuses it or reads it as the written form is read.
TEST_F(ZipFormatTest, AnyOtherFormOfADocumentReadsOrFailsAsTheParserSays)
{
    const std::string zItem = R"(<Relationship Id="R1" Type="urn:a" Target="/side2.xml"/>)";
    const std::string zWritten = writtenRelationships(zItem);
    // This outcome of the written form is what the other spellings are measured against, so it is
    // checked first to be a reading and not a refusal.
    const std::string zOutcome = outcomeWith(zPath, kzDocumentRelationships, zWritten);
    ASSERT_NE(zOutcome.find(R"(<Relationship Id="R1" Type="urn:a" Target="/side2.xml"/>)"), zOutcome.npos);

    // Only the first occurrence is replaced. The old text must be there, for `replace` throws on
    // the position that a failed search gives.
    const auto replaced = [&](std::string_view zOld, std::string_view zNew) {
        std::string zDocument = zWritten;
        return zDocument.replace(zDocument.find(zOld), zOld.size(), zNew);
    };
    // These spellings mean the same to an XML reader: a byte order mark, other quotes and spaces,
    // comments, character references, or a prefix for the namespace. The `<Relationship Id='x'/>`
    // inside CDATA is text and must not become a relationship. Since the outcome holds the
    // document as saved, each one must come out in the same written form.
    const std::string sameAsWritten[] = {
        "\xEF\xBB\xBF" + zWritten,
        replaced(kzDeclaration, ""),
        replaced(R"(encoding="UTF-8")", R"(encoding="utf-8" standalone="yes")"),
        replaced(zItem, R"(<Relationship Id='R1' Type='urn:a' Target='/side2.xml' />)"),
        replaced(zItem, R"(<Relationship Id="R1"  Type="urn:a"
                         Target="/side2.xml"></Relationship>)"),
        replaced(zItem, R"(<Relationship Id="R1" Type="urn:a" Target="/side2.xml">text &amp; <b/></Relationship>)"),
        replaced(zItem, " \n<!-- a comment --><?target data?><![CDATA[<Relationship Id='x'/>]]>" + zItem + "\t"),
        replaced(zItem, R"(<Relationship Id="&#x52;1" Type="urn&#58;a" Target="&#47;side2.xml"/>)"),
        replaced("<Relationships xmlns", R"(<Relationships xmlns:other="urn:other" xmlns)"),
        "<?xml version=\"1.0\"?><r:Relationships xmlns:r=\"http://schemas.openxmlformats.org/package/2006/"
        "relationships\"><r:Relationship Id=\"R1\" Type=\"urn:a\" Target=\"/side2.xml\"/></r:Relationships>",
    };
    for (const std::string& zDocument : sameAsWritten)
        EXPECT_EQ(outcomeWith(zPath, kzDocumentRelationships, zDocument), zOutcome) << zDocument;

    // The messages give columns counted from one: the declaration has 38 characters and `<!DOCTYPE
    // r [` has 13, so column 51 is the bracket. The NUL case gives its length of 7 because the
    // literal would end too early. The last three cases are well-formed XML and are refused for
    // what they say.
    const std::pair<std::string, const char*> refused[] = {
        {replaced(kzDeclaration, std::string(kzDeclaration) + R"(<!DOCTYPE r [<!ENTITY e "R1">]>)"),
         "malformed: DOCTYPE is not allowed at line 1, column 51"},
        {replaced(R"(Id="R1")", R"(Id="&e;")"), "malformed: undefined entity at line 1, column"},
        {replaced(R"(Id="R1")", R"(Id="R1" Id="R2")"), "malformed: duplicate attribute at line 1, column"},
        {replaced(R"(Id="R1")", R"(Id="R<1")"), "malformed: not well-formed (invalid token) at line 1, column"},
        {replaced(R"(Id="R1")", std::string("Id=\"R\0\"", 7)), "malformed: not well-formed (invalid token)"},
        {replaced(R"(Id="R1")", "Id=\"R\xC3\""), "malformed: not well-formed (invalid token)"},
        {replaced(R"(Id="R1")", R"(Id=R1)"), "malformed: not well-formed (invalid token)"},
        {replaced("</Relationships>", "</Relationships><more/>"), "malformed: junk after document element"},
        {replaced("</Relationships>", "</Relationship>"), "malformed: mismatched tag"},
        {replaced("/>", ">"), "malformed: mismatched tag"},
        {zWritten.substr(0, zWritten.size() - 1), "malformed: unclosed token"},
        {zWritten.substr(0, zWritten.find("Target")), "malformed: unclosed token"},
        {zWritten.substr(0, zWritten.find("<Relationship ")), "malformed: no element found"},
        {replaced("<Relationships xmlns=\"http", "<Relationships xmlns=\"other:http"),
         "malformed: the top element is in the namespace other:http"},
        {replaced("<Relationships", "<Relationship"), "malformed: the top element is not Relationships"},
        {replaced(zItem, zItem + zItem), "malformed: two relationships have the id R1"},
    };
    for (const auto& [zDocument, zReason] : refused) {
        const std::string zRefusal = outcomeWith(zPath, kzDocumentRelationships, zDocument);
        EXPECT_NE(zRefusal.find(zReason), zRefusal.npos) << zDocument << "\n" << zRefusal;
    }

    // A damaged byte is told by the first check that it fails: the checksum once the last bytes are read, the parser's
    // on a piece that comes before them, however far the document was read ahead.
    for (const int nItems : {1, 6500}) {
        std::string zItems;
        for (int i = 0; i < nItems; ++i)
            zItems += R"(<Relationship Id="r)" + std::to_string(i) + R"(" Type="urn:a" Target="/side2.xml"/>)";
        const std::string zLong = writtenRelationships(zItems);
        // The declaration and the top tag take 122 characters, and `<Relationship Id="r0"` another
        // 21. The space before Type is thus column 144, and an exclamation mark there is a syntax
        // error. In the short document the checksum is found wrong first.
        const char* zEarlyReason = nItems == 1 ? "CRC error" : "not well-formed (invalid token) at line 1, column 144";
        // Five sixths into the long document is well past its beginning but still before the last
        // bytes, so there too the parser speaks first.
        const std::size_t nLate = nItems == 1 ? zLong.size() - 40 : zLong.find(" Type", zLong.size() * 5 / 6);
        const char* zLateReason = nItems == 1 ? "CRC error" : "not well-formed (invalid token) at line 1, column";
        // Forty bytes before the end lies the last letter of the last `urn:a`. Changing it leaves
        // the XML well-formed, so only the checksum can tell, whatever the length.
        for (const auto& [nAt, zReason] :
             {std::pair(zLong.size() - 40, "CRC error"), std::pair(zLong.find(" Type"), zEarlyReason),
              std::pair(nLate, zLateReason)}) {
            Entries entries = foreignPackage();
            entries[kzDocumentRelationships] = zLong;
            writeZip(zPath, entries);
            std::string zFile = readFile(zPath);
            // The entry is not compressed, so the document can be found word for word in the file
            // and one byte of it changed, while the recorded checksum stays.
            const std::size_t nStored = zFile.find(zLong);
            ASSERT_NE(nStored, zFile.npos);
            zFile[nStored + nAt] = '!';
            writeFile(zPath, zFile);
            const std::string zRefusal = outcomeOf(zPath);
            EXPECT_NE(zRefusal.find(zReason), zRefusal.npos) << nItems << ": " << zRefusal;
        }
    }
}

/// The same document with its declaration in a spelling that only the parser reads, every byte in its place.
std::string forParser(std::string zDocument)
{
    // Only the encoding's case changes, which means nothing in XML and keeps the length, so
    // messages with a column can be compared too. The comparison ends after `UTF-8`, which lets a
    // document cut off later in its declaration be changed as well. One that does not begin this
    // way comes back as it was, and is then simply compared with itself.
    const std::size_t nEncoding = std::string_view(kzDeclaration).find("UTF-8");
    if (zDocument.compare(0, nEncoding + 5, kzDeclaration, nEncoding + 5) == 0)
        zDocument.replace(nEncoding, 5, "utf-8");
    return zDocument;
}

/// All that a package tells: each part's content type and relationships or why they cannot be read, the core
/// properties, the reports, and the documents that a save writes once each part has one more relationship; or why it
/// cannot be opened. Documents copied as they lie are told in the written form's declaration.
std::string everythingToldBy(const std::string& zPath)
{
    // Warnings belong to the reading too, so they are collected from before the package is opened.
    Reports reports;
    std::string zTold;
    // Each source catches its own failure, so one unreadable document adds a line and does not
    // hide what the others tell. The probe is external and needs no part to lead to, and it makes
    // the save write the document anew if it could be read.
    const auto tellRelationships = [&](RelationshipSource& source) {
        try {
            for (const auto& spRelationship : source.relationshipList())
                zTold += "  " + spRelationship->type().utf8() + " -> " + spRelationship->target().utf8() + ' ' +
                         std::to_string(spRelationship->targetMode()) + '\n';
            source.addExternalRelationship(u"urn:probe", u"urn:probe");
        } catch (const IOException& failure) {
            zTold += std::string("  ") + failure.what() + '\n';
        }
    };
    try {
        const auto spOpened = openRoot(zPath);
        tellRelationships(*spOpened);
        for (const auto& spPart : spOpened->partList(true)) {
            zTold += spPart->name().utf8() + ' ' + spPart->contentType().utf8() + '\n';
            tellRelationships(*spPart);
        }
        if (const RootProperties* pProperties = spOpened->properties(false))
            for (const auto& [zName, zValue] : pProperties->values())
                zTold += zName.utf8() + '=' + zValue.utf8() + '\n';
        spOpened->save(zPath + ".saved");
        // Only relationships and content types are told from the saved file, as these are the
        // documents whose reading is compared.
        for (const auto& [zName, zBytes] : readZip(zPath + ".saved"))
            if (zName.ends_with(".rels") || zName == kzTypes)
                zTold += zName + ":\n" + zBytes + '\n';
    } catch (const IOException& failure) {
        zTold += failure.what();
    }
    for (const Reports::Report& report : reports.all())
        zTold += report.zText + '\n';
    // A document that could not be read is copied as it lies, and so keeps the spelling made for
    // the parser. Putting the written declaration in its place leaves only differences that
    // matter. The search need not step on, because the replacement does not contain the text
    // sought.
    const std::string zWritten(kzDeclaration, std::string_view(kzDeclaration).find("UTF-8") + 5);
    const std::string zForParser = forParser(zWritten);
    for (std::size_t nAt = 0; (nAt = zTold.find(zForParser, nAt)) != zTold.npos;)
        zTold.replace(nAt, zForParser.size(), zWritten);
    return zTold;
}

/// A package of one part for each document, which holds its relationships.
Entries packageOfRelationships(const std::vector<std::string>& documents, std::string (*spell)(std::string))
{
    // Part number i is `p0.xml`, `p1.xml` and so on, and its relationships are the document with
    // the same index. The parts get their type from the xml extension in `writtenTypes`. With
    // `spell` the same package can be built in either spelling.
    Entries entries = {{kzTypes, writtenTypes()}, {"_rels/.rels", writtenRelationships("")}};
    for (std::size_t i = 0; i < documents.size(); ++i) {
        entries["p" + std::to_string(i) + ".xml"] = "x";
        entries["_rels/p" + std::to_string(i) + ".xml.rels"] = spell(documents[i]);
    }
    return entries;
}

/// Each document reads the same in the written form as through the parser, alone or as the package's content types.
void expectParsersReading(const std::string& zPath, const std::vector<std::string>& documents, bool bAsTypes = false)
{
    // A package has only one content types document, so each of these needs two packages of its
    // own. Relationships documents can share a package, one per part, and hundreds of them are
    // compared with two files.
    if (bAsTypes) {
        for (const std::string& zDocument : documents) {
            Entries entries = foreignPackage();
            entries[kzTypes] = zDocument;
            writeZip(zPath, entries);
            const std::string zWritten = everythingToldBy(zPath);
            entries[kzTypes] = forParser(zDocument);
            writeZip(zPath, entries);
            EXPECT_EQ(zWritten, everythingToldBy(zPath)) << zDocument;
        }
        return;
    }
    writeZip(zPath, packageOfRelationships(documents, [](std::string zDocument) { return zDocument; }));
    const std::string zWritten = everythingToldBy(zPath);
    // If the package did not open at all, both readings would give the same message and prove
    // nothing. The first part must therefore show up with its type.
    EXPECT_NE(zWritten.find("/p0.xml application/xml\n"), zWritten.npos) << zWritten;
    writeZip(zPath, packageOfRelationships(documents, &forParser));
    EXPECT_EQ(zWritten, everythingToldBy(zPath));
}

// Values of each length up to two steps of the eight-byte check, with one byte of each kind at each place.
TEST_F(ZipFormatTest, EachByteOfAValueReadsAsTheParserReadsItWhereverItStands)
{
    // The list has quotes and markup, bytes on both sides of the printable ASCII range, a NUL,
    // bytes that are not UTF-8 by themselves, and a letter of two bytes. The NUL needs its length
    // given.
    const std::string special[] = {"\"",   "<",  "&",       ">", "\x7F", "\x80",    "\xFF",
                                   "\x1F", "\t", {"\0", 1}, " ", "~",    "\xC3\xA9"};
    for (const std::string& zSpecial : special) {
        SCOPED_TRACE(zSpecial);
        std::vector<std::string> documents;
        // Lengths 1 to 17 with the byte at each place make 153 documents for each kind. Seventeen
        // is two steps of eight and one more, so the byte falls into a first step, a second one
        // and the rest after them. Different letters before and after it would show a value that
        // was shifted or cut.
        for (std::size_t nLength = 1; nLength <= 17; ++nLength)
            for (std::size_t nAt = 0; nAt < nLength; ++nAt) {
                const std::string zValue = std::string(nAt, 'v') + zSpecial + std::string(nLength - nAt - 1, 'w');
                // The same value stands as target and as id. An external target is used, so the
                // value is not also judged as a part name.
                documents.push_back(writtenRelationships(R"(<Relationship Type="t" Target=")" + zValue +
                                                         R"(" TargetMode="External" Id=")" + zValue + R"("/>)"));
            }
        expectParsersReading(zPath, documents);
    }
}

TEST_F(ZipFormatTest, HostileDocumentsReadAsTheParserReadsThem)
{
    const std::string zItem = R"(<Relationship Id="R1" Type="urn:a" Target="/side2.xml"/>)";
    const std::string zWritten = writtenRelationships(zItem);
    // Without a third argument the written document is changed. If the old text is missing, the
    // failure is recorded and the document returned unchanged, so that a mistyped case is noticed
    // and does not pass as a test of something else.
    const auto replaced = [&](std::string_view zOld, std::string_view zNew, std::string zDocument = {}) {
        if (zDocument.empty())
            zDocument = zWritten;
        const std::size_t nAt = zDocument.find(zOld);
        EXPECT_NE(nAt, zDocument.npos) << zOld;
        return nAt == zDocument.npos ? zDocument : zDocument.replace(nAt, zOld.size(), zNew);
    };
    const auto item = [&](std::string_view zAttributes) {
        return writtenRelationships("<Relationship " + std::string(zAttributes) + "/>");
    };
    // Each byte is paired with a zero byte behind or before it, which is UTF-16 for ASCII text
    // only. The mark at the front tells the byte order.
    const auto utf16 = [](std::string_view zText, bool bBigEndian) {
        std::string zWide = bBigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char c : zText)
            zWide += bBigEndian ? std::string{'\0', c} : std::string{c, '\0'};
        return zWide;
    };
    const std::string zNamespace = "http://schemas.openxmlformats.org/package/2006/relationships";
    // The list does not say which documents are right. It only matters that the written form's
    // reader accepts nothing that the parser refuses, gives up nothing that the parser accepts,
    // and gets the same values. The values of 300,000 bytes are longer than the 256 KiB pieces in
    // which another test below expects entries to be read.
    std::vector<std::string> documents = {
        // References of every kind, and markup in every place.
        item(R"(Id="&amp;&lt;&gt;&quot;&apos;" Type="urn:a" Target="/&#x41;&#65;")"),
        item(R"(Id="a&#0;" Type="t" Target="x")"),
        item(R"(Id="a&#xD800;" Type="t" Target="x")"),
        item(R"(Id="a&#x110000;" Type="t" Target="x")"),
        item(R"(Id="a&#x1F;" Type="t" Target="x")"),
        item(R"(Id="a&#9;&#10;&#13;" Type="t" Target="x")"),
        item(R"(Id="a&nbsp;" Type="t" Target="x")"),
        item(R"(Id="a&amp" Type="t" Target="x")"),
        item(R"(Id="a&" Type="t" Target="x")"),
        replaced(zItem, "<![CDATA[" + zItem + "]]>"),
        replaced(zItem, "<![CDATA[]]>" + zItem),
        replaced("/>", "><![CDATA[x]]></Relationship>"),
        replaced("?>", "?><!-- c -->"),
        replaced("?>", "?><?pi data?>"),
        replaced(zItem, "<!-- c -->" + zItem + "<?pi?>"),
        replaced("</Relationships>", "</Relationships><!-- c -->"),
        replaced("</Relationships>", "</Relationships><?pi?>"),
        replaced("/>", "><!-- c --><?pi?></Relationship>"),
        replaced("/>", "><!-- c --></Relationship>"),
        replaced("<?xml", "<!-- c --><?xml"),
        replaced("<?xml", "<?pi?><?xml"),
        replaced("<?xml", " <?xml"),
        // Entities may never be declared, let alone expanded.
        replaced("?>", R"(?><!DOCTYPE Relationships [<!ENTITY e "R1"><!ENTITY f "&e;&e;&e;&e;">]>)" +
                           replaced(R"(Id="R1")", R"(Id="&f;")").substr(std::strlen(kzDeclaration))),
        replaced("?>", R"(?><!DOCTYPE Relationships SYSTEM "file:///etc/passwd">)"),
        replaced("?>", R"(?><!DOCTYPE Relationships [<!ATTLIST Relationship TargetMode CDATA "External">]>)"),
        // Other encodings and declarations.
        "\xEF\xBB\xBF" + zWritten,
        "\xEF\xBB\xBF\xEF\xBB\xBF" + zWritten,
        utf16(replaced("UTF-8", "UTF-16"), false),
        utf16(replaced("UTF-8", "UTF-16"), true),
        utf16(replaced("UTF-8", "UTF-8"), false),
        replaced("UTF-8", "ISO-8859-1", replaced("R1", "R\xE9")),
        replaced("UTF-8", "US-ASCII"),
        replaced("UTF-8", "EBCDIC"),
        replaced(R"(version="1.0")", R"(version="1.1")"),
        replaced(R"(version="1.0" encoding="UTF-8")", R"(version='1.0' encoding='UTF-8')"),
        replaced(R"(version="1.0" encoding="UTF-8")", R"(version="1.0"  encoding="UTF-8" standalone="no")"),
        replaced(kzDeclaration, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"),
        replaced(kzDeclaration, kzDeclaration + std::string(kzDeclaration)),
        // Attributes in every arrangement.
        item(R"(Target="/side2.xml" Type="urn:a" Id="R1")"),
        item(R"(Id='R1' Type='urn:a' Target='/side2.xml')"),
        item(R"(Id='R"1' Type="urn:'a" Target='/side2.xml')"),
        item(R"(Id="R1" Type="urn:a" Target="/side2.xml" Id="R1")"),
        item(R"(Id="R1" Type="urn:a" Target="/side2.xml" Target="/side1.xml")"),
        item(R"(Id="R1" Type="urn:a")"),
        item(R"(Type="urn:a" Target="/side2.xml")"),
        item(R"(Id="R1" Target="/side2.xml")"),
        item(R"(Id="R1" Type="urn:a" Target="/side2.xml" Unknown="1" More="2")"),
        item(R"(Id="R1" Type="urn:a" Target="/side2.xml" id="R2" target="/side1.xml")"),
        item(R"(Id="R1" Type="urn:a" Target="/side2.xml" TargetMode="internal")"),
        item(R"(Id="R1" Type="urn:a" Target="/side2.xml" TargetMode="Internal")"),
        item(R"(Id="R1" Type="urn:a" Target="/side2.xml" TargetMode="")"),
        item(R"(Id="R1" Type="urn:a" Target="/side2.xml" r:Id="R2" xmlns:r="urn:r")"),
        item(R"(Id="R1" Type="urn:a" Target="/side2.xml" xml:lang="en")"),
        item(R"(Id="R1" Type="urn:a" Target="/side2.xml" xmlns="urn:other")"),
        item(R"(Id="R1" Type="urn:a" Target="/side2.xml" A="1" B="2" C="3" D="4" E="5" F="6" G="7")"),
        item(R"(Id ="R1" Type= "urn:a" Target = "/side2.xml")"),
        item("Id=\"R1\"\tType=\"urn:a\"\nTarget=\"/side2.xml\"\r\n"),
        item("Id=\"R\t1\" Type=\"urn:a\nb\" Target=\"/side2.xml\r\n\""),
        item(R"(Id="R1" Type="urn:a" Target="/side2.xml"  )"),
        item(R"(Id="R1"Type="urn:a" Target="/side2.xml")"),
        item(R"(Id="R1" Type="urn:a" Target="/side2.xml)"),
        item(R"(Id="R1" Type="urn:a" Target=/side2.xml)"),
        item(R"(Id="R1" Type="urn:a" Target)"),
        // Names, namespaces and nesting.
        replaced(zItem, "<r:Relationship Id=\"R1\" Type=\"urn:a\" Target=\"/side2.xml\"/>"),
        "<?xml version=\"1.0\"?><r:Relationships xmlns:r=\"" + zNamespace +
            "\"><r:Relationship Id=\"R1\" Type=\"urn:a\" Target=\"/side2.xml\"/></r:Relationships>",
        replaced(kzDeclaration + std::string("<Relationships xmlns=\"") + zNamespace + "\">",
                 kzDeclaration + std::string("<r:Relationships xmlns:r=\"") + zNamespace + "\">",
                 replaced("</Relationships>", "</r:Relationships>")),
        replaced(" xmlns=\"" + zNamespace + "\"", ""),
        replaced(" xmlns=\"" + zNamespace + "\"", " xmlns=\"" + zNamespace + "/\""),
        replaced(" xmlns=\"" + zNamespace + "\"",
                 " xmlns=\"HTTP://schemas.openxmlformats.org/package/2006/relationships\""),
        replaced(" xmlns=\"" + zNamespace + "\"", " xmlns=\"\""),
        replaced(" xmlns=\"" + zNamespace + "\"", " xmlns='" + zNamespace + "'"),
        replaced(" xmlns=\"" + zNamespace + "\"", " xmlns=\"" + zNamespace + "\" xmlns:x=\"urn:x\""),
        replaced(" xmlns=\"" + zNamespace + "\"", " a=\"b\" xmlns=\"" + zNamespace + "\""),
        replaced("<Relationships xmlns", "<Relationships  xmlns"),
        replaced("\">", "\" >"),
        replaced("<Relationship ", "<relationship "),
        replaced("<Relationship ", "<RelationshipX "),
        replaced("<Relationship ", "<xmlRelationship "),
        replaced("<Relationships ", "<relationships "),
        replaced("</Relationships>", "</relationships>"),
        replaced("</Relationships>", "</Relationships >"),
        replaced("</Relationships>", "</Relationships>\n"),
        replaced("</Relationships>", "</Relationships>x"),
        replaced("</Relationships>", "</Relationships></Relationships>"),
        replaced("/>", "></Relationship>"),
        replaced("/>", "> </Relationship>"),
        replaced("/>", ">text</Relationship>"),
        replaced("/>", "><Relationship Id=\"R2\" Type=\"urn:b\" Target=\"/side1.xml\"/></Relationship>"),
        replaced(zItem, "<Unknown>" + zItem + "</Unknown>"),
        replaced(zItem, "<Unknown><Deeper/></Unknown>" + zItem),
        replaced(zItem, zItem + "text"),
        replaced(zItem, "\n" + zItem),
        replaced(zItem, zItem + "&amp;"),
        replaced(zItem, zItem + "<"),
        replaced(zItem, zItem + "]]>"),
        replaced("/>", " />"),
        replaced("/>", "/ >"),
        replaced("/>", "//>"),
        // Bytes that no document may hold, and values that only look odd.
        replaced("R1", std::string("R\0"
                                   "1",
                                   3)),
        replaced("<Relationship ", std::string("<Relation\0ship ", 15)),
        replaced("Type=", std::string("Ty\xC3\xA9pe=")),
        replaced("Type=", std::string("Ty\xC0\xAFpe=")),
        replaced("Type=", std::string("Ty\xED\xA0\x80pe=")),
        replaced("R1", "R\xC0\xAF"),
        replaced("R1", "R\xED\xA0\x80"),
        replaced("R1", "R\xF4\x90\x80\x80"),
        replaced("R1", "R\xEF\xBF\xBE"),
        replaced("R1", "R\xC3\xA9"),
        replaced("R1", "R>1"),
        replaced("R1", "R<1"),
        replaced("R1", std::string(300'000, 'i')),
        replaced("urn:a", std::string(300'000, 't')),
        replaced("/side2.xml", "/" + std::string(300'000, 'x')),
        writtenRelationships(zItem + zItem),
        writtenRelationships(zItem + replaced("R1", "r1", zItem)),
        writtenRelationships(zItem + replaced("R1", "R1 ", zItem)),
        // Targets of every form.
        item(R"(Id="a" Type="t" Target="/side%32.xml")"),
        item(R"(Id="a" Type="t" Target="/side%2.xml")"),
        item(R"(Id="a" Type="t" Target="/side%C3%A9.xml")"),
        item(R"(Id="a" Type="t" Target="/side%C0%AF.xml")"),
        item(R"(Id="a" Type="t" Target="/sid%C3%A9e%00.xml")"),
        item("Id=\"a\" Type=\"t\" Target=\"/sid\xC3\xA9.xml\""),
        item(R"(Id="a" Type="t" Target="../side1.xml")"),
        item(R"(Id="a" Type="t" Target="../../../side1.xml")"),
        item(R"(Id="a" Type="t" Target="//host/x")"),
        item(R"(Id="a" Type="t" Target="/./x")"),
        item(R"(Id="a" Type="t" Target="/a/../b")"),
        item(R"(Id="a" Type="t" Target="/a/..")"),
        item(R"(Id="a" Type="t" Target="/a/.")"),
        item(R"(Id="a" Type="t" Target="/a/.b")"),
        item(R"(Id="a" Type="t" Target="/a\..\b")"),
        item(R"(Id="a" Type="t" Target="/a/%2E%2E/b")"),
        item(R"(Id="a" Type="t" Target="/a?x/../b")"),
        item(R"(Id="a" Type="t" Target="/a#/../b")"),
        item(R"(Id="a" Type="t" Target="/")"),
        item(R"(Id="a" Type="t" Target="//")"),
        item(R"(Id="a" Type="t" Target="/a/")"),
        item(R"(Id="a" Type="t" Target="http://host/x")"),
        item(R"(Id="a" Type="t" Target="C:/x")"),
        item(R"(Id="a" Type="t" Target=" /side1.xml")"),
    };
    // All documents go into one package, each as the relationships of its own part. A refused
    // document is told on its own line and does not keep the others from being read.
    expectParsersReading(zPath, documents);

    // The package's own relationships, and its core properties, which the written form of each has.
    for (const std::string& zDocument :
         {writtenRelationships(R"(<Relationship Id="c" Target="/meta.xml" Type="http://schemas.openxmlformats.org/)"
                               R"(package/2006/relationships/metadata/core-properties"/>)"),
          writtenRelationships(R"(<Relationship Id="c" Target="/meta.xml" Type="http://schemas.openxmlformats.org/)"
                               R"(package/2006/relationships/metadata/core-properties"/>)"
                               R"(<Relationship Id="c" Target="/meta.xml" Type="urn:x"/>)")}) {
        // Five forms of the properties meet two forms of the package's relationships, the second
        // of which uses the id c twice. Titles that are empty, repeated or have attributes show
        // whether both ways agree on which value counts.
        for (const std::string& zProperties :
             {std::string(kzDeclaration) + "<coreProperties/>",
              std::string(kzDeclaration) + "<coreProperties><title/><creator a=\"b\"/></coreProperties>",
              std::string(kzDeclaration) + "<coreProperties><title>A</title></coreProperties>",
              std::string(kzDeclaration) + "<coreProperties><title a=\"b\"/><title>B</title></coreProperties>",
              std::string(kzDeclaration) + "<coreProperties xmlns=\"urn:x\"><title/></coreProperties>"}) {
            Entries entries = foreignPackage();
            entries["_rels/.rels"] = zDocument;
            entries["meta.xml"] = zProperties;
            writeZip(zPath, entries);
            const std::string zWritten = everythingToldBy(zPath);
            // Both documents change their spelling together, so the first reading is without the
            // parser where the form allows it, and the second is through it.
            entries["_rels/.rels"] = forParser(zDocument);
            entries["meta.xml"] = forParser(zProperties);
            writeZip(zPath, entries);
            EXPECT_EQ(zWritten, everythingToldBy(zPath)) << zDocument << '\n' << zProperties;
        }
    }
}

TEST_F(ZipFormatTest, EveryCutOfADocumentReadsAsTheParserReadsIt)
{
    // A document can end inside a name, a value, a tag or the declaration. Each length from
    // nothing up to the whole document is tried, and the reader of the written form must not take
    // a part of it for the whole.
    const std::string zRelationships =
        writtenRelationships(R"(<Relationship Id="R1" Type="urn:a" Target="/side2.xml"/>)"
                             R"(<Relationship Id="e" Type="urn:c" Target="" TargetMode="External"/>)");
    std::vector<std::string> cuts;
    for (std::size_t nSize = 0; nSize <= zRelationships.size(); ++nSize)
        cuts.push_back(zRelationships.substr(0, nSize));
    expectParsersReading(zPath, cuts);

    const std::string zTypes = writtenTypes(R"(<Default Extension="bin" ContentType="a/b"/>)");
    cuts.clear();
    // Each cut of the content types costs two packages, so the size grows by seven while more than
    // seven bytes are left, and by one after that. The last bytes are thus cut one by one, and the
    // whole document is the last case.
    for (std::size_t nSize = 0; nSize <= zTypes.size(); nSize += nSize + 7 < zTypes.size() ? 7 : 1)
        cuts.push_back(zTypes.substr(0, nSize));
    expectParsersReading(zPath, cuts, true);
}

TEST_F(ZipFormatTest, ContentTypesInEveryFormReadAsTheParserReadsThem)
{
    // Besides odd forms, these have entries that clash with those `writtenTypes` always puts
    // first: the extension xml again with the same type or another, and the main document again in
    // another case or escape. Both readers must agree on which of them are duplicates and what the
    // message says.
    std::vector<std::string> documents = {
        writtenTypes(R"(<Default Extension="xml" ContentType="application/xml"/>)"),
        writtenTypes(R"(<Default Extension="xml" ContentType="text/other"/>)"),
        writtenTypes(R"(<Default Extension="Xml" ContentType="application/xml"/>)"),
        writtenTypes(R"(<Default Extension="bin" ContentType="a/b"/><Default Extension="BIN" ContentType="a/c"/>)"),
        writtenTypes(R"(<Override PartName="/doc/main%20one.xml" ContentType="text/main"/>)"),
        writtenTypes(R"(<Override PartName="/doc/main%20one.xml" ContentType="text/other"/>)"),
        writtenTypes(R"(<Override PartName="/doc/main one.xml" ContentType="text/other"/>)"),
        writtenTypes(R"(<Override PartName="/doc/main%20one.xml" ContentType="text/main"/>)"
                     R"(<Override PartName="/doc/main%20one.xml" ContentType="text/main"/>)"),
        writtenTypes(R"(<Override PartName="/side1.xml" ContentType="a/b"/>)"
                     R"(<Override PartName="/Side1.XML" ContentType="a/b"/>)"),
        writtenTypes(R"(<Override PartName="/side%31.xml" ContentType="a/b"/>)"),
        writtenTypes(R"(<Override PartName="/side%C3%A9.xml" ContentType="a/b"/>)"),
        writtenTypes(R"(<Override PartName="/side1.xml?x" ContentType="a/b"/>)"),
        writtenTypes(R"(<Override PartName="//side1.xml" ContentType="a/b"/>)"),
        writtenTypes(R"(<Override PartName="/side1.xml" ContentType=")" + std::string(300, 'c') + R"("/>)"),
        writtenTypes(R"(<Override PartName="/side1.xml" ContentType=")" + std::string(100'000, 'c') + R"("/>)"),
        writtenTypes(R"(<Override PartName="/side1.xml"/>)"),
        writtenTypes(R"(<Override ContentType="a/b"/>)"),
        writtenTypes(R"(<Default Extension="" ContentType="a/b"/>)"),
        writtenTypes(R"(<Default Extension="bin" ContentType="a/b" Extension="xml"/>)"),
        writtenTypes(R"(<Default Extension="bin" ContentType="a&amp;b"/>)"),
        writtenTypes(R"(<Default Extension="b&#x69;n" ContentType="a/b"/>)"),
        writtenTypes(R"(<Default Extension='bin' ContentType='a/b'/>)"),
        writtenTypes(R"(<Default Extension="bin" ContentType="a/b"></Default>)"),
        writtenTypes(R"(<default Extension="bin" ContentType="a/b"/>)"),
        writtenTypes(R"(<t:Default Extension="bin" ContentType="a/b"/>)"),
        writtenTypes("<Default Extension=\"bin\" ContentType=\"a/b\xC3\xA9\"/>"),
        writtenTypes("<Default Extension=\"bin\" ContentType=\"a/b\x7F\"/>"),
        writtenTypes("<Default Extension=\"bin\" ContentType=\"a/b\t\"/>"),
        writtenTypes(R"(<!-- c --><Default Extension="bin" ContentType="a/b"/>)"),
        std::string(kzDeclaration) + R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)",
        std::string(kzDeclaration) + R"(<Types xmlns="urn:other"/>)",
        std::string(kzDeclaration) + R"(<Types/>)",
        std::string(kzDeclaration) + R"(<Types></Types>)",
        std::string(kzDeclaration) + R"(<TypesX xmlns="urn:other"/>)",
    };
    // The last argument makes each of these the content types of a foreign package and not the
    // relationships of a part.
    expectParsersReading(zPath, documents, true);
}

// A name in printable ASCII is judged in one pass; with one letter percent-encoded, the same name is judged in the
// general way, and the package must tell the same.
TEST_F(ZipFormatTest, AnEntryNameWithAnyByteChangedIsJudgedAsInTheGeneralWay)
{
    // The package has only the entry in question beside its two documents, so the answer is the
    // part's name and type, or the message that refuses the name.
    const auto toldWith = [&](const std::string& zName) {
        writeZip(zPath, {{kzTypes, writtenTypes()}, {"_rels/.rels", writtenRelationships("")}, {zName, "x"}});
        std::string zTold;
        try {
            for (const auto& spPart : openRoot(zPath)->partList(true))
                zTold += spPart->name().utf8() + ' ' + spPart->contentType().utf8() + '\n';
        } catch (const IOException& failure) {
            zTold = failure.what();
        }
        return zTold;
    };
    // With the last name this makes 1024 segments. Changing the dot of `q.xml` into a slash makes
    // 1025, one too many, and both ways of judging must notice it.
    std::string zDeep;
    for (int i = 0; i < 1023; ++i)
        zDeep += "a/";
    // The places leave out the letter q, at 2 in the first name and at 7 in the second, because
    // that is the letter which is escaped below and must still be there.
    const std::pair<std::string, std::vector<std::size_t>> names[] = {
        {"d/q/e.xml", {0, 1, 3, 4, 5, 6, 7, 8}},
        {"a./.b/cq:d/e.xml", {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15}},
        {zDeep + "q.xml", {zDeep.size() + 1}},
    };
    const std::string changes[] = {"/", ":",  ".", " ", "~",  "?",       "#",   "A",
                                   "*", "\"", "<", "_", "\\", {"\0", 1}, "\x80"};
    for (const auto& [zName, places] : names) {
        // The unchanged name has to be accepted, or the comparisons would only be between
        // refusals.
        EXPECT_NE(toldWith(zName).find('/' + zName + " application/xml\n"), std::string::npos);
        for (const std::size_t nAt : places)
            for (const std::string& zChange : changes) {
                std::string zChanged = zName;
                zChanged.replace(nAt, 1, zChange);
                std::string zEncoded = zChanged;
                // %71 is the letter q, so the name means the same but is no longer plain ASCII
                // without escapes, and takes the general way.
                zEncoded.replace(zEncoded.find('q'), 1, "%71");
                std::string zTold = toldWith(zEncoded);
                // A message may quote the name as the entry spells it. With the escape turned back
                // into its letter, the two answers can be compared.
                for (std::size_t nCode; (nCode = zTold.find("%71")) != zTold.npos;)
                    zTold.replace(nCode, 3, "q");
                EXPECT_EQ(toldWith(zChanged), zTold) << zChanged;
            }
    }
}

// Those of a missing part stay for it to find again; no part can have those of relationships or of the content types.
TEST_F(ZipFormatTest, RelationshipsOfNoPartAreReportedAndKeptOnlyWhereAPartCouldHaveThem)
{
    // The flag says whether a save keeps the entry. The name doc is only a folder in the package,
    // but a part could be called so. The last two would be the relationships of a relationships
    // entry and of the content types.
    const std::pair<std::string, bool> orphans[] = {{"_rels/ghost.xml.rels", true},
                                                    {"_rels/doc.rels", true},
                                                    {"_rels/_rels/.rels.rels", false},
                                                    {"_rels/[Content_Types].xml.rels", false}};
    Entries entries = foreignPackage();
    const std::string zRelationships = relationships("<Relationship Id='g' Type='urn:g' Target='/side1.xml'/>");
    for (const auto& [zOrphan, bKept] : orphans)
        entries[zOrphan] = zRelationships;
    writeZip(zPath, entries);

    // The reports must be listening before the package is opened, as the opening is what warns.
    Reports reports;
    spRoot = openRoot(zPath);
    const std::size_t nParts = spRoot->partList(true).size();
    // The second round starts from a file that the library saved, so an entry that is kept must be
    // found and kept once more. The number of parts stays the same, for relationships without a
    // part must not bring one into being.
    for (int nSave = 0; nSave < 2; ++nSave) {
        for (const auto& [zOrphan, bKept] : orphans)
            EXPECT_TRUE(reports.has(Reports::eWarning, zOrphan + " belong to no part of the package and are " +
                                                           (bKept ? "saved as they lie" : "left out")));
        reopen();
        EXPECT_EQ(spRoot->partList(true).size(), nParts);
        const Entries saved = readZip(zPath);
        for (const auto& [zOrphan, bKept] : orphans) {
            EXPECT_EQ(saved.contains(zOrphan), bKept) << zOrphan;
            if (bKept) {
                // The entry uses single quotes, so equal bytes show that it was copied and not
                // written anew.
                EXPECT_EQ(saved.at(zOrphan), zRelationships);
            }
        }
    }
}

TEST_F(ZipFormatTest, RelationshipsThatCannotBeReadAreSavedAsTheyLie)
{
    constexpr const char* kzDamaged = "doc/_rels/main%20one.xml.rels";
    // The first document breaks off, the second has an unknown target mode and the third uses an
    // id twice. They fail at different stages of the reading and must be treated alike.
    for (const std::string& zDocument :
         {std::string("<Relationships"), relationships("<Relationship Id='a' Type='t' Target='x' TargetMode='Far'/>"),
          relationships("<Relationship Id='a' Type='t' Target='x'/><Relationship Id='a' Type='t' Target='y'/>")}) {
        Entries entries = foreignPackage();
        entries[kzDamaged] = zDocument;
        writeZip(zPath, entries);
        spRoot = openRoot(zPath);
        EXPECT_THROW(spRoot->part(u"/doc/main one.xml")->relationshipList(), IOException);
        // Another part is changed so that the save has real work to do. The damaged document must
        // neither stop it nor be dropped.
        writePart(spRoot->part(u"/side1.xml"), "changed");
        reopen();

        EXPECT_EQ(readZip(zPath).at(kzDamaged), zDocument);
        EXPECT_EQ(readPart(spRoot->part(u"/side1.xml")), "changed");
        // The failure also stays after the save, and still names the entry.
        EXPECT_TRUE(throws<IOException>([&] { spRoot->part(u"/doc/main one.xml")->relationshipList(); }, kzDamaged));
    }
}

TEST_F(ZipFormatTest, DamagedRelationshipsFailAloneWhereNoPartCanBeProtected)
{
    // Only where the package declares password parts, or has one beside the part, can the relationships make a part
    // protected, and must be read.
    constexpr const char* kzRels = "_rels/side1.xml.rels";
    // The four cases are no password part at all, a declared extension for them, one beside the
    // part, and one beside another part.
    enum { eNone, eDeclared, eBeside, eBesideAnother };
    for (const int ePassword : {eNone, eDeclared, eBeside, eBesideAnother}) {
        SCOPED_TRACE(ePassword);
        Entries entries = foreignPackage();
        entries[kzRels] = "<Relationships";
        if (ePassword == eDeclared)
            replaceAll(
                entries[kzTypes], "</t:Types>",
                "<t:Default Extension='pwd' ContentType='application/vnd.vltx-package.password+xml'/></t:Types>");
        // The type given here is plain text, so it is the name of the entry, side1.xml with .pwd
        // after it, that counts and not its content type. The same entry beside side2.xml must not
        // disturb side1.xml.
        if (ePassword == eBeside || ePassword == eBesideAnother) {
            const std::string zPassword = ePassword == eBeside ? "side1.xml.pwd" : "side2.xml.pwd";
            entries[zPassword] = "not a password part";
            replaceAll(entries[kzTypes], "</t:Types>",
                       "<t:Override PartName='/" + zPassword + "' ContentType='text/plain'/></t:Types>");
        }
        writeZip(zPath, entries);

        spRoot = openRoot(zPath);
        const auto spPart = spRoot->part(u"/side1.xml");
        // In the first two of these cases the content is withheld, since without the relationships
        // nobody can tell whether it is protected. In the others it is read as usual.
        if (ePassword == eDeclared || ePassword == eBeside)
            EXPECT_TRUE(throws<IOException>([&] { spPart->dataSource(); }, kzRels));
        else
            EXPECT_EQ(readPart(spPart), "1");
        // Asking for the relationships themselves fails in all four cases.
        EXPECT_TRUE(throws<IOException>([&] { spPart->relationshipList(); }, kzRels));

        // A save needs no answer to that question. It copies both entries as they lie.
        spRoot->save(directory / "copy");
        Entries copy = readZip(directory / "copy");
        EXPECT_EQ(copy.at(kzRels), "<Relationships");
        EXPECT_EQ(copy.at("side1.xml"), "1");
    }
}

TEST_F(ZipFormatTest, ALocalHeaderThatDisagreesWithTheDirectoryIsRefusedByName)
{
    // A case overwrites bytes at `nField`, counted from the start of the entry's local header or
    // of its record in the directory.
    struct Case {
        bool bInDirectory;
        std::size_t nField;
        std::string zValue;
        const char* zReason;
    };
    // The names begin at 46 and 30, and 4 more is the digit in side1.xml. In the local header 8 is
    // the method, 14 the checksum and 22 the size. In the directory 42 is the offset of the local
    // header and 20 the stored size, which becomes 65,535 and reaches beyond this small file.
    const Case cases[] = {
        {true, 46 + 4, "0", "entry side0.xml: its local header gives the name side1.xml"},
        {false, 30 + 4, "0", "entry side1.xml: its local header gives the name side0.xml"},
        {false, 8, std::string("\x08\x00", 2), "entry side1.xml: its local header gives another compression method"},
        {false, 14, "\xff", "entry side1.xml: its local header gives another size or checksum"},
        {false, 22, "\x07", "entry side1.xml: its local header gives another size or checksum"},
        {true, 42, "\x01", "entry side1.xml: its local header is missing"},
        {true, 20, "\xff\xff", "entry side1.xml: its bytes run into the directory or past the end of the file"},
    };
    writeZip(zPath, foreignPackage());
    const std::string zFile = readFile(zPath);
    for (const auto& [bInDirectory, nField, zValue, zReason] : cases) {
        // The damage goes into a fresh copy, and the header is looked for in the sound file, since
        // the first two cases change the name it is found by.
        std::string zDamaged = zFile;
        zDamaged.replace(headerOf(zFile, "side1.xml", bInDirectory) + nField, zValue.size(), zValue);
        writeFile(zPath, zDamaged);
        EXPECT_TRUE(throws<IOException>([&] { openRoot(zPath); }, zReason)) << zReason;
    }
}

TEST_F(ZipFormatTest, AnEntryDescribedLaterMayLeaveFieldsOfItsLocalHeaderToTheDirectory)
{
    // A writer that streams does not know checksum and sizes when it writes the local header. It
    // sets flag 8, may leave zeros there, and gives the numbers after the data.
    const std::string zBytes = "described after its bytes";
    const std::string zStored = deflated(zBytes);
    const std::uint32_t nChecksum = checksumOf(zBytes);
    const auto nStored = static_cast<std::uint32_t>(zStored.size());
    const auto nSize = static_cast<std::uint32_t>(zBytes.size());
    // The order is that of the headers and the descriptor: checksum, stored size, size.
    const std::array kDescriptor{nChecksum, nStored, nSize};
    constexpr const char* kzDisagrees = "its local header gives another size or checksum";

    struct Case {
        std::uint16_t nFlags;
        std::array<std::uint32_t, 3> local;
        std::optional<std::array<std::uint32_t, 3>> descriptor;
        const char* zReason;
        /// The flags of the local header, if not those of the directory.
        std::optional<std::uint16_t> localFlags = std::nullopt;
    };
    // With flag 8 a zero means that the field is left to the directory, while another number must
    // agree with it: the text has 25 bytes, so 26 is refused even with a right descriptor. Without
    // the flag a zero is a plain contradiction. Flag 0x800 marks the name as UTF-8 and changes
    // nothing here. A descriptor that is there must agree as well, but it may be missing.
    const Case cases[] = {
        {0x808, {0, 0, nSize}, kDescriptor, nullptr},
        {0x8, {0, 0, 0}, kDescriptor, nullptr},
        {0x8, {nChecksum, 0, 0}, kDescriptor, nullptr},
        {0x8, {0, 0, nSize}, std::nullopt, nullptr},
        {0x8, {0, 0, nSize + 1}, kDescriptor, kzDisagrees},
        {0x8, {nChecksum ^ 1, 0, nSize}, kDescriptor, kzDisagrees},
        {0x8, {0, nStored - 1, 0}, kDescriptor, kzDisagrees},
        {0x0, {0, 0, nSize}, std::nullopt, kzDisagrees},
        {0x8,
         {0, 0, nSize},
         std::array{nChecksum, nStored, nSize + 1},
         "its data descriptor disagrees with the directory"},
        // Only the local header itself can say that its fields come later: one that says nothing of it is taken at
        // its word by a reader that streams the file.
        {0x0, {0, 0, 0}, kDescriptor, nullptr, 0x8},
        {0x8, {0, 0, 0}, kDescriptor, kzDisagrees, 0x0},
    };
    for (const auto& [nFlags, local, descriptor, zReason, localFlags] : cases) {
        SCOPED_TRACE(testing::Message() << nFlags << ' ' << local[0] << ' ' << local[1] << ' ' << local[2]);
        // The 8 in the middle is the method, deflate. The directory gets the true size and
        // checksum in all cases, so what varies is the local header, the descriptor and the flags.
        writeFile(zPath,
                  leastPackageWith({"a.bin", zStored, nSize, nChecksum, 8, nFlags, local, descriptor, localFlags}));
        if (zReason)
            EXPECT_TRUE(throws<IOException>([&] { openRoot(zPath); }, std::string("entry a.bin: ") + zReason));
        else
            EXPECT_EQ(readPart((spRoot = openRoot(zPath))->part(u"/a.bin")), zBytes);
    }
}

TEST_F(ZipFormatTest, DamageInTheBytesOfAnEntryIsToldByName)
{
    // Half noise and half one letter give 600,000 bytes, enough to be read in several pieces, with
    // deflated data that is still long.
    const std::string zBytes = noise(300'000) + std::string(300'000, 'x');
    const std::string zDeflated = deflated(zBytes);
    const std::uint32_t nChecksum = checksumOf(zBytes);
    const auto nSize = static_cast<std::uint32_t>(zBytes.size());
    constexpr std::uint16_t knDeflated = 8;
    constexpr std::uint16_t knEncrypted = 1;

    // Three cases are read without complaint: sound data, data without a final block, and data
    // with more bytes after its end, for size and checksum are right in each. In the case that is
    // 10 bytes short the checksum is that of the shorter content, so only the length can tell. The
    // empty entry has a checksum of 5 where nothing gives 0, so even content without bytes is
    // checked.
    const std::pair<HandBuiltEntry, const char*> cases[] = {
        {{"a.bin", zDeflated, nSize, nChecksum, knDeflated}, nullptr},
        {{"a.bin", deflated(zBytes, false), nSize, nChecksum, knDeflated}, nullptr},
        {{"a.bin", zDeflated + "more", nSize, nChecksum, knDeflated}, nullptr},
        {{"a.bin", zDeflated, nSize, nChecksum ^ 1, knDeflated}, "CRC error"},
        {{"a.bin", zBytes, nSize, nChecksum ^ 1}, "CRC error"},
        {{"a.bin", "", 0, 5}, "CRC error"},
        {{"a.bin", zDeflated.substr(0, zDeflated.size() / 2), nSize, nChecksum, knDeflated}, "CRC error"},
        {{"a.bin", std::string(100, '\xff'), nSize, nChecksum, knDeflated}, "Zlib error: data error"},
        {{"a.bin", zDeflated, nSize + 10, nChecksum, knDeflated}, "shorter than the directory says"},
        {{"a.bin", "", nSize, nChecksum, knDeflated}, "shorter than the directory says"},
        {{"a.bin", zDeflated, nSize - 10, checksumOf(zBytes.substr(0, nSize - 10)), knDeflated},
         "longer than the directory says"},
        {{"a.bin", zBytes, nSize, nChecksum, 0, knEncrypted}, "No password provided"},
    };
    for (const auto& [entry, zReason] : cases) {
        SCOPED_TRACE(testing::Message() << entry.zStored.size() << ' ' << entry.nSize << ' ' << entry.nChecksum);
        writeFile(zPath, leastPackageWith(entry));
        // The headers agree with each other, so the package opens in all cases, and the damage is
        // met by whoever reads the part.
        spRoot = openRoot(zPath);
        const auto spPart = spRoot->part(u"/a.bin");
        if (zReason)
            EXPECT_TRUE(throws<IOException>([&] { readPart(spPart); }, std::string("entry a.bin: ") + zReason));
        else
            EXPECT_TRUE(readPart(spPart) == zBytes);
    }
}

// libzip takes an entry's name from an extra field that gives it in UTF-8, which other readers need not look at.
TEST_F(ZipFormatTest, AnEntryIsNamedByItsHeadersWhateverAnExtraFieldSays)
{
    const std::string zName = "plain.xml";
    // The extra field counts only if it holds the CRC-32 of the name in the header, so that
    // checksum is worked out here, bit by bit.
    std::uint32_t nChecksum = 0xffffffff;
    for (const unsigned char nByte : zName) {
        nChecksum ^= nByte;
        // Subtracting the lowest bit from zero gives all ones or all zeros, so the polynomial is
        // applied only if that bit was set.
        for (int nBit = 0; nBit < 8; ++nBit)
            nChecksum = nChecksum >> 1 ^ (0xedb88320 & (0 - (nChecksum & 1)));
    }
    nChecksum = ~nChecksum;
    // The field has the id 0x7075, low byte first, then its length of 14: one byte for the
    // version, four for the checksum and nine for `other.xml`. The length of the literal is given
    // because of its zero byte.
    std::string zField("\x75\x70\x0e\x00\x01", 5);
    for (int nByte = 0; nByte < 4; ++nByte)
        zField += static_cast<char>(nChecksum >> 8 * nByte);
    zField += "other.xml";

    // The headers first name the entry with room for the field, then give that room to the field.
    const std::string zRoomy = zName + std::string(zField.size(), '_');
    Entries entries = foreignPackage();
    entries[zRoomy] = "plain";
    writeZip(zPath, entries);
    std::string zFile = readFile(zPath);
    for (const bool bInDirectory : {true, false}) {
        const std::size_t nAt = headerOf(zFile, zRoomy, bInDirectory);
        // The lengths of the name and of the extra field lie side by side in both headers. They
        // change from 27 and 0 to 9 and 18, and as the sum stays the same, nothing behind them
        // moves.
        const std::size_t nLengths = nAt + (bInDirectory ? 28 : 26);
        zFile.replace(nLengths, 4, {static_cast<char>(zName.size()), 0, static_cast<char>(zField.size()), 0});
        zFile.replace(nAt + (bInDirectory ? 46 : 30) + zName.size(), zField.size(), zField);
    }
    writeFile(zPath, zFile);

    const auto spRoot = openRoot(zPath);
    // The part must go by the name in the headers, and the name in the field must not be found.
    EXPECT_EQ(readPart(spRoot->part(u"/plain.xml")), "plain");
    EXPECT_FALSE(spRoot->part(u"/other.xml"));
}

TEST_F(ZipFormatTest, AZip64SizeBeyondTheEndOfTheFileIsRefusedByName)
{
    writeZip(zPath, foreignPackage());
    std::string zFile = readFile(zPath);

    // Both sizes move to a ZIP64 field, which gives the entry a terabyte.
    const auto grow = [&](std::size_t nAt, std::size_t nWidth, unsigned nAdded) {
        for (std::size_t nByte = 0; nByte < nWidth; ++nByte, nAdded >>= 8) {
            nAdded += static_cast<unsigned char>(zFile[nAt + nByte]);
            zFile[nAt + nByte] = static_cast<char>(nAdded);
        }
    };
    // The field has id 1 and 16 bytes of data, which are two sizes of eight bytes each. The sixth
    // byte of each is 1, which is two to the power of 40. All of it takes 20 bytes.
    const std::string zZip64("\x01\x00\x10\x00"
                             "\x00\x00\x00\x00\x00\x01\x00\x00"
                             "\x00\x00\x00\x00\x00\x01\x00\x00",
                             20);
    const std::size_t nRecord = headerOf(zFile, "side1.xml", true);
    // Both 32-bit sizes are filled with ones, which sends the reader to the ZIP64 field for the
    // true numbers.
    zFile.replace(nRecord + 20, 8, 8, '\xff');
    // The field goes after the nine characters of the name and after an extra field that may
    // already be there.
    zFile.insert(nRecord + 46 + 9 + static_cast<unsigned char>(zFile[nRecord + 30]), zZip64);
    grow(nRecord + 30, 2, zZip64.size());
    // The directory's size stands 10 bytes before the end of the file and must grow by the 20
    // inserted bytes. Its offset stays right, because the insertion is behind its start.
    grow(zFile.size() - 10, 4, zZip64.size());
    writeFile(zPath, zFile);
    EXPECT_TRUE(throws<IOException>([&] { openRoot(zPath); }, "entry side1.xml: its bytes run"));
}

TEST_F(ZipFormatTest, AnEntryWhoseBytesHoldAnotherIsRefusedByName)
{
    // A whole entry, its local header and bytes, is stored as the bytes of another, and the directory lists both.
    writeZip(zPath, {{"inner.xml", "<inner/>"}});
    const std::string zAlone = readFile(zPath);
    const std::size_t nRecord = zAlone.find("PK\1\2");
    Entries entries = foreignPackage();
    // In a file of one entry, all that comes before the directory is the local header and the data
    // of that entry.
    entries["outer.xml"] = zAlone.substr(0, nRecord);
    writeZip(zPath, entries);
    std::string zFile = readFile(zPath);

    const std::size_t nOuter = headerOf(zFile, "outer.xml", false);
    // The data of outer.xml begins after 30 fixed bytes, nine of name and the extra field, whose
    // length is read at 28. A complete local header for inner.xml lies just there.
    const auto nData = static_cast<std::uint32_t>(nOuter + 30 + 9 + static_cast<unsigned char>(zFile[nOuter + 28]));
    // The record for inner.xml is what lies between the start of the directory and the end record
    // of 22 bytes. Its offset field at 42 is pointed to the copy inside outer.xml.
    std::string zRecord = zAlone.substr(nRecord, zAlone.size() - 22 - nRecord);
    for (int nByte = 0; nByte < 4; ++nByte)
        zRecord[42 + nByte] = static_cast<char>(nData >> 8 * nByte);
    const std::size_t nEnd = zFile.size() - 22;
    zFile.insert(nEnd, zRecord);
    // The end record counts the entries twice, at 8 and at 10, and gives the directory's size at
    // 12. All three must take in the new record, or the file would be refused for another reason
    // than the overlap.
    for (const std::size_t nCount : {nEnd + zRecord.size() + 8, nEnd + zRecord.size() + 10})
        ++zFile[nCount];
    zFile[nEnd + zRecord.size() + 12] = static_cast<char>(zFile[nEnd + zRecord.size() + 12] + zRecord.size());
    writeFile(zPath, zFile);
    EXPECT_TRUE(throws<IOException>([&] { openRoot(zPath); }, "entry outer.xml: its bytes run into entry inner.xml"));
}

TEST_F(ZipFormatTest, EndsOfADirectoryInTheCommentCostLittleToRefuse)
{
    // Counts the bytes that really arrive. A failed read gives a negative result, which must not
    // lower the sum.
    struct CountingAccess final : client::FileAccess {
        std::int64_t read(int nDescriptor, void* pBuffer, std::size_t nBytes, std::int64_t nOffset) override
        {
            const std::int64_t nRead = FileAccess::read(nDescriptor, pBuffer, nBytes, nOffset);
            nBytesRead += std::max<std::int64_t>(nRead, 0);
            return nRead;
        }
        std::int64_t nBytesRead = 0;
    };

    Entries entries = foreignPackage();
    entries["big.xml"] = noise(100'000);
    writeZip(zPath, entries);
    std::string zFile = readFile(zPath);

    // Each false end counts the entries that the true one counts, and calls all that comes before it the directory.
    std::string zComment;
    // A false end takes 22 bytes: 12 copied from the true one with its signature and counts, 4 for
    // the size, and zeros for the offset and the comment's length. The size is all that lies
    // before it, which makes it fit its place. A thousand of them take 22,000 bytes, few enough
    // for the 16 bits of a comment's length.
    for (int nEnd = 0; nEnd < 1000; ++nEnd) {
        const auto nSize = static_cast<std::uint32_t>(zFile.size() + zComment.size());
        zComment.append(zFile, zFile.size() - 22, 12);
        for (int nByte = 0; nByte < 4; ++nByte)
            zComment += static_cast<char>(nSize >> 8 * nByte);
        zComment.append(6, '\0');
    }
    // The last two bytes of the true end are the length of its comment, low byte first.
    zFile[zFile.size() - 2] = static_cast<char>(zComment.size());
    zFile[zFile.size() - 1] = static_cast<char>(zComment.size() >> 8);
    writeFile(zPath, zFile + zComment);

    const auto spAccess = makeShared<CountingAccess>();
    try {
        // It does not matter here whether the package opens or is refused. Only the effort is
        // judged.
        ZipRoot::create(spAccess)->openFile(zPath);
    } catch (const IOException&) {
    }
    // Each false directory is at least as long as the whole file, so reading them all would take
    // more than 1000 times its size. The limit of 50 allows repeated looks at parts of it, but not
    // that.
    EXPECT_LT(spAccess->nBytesRead, 50 * std::ssize(zFile));
}

TEST_F(ZipFormatTest, AFailureIsNamedByTheOperationThatMeetsIt)
{
    Entries entries = foreignPackage();
    entries["doc/_rels/main%20one.xml.rels"] = "<Relationships";
    // The text is chosen so that it can be found in the file and changed to capitals of the same
    // length. Its checksum is then wrong, while the headers still agree.
    entries["side1.xml"] = "sound when the package is opened";
    writeZip(zPath, entries);
    std::string zFile = readFile(zPath);
    replaceAll(zFile, "sound when", "SOUND WHEN");
    writeFile(zPath, zFile);
    spRoot = openRoot(zPath);

    // Makes a string of the function's name while the exception is still alive. The text for no
    // exception cannot be mistaken for a function, so a missing failure shows in the comparison.
    const auto operationOf = [](const auto& action) -> std::string {
        try {
            action();
        } catch (const IOException& failure) {
            return std::string(failure.function());
        }
        return "nothing was thrown";
    };
    EXPECT_EQ(operationOf([&] { readPart(spRoot->part(u"/side1.xml")); }), "zel::client::ZipArchive::Reader::read");
    EXPECT_EQ(operationOf([&] { spRoot->part(u"/doc/main one.xml")->relationshipList(); }),
              "zel::client::StoredPackage::loadRelationships");
    // One byte less cuts the end record, so the directory is not found and the opening itself
    // fails.
    writeFile(zPath, zFile.substr(0, zFile.size() - 1));
    EXPECT_EQ(operationOf([&] { openRoot(zPath); }), "zel::client::ZipRoot::openFile");
}

TEST_F(ZipFormatTest, AWrongChecksumIsMetBeforeTheLastBytesAndStaysWithItsEntry)
{
    // An entry goes out with its own checksum, deflated or not, which tells the damage in the copy as well.
    for (const unsigned nMode : {1u, 0u}) {
        SCOPED_TRACE(nMode);
        // Noise does not compress, so under either mode this entry fills more than half of the
        // file and the middle byte falls among its data.
        const std::string zBytes = noise(5000);
        spRoot = newRoot();
        addPart(*spRoot, u"/a", zBytes)->compressionMode(nMode);
        addPart(*spRoot, u"/b", "sound");
        spRoot->save(zPath);
        std::string zFile = readFile(zPath);
        zFile[zFile.size() / 2] ^= 1;
        writeFile(zPath, zFile);

        spRoot = openRoot(zPath);
        std::string zBuffer = zBytes;
        const auto spReader = spRoot->part(u"/a")->dataSource()->reader();
        // The second try shows that a failure is not forgotten: the bytes must not be handed out
        // because they were already checked once. The buffer has exactly the size of the content,
        // so the error has to come before the last of them is delivered.
        for (int nTry = 0; nTry < 2; ++nTry)
            EXPECT_TRUE(throws<IOException>([&] { spReader->readAll(zBuffer.data(), zBuffer.size()); }, "entry a"));
        // The damaged part does not prevent a save, not even a repeated one, because its bytes are
        // copied without being unpacked.
        for (int nSave = 0; nSave < 2; ++nSave)
            spRoot->save(directory / "copy");
        auto spCopy = openRoot(directory / "copy");
        // The copy is changed elsewhere and saved once more, so the damaged entry goes through two
        // copies. It must come out with the same bytes and the same wrong checksum, for a new one
        // would make the damage pass for content.
        writePart(spCopy->part(u"/b"), "changed");
        spCopy->save(directory / "copy of copy");
        spCopy = openRoot(directory / "copy of copy");
        EXPECT_EQ(readPart(spCopy->part(u"/b")), "changed");
        const auto spCopied = spCopy->part(u"/a")->dataSource()->reader();
        EXPECT_TRUE(throws<IOException>([&] { spCopied->readAll(zBuffer.data(), zBuffer.size()); }, "CRC error"));
        EXPECT_TRUE(storedBytesOf(readFile(directory / "copy of copy"), "a") == storedBytesOf(zFile, "a"));
    }
}

TEST_F(ZipFormatTest, NoDamagedByteAndNoTruncationPassesForTheContent)
{
    const std::string zBytes(500, 'x');
    spRoot->addRelationship(addPart(*spRoot, u"/a", zBytes), u"urn:test");
    spRoot->save(zPath);
    const std::string zFile = readFile(zPath);

    // Each position serves for two cases: the file cut off there, which must not open, and the
    // file with that byte changed.
    for (std::size_t nAt = 0; nAt < zFile.size(); ++nAt) {
        writeFile(zPath, zFile.substr(0, nAt));
        EXPECT_THROW(openRoot(zPath), IOException) << nAt;

        std::string zDamaged = zFile;
        // Zero becomes FF and anything else becomes zero, so the byte is different in each case.
        zDamaged[nAt] = zDamaged[nAt] == 0 ? '\xff' : '\0';
        writeFile(zPath, zDamaged);
        try {
            const auto spDamaged = openRoot(zPath);
            // Some bytes, such as those of a time, change nothing that the package tells, so it
            // may open. But then the relationship and the content must be right. Otherwise an
            // exception is the correct answer.
            EXPECT_EQ(spDamaged->relationshipList().size(), 1u) << nAt;
            EXPECT_EQ(readPart(spDamaged->part(u"/a")), zBytes) << nAt;
        } catch (const IOException&) {
        }
    }
}

TEST_F(ZipFormatTest, AnEntryReadsTheSameInAnyStepsAcrossItsPieces)
{
    // The sizes lie just below, on and just above the border of one piece, and a little beyond
    // two, where counting errors would show.
    constexpr std::size_t knPiece = 256 * 1024;
    for (const std::size_t nSize : {knPiece - 1, knPiece, knPiece + 1, 2 * knPiece + 7})
        for (const unsigned nMode : {0u, 1u}) {
            // A quarter of the bytes is a single letter and the rest is noise. The integer quarter
            // is subtracted and added again, so the total is exactly `nSize`.
            const std::string zBytes = noise(nSize - nSize / 4, nSize) + std::string(nSize / 4, 'y');
            spRoot = newRoot();
            addPart(*spRoot, u"/a", zBytes)->compressionMode(nMode);
            reopen();
            for (const std::size_t nStep : {std::size_t(1), std::size_t(4093), knPiece + 3}) {
                SCOPED_TRACE(testing::Message() << nSize << ' ' << nMode << ' ' << nStep);
                const auto spReader = spRoot->part(u"/a")->dataSource()->reader();
                // Single bytes are read only from the last 70,000, to keep the number of calls
                // low. That still crosses a border where it matters: for two pieces and 7 bytes it
                // starts at 454,295, before the border at 524,288.
                const std::int64_t nStart = nStep == 1 ? std::int64_t(nSize - 70'000) : 0;
                spReader->seek(nStart, eFromStart);
                std::string zRead;
                std::string zBuffer(nStep, '\0');
                // A read that returns nothing is the end of the content.
                while (const std::size_t nRead = spReader->read(zBuffer.data(), nStep))
                    zRead.append(zBuffer, 0, nRead);
                EXPECT_TRUE(zRead == zBytes.substr(nStart)) << zRead.size();
            }
        }
}

TEST_F(ZipFormatTest, ManyThreadsReadOneEntryWhileAnotherUpdates)
{
    const std::string zBytes = noise(600'000) + std::string(200'000, 'q');
    addPart(*spRoot, u"/big", zBytes);
    addPart(*spRoot, u"/plain", zBytes)->compressionMode(0);
    addPart(*spRoot, u"/edited", "old");
    spRoot->save(zPath);
    spRoot = openRoot(zPath);
    // A reader that stays open across the saves.
    const auto spLeftOpen = spRoot->part(u"/big")->dataSource()->reader();
    spLeftOpen->seek(300'000, eFromStart);

    // Thread 0 changes a part and updates the file four times, while the odd threads read the
    // deflated part and the even ones the stored part. What they read must not depend on which
    // file the package is on at that moment.
    onThreads(5, [&](int nThread) {
        for (int nRound = 0; nRound < 4; ++nRound) {
            if (nThread == 0) {
                writePart(spRoot->part(u"/edited"), "round " + std::to_string(nRound));
                spRoot->update();
            } else {
                EXPECT_TRUE(readPart(spRoot->part(nThread % 2 ? u"/big" : u"/plain")) == zBytes);
            }
        }
    });
    // This reader was opened before the first update and stands at 300,000. It must go on from
    // there as if the file had never been replaced.
    EXPECT_TRUE(core::io::readToEnd(*spLeftOpen) == zBytes.substr(300'000));
    const auto spAfter = openRoot(zPath);
    EXPECT_TRUE(readPart(spAfter->part(u"/big")) == zBytes && readPart(spAfter->part(u"/plain")) == zBytes);
    EXPECT_EQ(readPart(spAfter->part(u"/edited")), "round 3");
}

TEST_F(ZipFormatTest, DamagedEntriesStayAsTheyLieAcrossUpdatesUnlessTouched)
{
    // Large enough for the system to copy the deflated ones.
    const std::string zBytes = noise(1'200'000) + std::string(100'000, 'd');
    addPart(*spRoot, u"/stored", zBytes)->compressionMode(0);
    addPart(*spRoot, u"/deflated", zBytes);
    addPart(*spRoot, u"/touched", zBytes)->compressionMode(0);
    addPart(*spRoot, u"/removed", "removed");
    addPart(*spRoot, u"/sound", zBytes);
    addPart(*spRoot, u"/empty", "");
    spRoot->save(zPath);
    std::string zFile = readFile(zPath);
    // One bit is flipped 1000 bytes before the end of three entries. Two of them are left alone
    // afterwards, and the third is overwritten.
    for (const DirectoryEntry& entry : directoryOf(zFile))
        if (entry.zName == "stored" || entry.zName == "deflated" || entry.zName == "touched")
            zFile[entry.nDataAt + entry.nStoredSize - 1000] ^= 4;
    writeFile(zPath, zFile);

    spRoot = openRoot(zPath);
    spRoot->removePart(u"/removed");
    writePart(spRoot->part(u"/touched"), "mended");
    // A save to a new file and an update in place must give the same bytes apart from the times.
    // The save comes first, as the update changes the file from which both read.
    spRoot->save(directory / "saved");
    spRoot->update();

    const std::string zUpdated = readFile(zPath);
    EXPECT_TRUE(withoutTimes(zUpdated) == withoutTimes(readFile(directory / "saved")));
    // The damaged entries are copied with their damage, and the sound and the empty one likewise
    // without change.
    for (const char* zName : {"stored", "deflated", "sound", "empty"})
        EXPECT_TRUE(storedBytesOf(zUpdated, zName) == storedBytesOf(zFile, zName)) << zName;
    const auto spAfter = openRoot(zPath);
    EXPECT_FALSE(spAfter->part(u"/removed"));
    EXPECT_EQ(readPart(spAfter->part(u"/touched")), "mended");
    EXPECT_TRUE(readPart(spAfter->part(u"/sound")) == zBytes);
    EXPECT_EQ(readPart(spAfter->part(u"/empty")), "");
    // The checksum went along unchanged, so the damage is still told after the update.
    for (const char16_t* zName : {u"/stored", u"/deflated"})
        EXPECT_TRUE(throws<IOException>([&] { readPart(spAfter->part(zName)); }, "CRC error"))
            << WideString(zName).utf8();
}

/// Copies between files as a system may: in pieces, not at all, not after its first piece, or failing.
class CopyingAccess final : public client::FileAccess {
public:
    enum teHabit { ePieces, eRefuses, eRefusesLater, eFails };

    explicit CopyingAccess(teHabit eHabit) : _eHabit(eHabit) {}

    std::int64_t copy(int nFrom, std::int64_t nFromOffset, int nTo, std::int64_t nToOffset, std::size_t nBytes) override
    {
        // One habit copies at each call and one only at the first, before the call is counted. The
        // other two never do.
        const bool bCopies = _eHabit == ePieces || (_eHabit == eRefusesLater && nCopies == 0);
        ++nCopies;
        // The error number tells the caller what to make of the refusal: `EXDEV` and `EOPNOTSUPP`
        // say that the system does not copy this way, while `EIO` is a real failure. If the call
        // does copy, the real copy reports its own result.
        errno = _eHabit == eFails ? EIO : _eHabit == eRefusesLater ? EOPNOTSUPP : EXDEV;
        // At most 4093 bytes go across at a time, so the caller has to go on where a short copy
        // ended.
        return bCopies ? FileAccess::copy(nFrom, nFromOffset, nTo, nToOffset, std::min<std::size_t>(nBytes, 4093)) : -1;
    }

    // Refused calls are counted as well, which is how a test sees whether the caller asks again
    // after a refusal.
    std::size_t nCopies = 0;

private:
    const teHabit _eHabit;
};

TEST_F(ZipFormatTest, UntouchedEntriesGoOutTheSameHoweverTheSystemCopies)
{
    // Large enough for the system to copy.
    const std::string zBytes = noise(1'200'000) + std::string(100'000, 'd');
    addPart(*spRoot, u"/big", zBytes);
    addPart(*spRoot, u"/small", "small");
    addPart(*spRoot, u"/touched", "touched");
    spRoot->save(zPath);
    const std::string zFile = readFile(zPath);

    // In these three cases the update must succeed, by copying the bytes itself where the system
    // does not. The failing habit has its own check below.
    for (const auto eHabit : {CopyingAccess::ePieces, CopyingAccess::eRefuses, CopyingAccess::eRefusesLater}) {
        SCOPED_TRACE(eHabit);
        writeFile(zPath, zFile);
        // The test keeps its hold on the access object to read the count after the update.
        const auto spAccess = makeShared<CopyingAccess>(eHabit);
        spRoot = client::ZipRoot::create(spAccess);
        spRoot->openFile(zPath);
        writePart(spRoot->part(u"/touched"), "changed");
        spRoot->update();

        const std::string zUpdated = readFile(zPath);
        for (const char* zName : {"big", "small"})
            EXPECT_TRUE(storedBytesOf(zUpdated, zName) == storedBytesOf(zFile, zName)) << zName;
        // A refusal holds for the rest of the save, even once some bytes went across.
        if (eHabit == CopyingAccess::ePieces)
            EXPECT_TRUE(spAccess->nCopies >= storedBytesOf(zFile, "big").size() / 4093 && spAccess->nCopies <= 1000);
        else
            EXPECT_EQ(spAccess->nCopies, eHabit == CopyingAccess::eRefuses ? 1u : 2u);
        const auto spAfter = openRoot(zPath);
        EXPECT_TRUE(readPart(spAfter->part(u"/big")) == zBytes);
        EXPECT_EQ(readPart(spAfter->part(u"/touched")), "changed");
    }

    // A copy that fails fails the update, which leaves the file as it was.
    writeFile(zPath, zFile);
    // An input error must not be taken for a refusal and papered over by another way of copying.
    spRoot = client::ZipRoot::create(makeShared<CopyingAccess>(CopyingAccess::eFails));
    spRoot->openFile(zPath);
    writePart(spRoot->part(u"/touched"), "changed");
    EXPECT_TRUE(throws<IOException>([&] { spRoot->update(); }, "Input/output error"));
    EXPECT_TRUE(readFile(zPath) == zFile);

    // A file cut short behind the package's back is met by the copy, and named as a reader names it.
    writeFile(zPath, zFile);
    spRoot = openRoot(zPath);
    writePart(spRoot->part(u"/touched"), "changed");
    // The file is cut 1000 bytes into the data of big while the package is open. The directory was
    // read before that, so only the copying can find that bytes are missing.
    for (const DirectoryEntry& entry : directoryOf(zFile))
        if (entry.zName == "big")
            std::filesystem::resize_file(zPath, entry.nDataAt + 1000);
    EXPECT_TRUE(throws<IOException>([&] { spRoot->save(directory / "copy"); }, "shorter than the directory says"));
}

TEST_F(ZipFormatTest, WhatOnlyLibzipCanReadIsNeverCopiedAsIfPlain)
{
    const std::string zBytes = noise(1000);
    const std::uint32_t nChecksum = checksumOf(zBytes);
    const auto nSize = static_cast<std::uint32_t>(zBytes.size());
    constexpr std::uint16_t knEncrypted = 1;
    // Two entries are marked as encrypted by flag 1, one stored and one deflated, and the third
    // has a method that is neither 0 nor 8. Their data is in truth plain, so it would be easy to
    // copy.
    const HandBuiltEntry cases[] = {
        {"a.bin", zBytes, nSize, nChecksum, 0, knEncrypted},
        {"a.bin", deflated(zBytes), nSize, nChecksum, 8, knEncrypted},
        {"a.bin", zBytes, nSize, nChecksum, 12},
    };
    for (const HandBuiltEntry& entry : cases) {
        SCOPED_TRACE(testing::Message() << entry.nMethod << ' ' << entry.nFlags);
        writeFile(zPath, leastPackageWith(entry));
        // Opening succeeds, since the headers agree. The save has to refuse the entry by name.
        spRoot = openRoot(zPath);
        EXPECT_TRUE(throws<IOException>([&] { spRoot->save(directory / "copy"); }, "entry a.bin"));
    }
}

TEST_F(ZipFormatTest, UpdatesOneAfterAnotherKeepEachUntouchedEntryWhateverMoves)
{
    // This is the model of the package: each edit changes it together with the package, and the
    // file is compared with it after each update.
    std::map<std::string, std::string> expected;
    for (const char* zName : {"a", "b", "c", "d", "e"}) {
        // The seed and the ending come from the name, so a part that got another one's bytes would
        // be noticed.
        expected[zName] = noise(3000, zName[0]) + zName;
        const auto spPart = addPart(*spRoot, u"/" + WideString(zName), expected[zName]);
        spRoot->addRelationship(spPart, u"urn:" + WideString(zName));
        // Part a leads to all the others, so its relationships have to change whenever one of them
        // goes.
        if (zName[0] != 'a')
            spRoot->part(u"/a")->addRelationship(spPart, u"urn:to-" + WideString(zName));
    }
    spRoot->part(u"/c")->compressionMode(0);
    reopen();

    // The edits remove an entry, make one shorter, replace the first by a new one and remove that
    // again. The entries behind them move in the file each time.
    const std::function<void()> edits[] = {
        [&] { spRoot->removePart(u"/b"), expected.erase("b"); },
        [&] { writePart(spRoot->part(u"/d"), expected["d"] = "new d"); },
        [&] {
            spRoot->removePart(u"/a"), expected.erase("a");
            spRoot->addRelationship(addPart(*spRoot, u"/f", expected["f"] = "f"), u"urn:f");
        },
        [&] { spRoot->removePart(u"/f"), expected.erase("f"); },
    };
    for (std::size_t nEdit = 0; nEdit < std::size(edits); ++nEdit) {
        SCOPED_TRACE(nEdit);
        const std::string zBefore = readFile(zPath);
        // The package is not opened again between the edits. After each update it must know where
        // the untouched entries now lie, or the next one would copy from the wrong places.
        edits[nEdit]();
        spRoot->update();

        const std::string zAfter = readFile(zPath);
        std::map<std::string, std::string> parts;
        // Brackets and underscores mark the package's own documents, which leaves the parts.
        for (const auto& [zName, zBytes] : readZip(zPath))
            if (zName.find_first_of("[_") == std::string::npos)
                parts[zName] = zBytes;
        EXPECT_TRUE(parts == expected);
        // Nobody edits c and e, one stored and one deflated, so their bytes must be the same after
        // each update.
        for (const char* zName : {"c", "e"})
            EXPECT_TRUE(storedBytesOf(zAfter, zName) == storedBytesOf(zBefore, zName)) << zName;
        const auto spFound = openRoot(zPath);
        for (const auto& [zName, zBytes] : expected) {
            EXPECT_TRUE(readPart(spFound->part(u"/" + WideString(zName.c_str()))) == zBytes) << zName;
            const auto spRelationship = spFound->firstRelationship(u"urn:" + WideString(zName.c_str()));
            ASSERT_TRUE(spRelationship) << zName;
            EXPECT_EQ(spRelationship->target().utf8(), '/' + zName);
        }
        // As long as part a exists it leads to each other part and not to itself. After the first
        // edit four parts are left, so it has three relationships.
        if (const auto spA = spFound->part(u"/a")) {
            EXPECT_EQ(spA->relationshipList().size(), expected.size() - 1);
        }
    }
}

} // namespace
} // namespace zel::test
