/*
 * Tests how metadata documents are mapped to parts of a package, edited, committed, reloaded and
 * given up. Most tests store bytes with storeMetadata or edit with put, force a save and a load,
 * and then compare what get reads or what bytesAt finds in the part. Several rest on one rule: a
 * part that could not be read whole is marked incomplete, refuses edits with an exception naming
 * it, and keeps its stored bytes through a save, whereas a failing include leaves the including
 * part editable. Others cover clones, moves, competing owners of a part name, cost limits and
 * threads. Errors are looked for in reports and on the standard error stream, which tests capture
 * around the step that reads the document.
 */
#include "Document.h"
#include "support/DesignFixture.h"

#include <zel/design/metadata/IDataFrontEnd.h>
#include <zel/design/metadata/IDesignPropertyTable.h>
#include <zel/design/metadata/IDesignPropertyValue.h>
#include <zel/design/metadata/MetadataSettings.h>
#include <zel/design/reference/IDesignReference.h>
#include <zel/design/services/IDesignComponentService.h>
#include <zel/design/services/IDesignResourceService.h>

#include <random>
#include <thread>

namespace zel::test {
namespace {

using enum IDataFrontEnd::tMetadataType;
using MetadataType = IDataFrontEnd::tMetadataType;

// The tests that loop over this list cover XML and binary documents alike.
constexpr std::array kAllTypes{eUserXML, eUserBinary, eReference, eStandard, eInterop};
// Where the user XML of component c lies: in the assets folder of c, under the component's own
// name.
constexpr const char16_t* kzUserPart = u"/K/c.assets/c.user.xml";

void setText(IDesignProperty& property, const WideString& zText)
{
    // An ASSERT in a helper leaves the helper and not the test, so the calling test goes on after
    // a failure here.
    ASSERT_TRUE(own(property.value())->data().set(zText));
}

void put(IDesignAsset& asset, const WideString& zName, const WideString& zText, MetadataType eType = eUserXML)
{
    const auto pTable = own(IDataFrontEnd::toplevel(&asset, eType));
    // Removing first makes put a replacement, so it can be repeated for one name. The result is
    // ignored because the name is often new.
    pTable->remove(zName);
    setText(*own(pTable->createPrimitive(zName, eString)), zText);
}

WideString get(IDesignAsset& asset, const WideString& zPath, MetadataType eType = eUserXML)
{
    // The top-level handle is a temporary that is gone after this line, while the property taken
    // from it lives on and is read below.
    const auto pProperty = own(own(IDataFrontEnd::toplevel(&asset, eType))->property(zPath));
    // A missing property gives the word "absent", so a test can expect its absence with the same
    // comparison it uses for values.
    return pProperty ? WideString(own(pProperty->value())->data().asString()) : u"absent";
}

struct DataFrontEnd : DesignFixture {
    std::string bytesAt(const WideString& zURI) { return readResource(*assetAt(*pPackage, zURI)); }

    /// A reloaded component whose own metadata part holds these bytes.
    void storeMetadata(std::string_view zBytes, MetadataType eType = eUserXML)
    {
        {
            const auto pComponent = addComponent();
            // Mapping is what creates the part, under the name the front end will look for later.
            const auto pPart = own(IDataFrontEnd::map(pComponent.get(), eType));
            // The mapped store has to go before the bytes are written, or the save in reload could
            // put the store's content over them. The false leaves the part itself in place.
            IDataFrontEnd::unmap(pComponent.get(), false);
            writeResource(*pPart, zBytes);
        }
        reload();
    }

    Reports reports;
};

TEST_F(DataFrontEnd, MappingMakesOneRelatedPartAndAskingMakesNone)
{
    const auto pComponent = addComponent();
    // The list of parts as it stands before any question is asked. Neither mapped nor commit may
    // add to it.
    const Names before = partNames(*root());
    EXPECT_FALSE(IDataFrontEnd::mapped(pComponent.get(), eUserXML));
    EXPECT_FALSE(IDataFrontEnd::commit(pComponent.get()));
    EXPECT_EQ(partNames(*root()), before);

    const auto pPart = own(IDataFrontEnd::map(pComponent.get(), eUserXML));
    IDataStore* pStore = IDataFrontEnd::get(pPart.get());
    EXPECT_EQ(pPart->URI(), kzUserPart);
    EXPECT_EQ(pPart->type(), u"application/xml");
    // A second map finds the same part and gives the same store, not a second copy.
    EXPECT_EQ(IDataFrontEnd::get(own(IDataFrontEnd::map(pComponent.get(), eUserXML)).get()), pStore);
    EXPECT_EQ(IDataFrontEnd::get(pStore), pPackage.get());
    // The component points to its metadata through a relationship, so a reader finds the part by
    // that as well as by its name.
    EXPECT_EQ(root()->part(u"/K/c")->firstRelationship(uri::kzMetadata)->target(), kzUserPart);
    EXPECT_TRUE(Metadata::Root(*pStore).name().startsWith(u"XML metadata ("));
    EXPECT_TRUE(Metadata::Root(*pStore).name().endsWith(u"\n)"));
    EXPECT_EQ(own(IDataFrontEnd::toplevel(pComponent.get(), eUserXML))->name(), u"default table");

    testing::internal::CaptureStderr();
    IDataFrontEnd::trace();
    // The line is compared whole, so a step added above that makes records in this store changes
    // the expected 3.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), " - metadata 'c.user.xml' : 3 records, 0 kb\n");
}

TEST_F(DataFrontEnd, EveryTypeSurvivesASaveAndLaterEditsDoToo)
{
    const auto pComponent = addComponent();
    addResource(*pComponent, u"r");
    addResource(*own(pComponent->createFolder(u"f")), u"r");
    addResource(*own(pComponent->createSegment(u"s")), u"r");
    // Whatever a save finds in the network, however deep, and what holds a folder of its own as well as what does not.
    const std::array<const char16_t*, 4> others{u"/K/c.assets/r", u"/K/c.assets/f/r", u"/K/c.assets/s",
                                                u"/K/c.assets/s.assets/r"};
    // The second pass edits documents that were read back from the first save, so both new and
    // loaded stores are written.
    for (const char16_t* zText : {u"first", u"second"}) {
        // An object that is open during the save must not leave its item marked as in use.
        std::vector<std::unique_ptr<IDesignProperty>> held;
        for (const MetadataType eType : kAllTypes) {
            put(*component(), u"p", zText, eType);
            // The text carries the address of its asset, for example "first/K/c.assets/r", so a
            // value that ended up in another asset's document would show.
            for (const char16_t* zURI : others)
                put(*assetAt<IDesignAsset>(*pPackage, zURI), u"p", WideString(zText) + zURI, eType);
            held.emplace_back(own(IDataFrontEnd::toplevel(component().get(), eType))->property(u"p"));
        }
        reload();
        for (const MetadataType eType : kAllTypes) {
            EXPECT_EQ(get(*component(), u"p", eType), zText);
            for (const char16_t* zURI : others)
                EXPECT_EQ(get(*assetAt<IDesignAsset>(*pPackage, zURI), u"p", eType), WideString(zText) + zURI);
        }
    }
    // Two rounds of saving must leave one part for each type. The five parts of r here belong to
    // the r directly below c; those of the others lie in the folder and the segment.
    EXPECT_EQ(namesOf(component()->enumerateResources()),
              (Names{"c.interop.xml", "c.ref.xml", "c.std.xml", "c.user.bin", "c.user.xml", "r", "r.interop.xml",
                     "r.ref.xml", "r.std.xml", "r.user.bin", "r.user.xml"}));
}

TEST_F(DataFrontEnd, UnmappingDropsChangesAndOnRequestTheMappedParts)
{
    const auto pComponent = addComponent();
    put(*pComponent, u"p", u"committed");
    put(*pComponent, u"p", u"standard", eStandard);
    // Writes both documents. The edit after it stays in the mapped store, and the unmapping drops
    // it.
    EXPECT_TRUE(IDataFrontEnd::commit(pComponent.get()));
    put(*pComponent, u"p", u"dropped");
    EXPECT_TRUE(IDataFrontEnd::unmap(pPackage.get()));
    // Nothing of the package is mapped any more, so the second call has nothing to do and says so,
    // and commit does likewise.
    EXPECT_FALSE(IDataFrontEnd::unmap(pPackage.get()));
    EXPECT_FALSE(IDataFrontEnd::commit(pComponent.get()));
    // Asking for the property maps the user XML again from its committed bytes. The standard part
    // is not asked for and stays unmapped.
    EXPECT_EQ(get(*pComponent, u"p"), u"committed");

    // The true also deletes the parts, but those that are mapped: the user XML goes and c.std.xml
    // stays.
    EXPECT_TRUE(IDataFrontEnd::unmap(pComponent.get(), true));
    EXPECT_EQ(namesOf(pComponent->enumerateResources()), Names{"c.std.xml"});
}

TEST_F(DataFrontEnd, ClonesAreIndependentCopiesOfEveryType)
{
    const auto pSource = addComponent();
    const auto pTarget = addComponent(u"d");
    for (const MetadataType eType : kAllTypes)
        put(*pSource, u"p", u"copied", eType);
    // Found before the clone and changed after it, to show that the handle writes to the source
    // and that the copy does not follow.
    const auto pHeld = own(pSource->findProperty(u"p"));
    const auto pPart = own(IDataFrontEnd::map(pSource.get(), eUserXML));
    // A part cannot be copied onto itself.
    EXPECT_FALSE(IDataFrontEnd::copy(pPart.get(), pPart.get()));
    ASSERT_TRUE(IDataFrontEnd::clone(pSource.get(), pTarget.get()));
    setText(*pHeld, u"changed");
    // Renames and removes p in one document of the target. The binary and interop copies are
    // separate documents and keep theirs, as the checks after the reload show.
    EXPECT_TRUE(pTarget->renameProperty(u"p", u"q") && pTarget->removeProperty(u"q"));

    reload();
    EXPECT_EQ(get(*component(), u"p"), u"changed");
    EXPECT_EQ(get(*component(u"d"), u"p", eUserBinary), u"copied");
    EXPECT_EQ(get(*component(u"d"), u"p", eInterop), u"copied");
}

TEST_F(DataFrontEnd, AHalfReadDocumentIsNeverWrittenOver)
{
    // Ends in the middle of a start tag. What was closed before that point, the string p, can
    // still be read.
    const std::string zCut = R"(<Root id="r"><Table id="t"><String id="p">seen</String><Str)";
    storeMetadata(zCut);
    EXPECT_EQ(get(*component(), u"p"), u"seen");
    // The document is mapped by now, so the save passes over it. Writing what had been read would
    // lose the tail.
    reload();
    EXPECT_EQ(bytesAt(kzUserPart), zCut);

    // The edit is refused as it is made, and the save goes on.
    EXPECT_TRUE(throws<IllegalStateException>([&] { put(*component(), u"q", u"new"); }, "/K/c.assets/c.user.xml"));
    // Reading still hands out a property, but each way of changing it is refused in turn: its
    // value, its unit and a new display name.
    const auto pSeen = own(own(IDataFrontEnd::toplevel(component().get(), eUserXML))->property(u"p"));
    EXPECT_TRUE(
        throws<IllegalStateException>([&] { own(pSeen->value())->data().set(WideString(u"x")); }, "c.user.xml"));
    EXPECT_TRUE(throws<IllegalStateException>([&] { pSeen->unit(1); }, "c.user.xml"));
    EXPECT_TRUE(throws<IllegalStateException>([&] { own(pSeen->displayName(u"de")).reset(); }, "c.user.xml"));
    EXPECT_EQ(get(*component(), u"p"), u"seen");
    save();
    EXPECT_EQ(bytesAt(kzUserPart), zCut);

    const std::string zFresh = inRoot(R"(<Table id="t"><String id="p">fresh</String></Table>)");
    // Replacing the whole content from a sound reader lifts the refusal, and the next save writes
    // the part again.
    EXPECT_TRUE(IDataFrontEnd::reset(assetAt(*pPackage, kzUserPart).get(), newReader(zFresh)));
    reload();
    EXPECT_EQ(get(*component(), u"p"), u"fresh");
}

TEST_F(DataFrontEnd, ADocumentThatOutgrewItsLimitMayBeLookedAtAndSaved)
{
    std::string zBases;
    // Names t.a as a base 1300 times. The member there has an identifier of 2^17 = 131072
    // characters, so copying it for each base would come to about 170 million characters from a
    // document of some 136 thousand.
    for (int i = 0; i < 1300; ++i)
        zBases += "t.a;";
    const std::string zDocument = inRoot(R"(<Table id="t"><Table id="a"><Bool id=")" + std::string(1 << 17, 'x') +
                                         R"("/></Table><Table id="b" base=")" + zBases + R"("/></Table>)");
    storeMetadata(zDocument);
    // The table b is left out, and what was read before it can still be enumerated.
    EXPECT_EQ(namesOf(component()->enumerateProperties()), Names{"a"});
    reload();
    // Compared inside EXPECT_TRUE so that a failure does not print two texts of that length.
    EXPECT_TRUE(bytesAt(kzUserPart) == zDocument);
}

TEST_F(DataFrontEnd, WhatThePackagesDocumentsCostIsBoundedByTheBrokersSettings)
{
    // Each level derives two tables from the one below, so that each doubles what the document costs.
    std::string zLevels = R"(<Table id="t0"><String id="s">)" + std::string(200, 'x') + "</String></Table>";
    // Level 1 holds the 200-character string twice, level 2 four times, level 10 2^10 = 1024
    // times. Levels 0 to 10 together hold 2047 copies, about 409 thousand characters, from a few
    // short lines of XML.
    for (int i = 1; i <= 10; ++i) {
        const std::string zBelow = "top.t" + std::to_string(i - 1);
        zLevels += "<Table id=\"t" + std::to_string(i) + R"("><Table id="a" base=")" + zBelow +
                   R"("/><Table id="b" base=")" + zBelow + R"("/></Table>)";
    }
    // The table last stands behind the costly ones, so p is read when the document got through to
    // its end.
    const std::string zDocument =
        inRoot(R"(<Table id="top">)" + zLevels + R"(<Table id="last"><String id="p">read</String></Table></Table>)");
    constexpr int kComponents = 8;
    for (int i = 0; i < kComponents; ++i) {
        const auto pComponent = addComponent(u"c" + WideString(std::to_string(i)));
        const auto pPart = own(IDataFrontEnd::map(pComponent.get(), eUserXML));
        // As in storeMetadata, the store is dropped before the bytes are written, here for eight
        // components in one package.
        IDataFrontEnd::unmap(pComponent.get(), false);
        writeResource(*pPart, zDocument);
    }

    // First 4 << 20 = 4194304 bytes, which the eight documents exceed together, then the default,
    // which has room for them.
    for (const std::uint64_t nAllowed : {std::uint64_t{4} << 20, MetadataSettings::knDefaultPackageCost}) {
        reload();
        // Set after the reload and before the first document is read, as reading is when the cost
        // is counted.
        pBroker->metadataSettings({.nPackageCost = nAllowed});
        reports.clear();
        testing::internal::CaptureStderr();
        int nRefused = 0;
        for (int i = 0; i < kComponents; ++i) {
            const WideString zName = u"c" + WideString(std::to_string(i));
            const auto pComponent = component(zName);
            const WideString zLast = get(*pComponent, u"last.p");
            // A document that was read whole must also give the property at its end; the rest of
            // the loop body deals with those refused.
            if (!IDataFrontEnd::incomplete(pComponent.get(), eUserXML)) {
                EXPECT_EQ(zLast, u"read");
                continue;
            }
            ++nRefused;
            EXPECT_TRUE(reports.has(Reports::eError, "/K/" + zName.utf8() + ".assets/" + zName.utf8() + ".user.xml"));
            EXPECT_TRUE(reports.has(Reports::eError, "would cost more than " + std::to_string(nAllowed) + " bytes"));
        }
        testing::internal::GetCapturedStderr();
        if (nAllowed == MetadataSettings::knDefaultPackageCost) {
            EXPECT_EQ(nRefused, 0);
        } else {
            EXPECT_GT(nRefused, 0);
            // The eight documents are alike, so a limit on each alone would refuse all or none.
            // Some passing and some failing shows that the cost is added up over the package.
            EXPECT_LT(nRefused, kComponents);
        }
    }
}

TEST_F(DataFrontEnd, ADamagedImageMayBeLookedAtAndReset)
{
    // The text begins like an image and goes on with bytes that make no sense as one. Reading
    // gives an empty answer and a report, not an exception.
    storeMetadata("ZELSTORE and then nonsense", eUserBinary);
    EXPECT_EQ(get(*component(), u"p", eUserBinary), u"absent");
    EXPECT_TRUE(reports.has(Reports::eError, "/K/c.assets/c.user.bin"));
    EXPECT_TRUE(IDataFrontEnd::incomplete(component().get(), eUserBinary));
    save();
    // The save must leave the unreadable bytes as they were.
    EXPECT_EQ(bytesAt(u"/K/c.assets/c.user.bin"), "ZELSTORE and then nonsense");

    // After this call, which gets null for both part and reader, the part takes edits again, and
    // the new value survives a reload.
    EXPECT_TRUE(IDataFrontEnd::reset(nullptr, nullptr));
    put(*component(), u"p", u"fresh", eUserBinary);
    reload();
    EXPECT_EQ(get(*component(), u"p", eUserBinary), u"fresh");
}

TEST_F(DataFrontEnd, AWellSealedImageOfBadRecordsIsHarmless)
{
    // Holds many kinds of record, among them a name, a default, a node, a map with a nested value
    // and arrays, so that a random byte can hit any of them.
    const Document sound(
        R"(<Table id="t"><Name>n</Name><Default unit="Inch" type="double"/><Node id="n"/>)"
        R"(<Map id="m" key="string" type="property"><Entry key="k"><Time id="s">x</Time></Entry></Map>)"
        R"(<Array id="a" type="uri"><Val>u</Val></Array><Array id="i" type="int16"><Val/></Array></Table>)");
    const auto pComponent = addComponent();
    const auto pPart = own(IDataFrontEnd::map(pComponent.get(), eUserBinary));
    std::mt19937 random(11);
    for (int nRound = 0; nRound < 400; ++nRound) {
        // Each round damages a fresh clone of the sound store, so the damage does not add up.
        const auto spHostile = IDataStore::clone(sound.store());
        const auto record = spHostile->edit(random() % spHostile->endOffset());
        // One byte in each round: 0xFF every fourth time, otherwise a value from 0 to 25.
        record[random() % record.size()] = std::byte(nRound % 4 == 0 ? 0xFF : random() % 26);
        // Drops the store of the round before, so that the next map reads the bytes about to be
        // written.
        IDataFrontEnd::unmap(pComponent.get(), false);
        // The store writes its own image, so the file is well formed around the bad record and the
        // damage reaches the code that follows records.
        ASSERT_TRUE(spHostile->save(*own(pPart->createDataWriter())));

        ASSERT_TRUE(own(IDataFrontEnd::map(pComponent.get(), eUserBinary)));
        IDataStore* pStore = IDataFrontEnd::get(pPart.get());
        std::string zXML;
        try {
            // Walks the whole tree from the root. The writer is given up with release and fills
            // zXML.
            IXMLFrontEnd::serialize(pStore, std::make_unique<StringWriter>(zXML).release(), kRootOffset);
        } catch (const Exception& failure) {
            // An exception is allowed while serialising, as long as the function it names does not
            // belong to IDataStore.
            ASSERT_EQ(failure.function().find("IDataStore"), std::string_view::npos);
        }
        // Clearing has to cope with the damaged records too, and must leave the root as the single
        // record.
        Metadata::Root(*pStore).clear();
        ASSERT_EQ(pStore->recordCount(), 1u);
    }
}

TEST_F(DataFrontEnd, AWriteThatFailsNamesThePartAndKeepsItsBytes)
{
    const auto pComponent = addComponent();
    put(*pComponent, u"p", u"old");
    put(*pComponent, u"p", u"old", eUserBinary);
    save();
    // The mapped edits are written here, so this is the step that meets the size limit.
    const auto commit = [&] { IDataFrontEnd::commit(pComponent.get()); };

    for (const MetadataType eType : {eUserXML, eUserBinary}) {
        // With 100000 characters the document cannot fit under the limit of 10000 set below, so
        // its write fails.
        put(*pComponent, u"p", std::string(100'000, 'x'), eType);
        {
            const FileSizeLimit limit(10'000);
            // The prefix fits both c.user.xml and c.user.bin, so one check serves the two rounds.
            EXPECT_TRUE(throws<IOException>(commit, "c.user."));
        }
        // Without this, get would answer from the mapped store, which still has the long text.
        // After it the value comes from the part's bytes.
        IDataFrontEnd::unmap(pComponent.get(), false);
        EXPECT_EQ(get(*pComponent, u"p", eType), u"old");
    }
}

TEST_F(DataFrontEnd, OnlyAPartThatIsMetadataAndNobodyElsesIsAdopted)
{
    put(*addComponent(), u"p", u"the component's");
    // A resource c inside component c would keep its metadata at /K/c.assets/c.user.xml too, the
    // name the component has already taken.
    addResource(*component(), u"c");
    const auto pOther = addComponent(u"d");
    // The same clash the other way round: here the resource d stores first, so the component d is
    // the one to come too late.
    put(*addResource(*pOther, u"d"), u"p", u"the resource's");
    // Parts that happen to bear a metadata name but hold plain text, some other XML or nothing.
    // Each must be refused and left byte for byte as it was.
    for (const auto& [zName, zBytes] : {std::pair{u"text", "my notes"}, {u"xml", "<notes/>"}, {u"empty", ""}}) {
        const auto pAsset = addResource(*pOther, zName);
        const auto pMine = addResource(*pOther, WideString(zName) + u".user.xml", zBytes);
        EXPECT_TRUE(throws<IllegalStateException>([&] { get(*pAsset, u"p"); }, "not a metadata document"));
        EXPECT_FALSE(IDataFrontEnd::commit(pAsset.get()));
        EXPECT_EQ(readResource(*pMine), zBytes);
    }
    // This part was added by hand as well, but its content is a metadata document, so resource r
    // takes it over.
    addResource(*pOther, u"r.user.xml", inRoot(R"(<Table id="t"><String id="p">adopted</String></Table>)"));
    EXPECT_EQ(get(*addResource(*pOther, u"r"), u"p"), u"adopted");

    reload();
    // After the reload the two latecomers still have no metadata of their own. They must get an
    // error and not the other asset's document.
    for (const char16_t* zRival : {u"/K/c.assets/c", u"/K/d"}) {
        const auto pRival = assetAt<IDesignAsset>(*pPackage, zRival);
        EXPECT_FALSE(IDataFrontEnd::mapped(pRival.get(), eUserXML));
        EXPECT_TRUE(throws<IllegalStateException>([&] { get(*pRival, u"p"); }, "another asset"));
    }
    EXPECT_EQ(get(*component(), u"p"), u"the component's");
    EXPECT_EQ(get(*assetAt(*pPackage, u"/K/d.assets/d"), u"p"), u"the resource's");
}

TEST_F(DataFrontEnd, IncludesAreFoundInThePackageButNotTheDocumentItself)
{
    addResource(*addComponent(u"library"), u"shared.xml",
                inRoot(R"(<Table id="base"><URI id="p">shared</URI></Table>)"));
    // The first include names the very document it stands in; the second is sound, and t derives
    // from it.
    storeMetadata(inRoot(R"(<Include id="self" uri="/K/c.assets/c.user.xml"/>)"
                         R"(<Include id="lib" uri="/K/library.assets/shared.xml"/><Table id="t" base="lib.base"/>)"));
    testing::internal::CaptureStderr();
    // The include that loops is dropped, but the members from the library still arrive.
    EXPECT_EQ(get(*component(), u"p"), u"shared");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("leads back to itself"), std::string::npos);
    EXPECT_TRUE(reports.has(Reports::eError, "/K/c.assets/c.user.xml"));

    // The include's failure does not bar edits to the part, and the commit writes the refused
    // include back out unchanged.
    put(*component(), u"q", u"added");
    EXPECT_TRUE(IDataFrontEnd::commit(component().get()));
    EXPECT_NE(bytesAt(kzUserPart).find(R"(<Include id="self" uri="/K/c.assets/c.user.xml"/>)"), std::string::npos);
}

TEST_F(DataFrontEnd, AnIncludeReadsAFileOfTheMachineOnlyWhereTheBrokerAllowsIt)
{
    // A file beside the package in the test's own directory, not a part of it.
    writeFile(directory / "lib.xml", inRoot(R"(<Table id="t"><String id="p">from the file</String></Table>)"));
    storeMetadata(inRoot(R"(<Include id="lib" uri=")" + directory / "lib.xml" +
                         R"("/><Table id="t" base="lib.t"><String id="own">kept</String></Table>)"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(get(*component(), u"own"), u"kept");
    // Without an allowed folder the include adds nothing, so p is missing while the table's own
    // member is kept.
    EXPECT_EQ(get(*component(), u"p"), u"absent");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no folder is open to includes"), std::string::npos);
    EXPECT_TRUE(reports.has(Reports::eError, directory / "lib.xml"));

    reload();
    // Given after the reload and before the document is read again. The same include, unchanged in
    // the part, now finds its file.
    pBroker->metadataSettings({.includeFolders = {directory.path()}});
    EXPECT_EQ(get(*component(), u"p"), u"from the file");
}

TEST_F(DataFrontEnd, AnIncludeThatFailsAsItIsReadHasNoMembersAndHarmsNothingElse)
{
    std::string zShared;
    // The members p0 to p2999 hold multiples of 7919, which makes the part long enough for a byte
    // in the middle to be damaged, and gives p1 the value 7919.
    for (int i = 0; i < 3000; ++i)
        zShared += "<Int32 id=\"p" + std::to_string(i) + "\">" + std::to_string(i * 7919) + "</Int32>";
    addResource(*addComponent(u"library"), u"shared.xml", inRoot(R"(<Table id="base">)" + zShared + "</Table>"));
    const std::string zOwn = inRoot(R"(<Include id="lib" uri="/K/library.assets/shared.xml"/>)"
                                    R"(<Table id="t" base="lib.base"><String id="own">kept</String></Table>)");
    storeMetadata(zOwn);
    const auto p1 = [&] { return own(own(IDataFrontEnd::toplevel(component().get(), eUserXML))->property(u"p1")); };
    // The sound case first, so that the later absence of p1 is known to come from the damage.
    EXPECT_EQ(own(p1()->value())->data().get<int>(), 7919);
    EXPECT_FALSE(IDataFrontEnd::incomplete(component().get(), eUserXML));
    save();

    // The stored bytes of the included part are damaged where its entry's data lies, so its reading fails half way.
    std::string zFile = readFile(zPath);
    // Finds the first mention of the part's name in the file, goes 2000 bytes on into its data and
    // flips four bits of that byte.
    zFile[zFile.find("K/library.assets/shared.xml") + 2000] ^= 0x55;
    writeFile(zPath, zFile);
    // A load alone, because reload saves first and would write over the damaged file.
    load();
    reports.clear();
    // Looks twice: once as the document is read and once when it is mapped already. Both must give
    // the same answer.
    for (int nLook = 0; nLook < 2; ++nLook) {
        EXPECT_EQ(get(*component(), u"own"), u"kept");
        // The include failed half way, yet none of its members may show, not even p1, which comes
        // early in it.
        EXPECT_FALSE(p1());
        EXPECT_EQ(namesOf(component()->enumerateProperties()), Names{"own"});
    }
    EXPECT_TRUE(reports.has(Reports::eError, "/K/library.assets/shared.xml"));
    EXPECT_TRUE(reports.has(Reports::eError, "/K/c.assets/c.user.xml"));
    EXPECT_TRUE(IDataFrontEnd::incomplete(component().get(), eUserXML));

    // What the include had is not the part's to keep, so a change to the part is written, with the include in it.
    put(*component(), u"more", u"added");
    EXPECT_TRUE(IDataFrontEnd::commit(component().get()));
    EXPECT_NE(bytesAt(kzUserPart).find("added"), std::string::npos);
    EXPECT_NE(bytesAt(kzUserPart).find(R"(<Include id="lib" uri="/K/library.assets/shared.xml"/>)"), std::string::npos);
}

TEST_F(DataFrontEnd, APartThatFailsAsItIsReadIsReportedAndMarkedIncomplete)
{
    std::string zMembers;
    for (int i = 0; i < 3000; ++i)
        zMembers += "<Int32 id=\"p" + std::to_string(i) + "\">" + std::to_string(i * 7919) + "</Int32>";
    storeMetadata(inRoot(R"(<Table id="t">)" + zMembers + "</Table>"));
    std::string zFile = readFile(zPath);
    // The damage now hits the component's own part and not an included one, so the outcome
    // differs: edits are refused below.
    zFile[zFile.find("K/c.assets/c.user.xml") + 2000] ^= 0x55;
    writeFile(zPath, zFile);
    load();

    // What was read before the failure is not fixed here, just that looking does not throw, the
    // first time or the second.
    for (int nLook = 0; nLook < 2; ++nLook)
        EXPECT_NO_THROW(namesOf(component()->enumerateProperties()));
    EXPECT_TRUE(reports.has(Reports::eError, "/K/c.assets/c.user.xml"));
    EXPECT_TRUE(IDataFrontEnd::incomplete(component().get(), eUserXML));
    EXPECT_TRUE(throws<IllegalStateException>([&] { put(*component(), u"q", u"new"); }, "/K/c.assets/c.user.xml"));
    // With nothing accepted there is nothing to write, so a commit must pass quietly.
    EXPECT_NO_THROW(IDataFrontEnd::commit(component().get()));
}

TEST_F(DataFrontEnd, DamagedDocumentsAreReportedByPartAndMarkedIncomplete)
{
    const std::string zSound = inRoot(R"(<Table id="t"><String id="p">seen</String><Int32 id="q">7</Int32></Table>)");
    // Six kinds of damage: cut near the end, cut early, a control character, a doubled bracket, an
    // unknown element and a number that is none.
    for (const std::string& zDamaged :
         {zSound.substr(0, zSound.size() - 9), zSound.substr(0, 45), zSound.substr(0, 60) + '\x01' + zSound.substr(60),
          zSound.substr(0, 20) + "<<" + zSound.substr(20),
          inRoot(R"(<Table id="t"><String id="p">seen</String><Dooble id="d"/></Table>)"),
          inRoot(R"(<Table id="t"><String id="p">seen</String><Int32 id="q">x</Int32></Table>)")}) {
        SCOPED_TRACE(zDamaged);
        storeMetadata(zDamaged);
        // Drops what storing may have reported, so that the count of one below belongs to the
        // reading.
        reports.clear();
        testing::internal::CaptureStderr();
        const auto pTable = own(IDataFrontEnd::toplevel(component().get(), eUserXML));
        EXPECT_NE(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(reports.has(Reports::eError, "/K/c.assets/c.user.xml"));
        EXPECT_EQ(reports.all().size(), 1u);
        EXPECT_TRUE(IDataFrontEnd::incomplete(component().get(), eUserXML));
        // The mark belongs to one document; another type of the same component is unaffected.
        EXPECT_FALSE(IDataFrontEnd::incomplete(component().get(), eStandard));

        EXPECT_TRUE(throws<IllegalStateException>([&] { put(*component(), u"r", u"new"); }, "/K/c.assets/c.user.xml"));
        save();
        EXPECT_EQ(bytesAt(kzUserPart), zDamaged);
        // storeMetadata adds component c again in the next round, so it needs an empty package.
        pPackage = client::createDesign(*pBroker);
    }
    storeMetadata(zSound);
    EXPECT_EQ(get(*component(), u"p"), u"seen");
    EXPECT_FALSE(IDataFrontEnd::incomplete(component().get(), eUserXML));
}

TEST_F(DataFrontEnd, AMemberThatTheDocumentEndsInIsLeftOut)
{
    const std::string zSound = inRoot(R"(<Table id="t"><String id="p">seen</String><Int32 id="q">7</Int32></Table>)");
    // The text ends right after the start tag, or inside the end tag, when the 7 has been seen but
    // the element was never closed.
    for (const std::string_view zEnd : {R"(<Int32 id="q">)", R"(<Int32 id="q">7</I)"}) {
        SCOPED_TRACE(zEnd);
        // Keeps the document up to and including zEnd, so the second case ends in "</I".
        storeMetadata(zSound.substr(0, zSound.find(zEnd) + zEnd.size()));
        testing::internal::CaptureStderr();
        // A value from an unfinished element might be cut short, so the member is dropped, while
        // p, closed before it, stays.
        EXPECT_EQ(get(*component(), u"q"), u"absent");
        EXPECT_EQ(get(*component(), u"p"), u"seen");
        testing::internal::GetCapturedStderr();
        pPackage = client::createDesign(*pBroker);
    }
}

TEST_F(DataFrontEnd, HostileDocumentsNeverThrowAndWhatWasNotReadWholeKeepsItsBytes)
{
    // Uses includes, names, defaults, maps, arrays and nested values at once, so that the cuts and
    // flipped bits below reach many paths of the reader.
    const std::string zSound = inRoot(
        R"(<Include id="lib" uri="/K/library.assets/shared.xml"/>)"
        R"(<Table id="t" base="lib.base"><Name locale="de">T</Name><Default unit="Inch" type="double"/>)"
        R"(<Double id="d" unit="Inch">1.5</Double><Map id="m" key="string" type="int32"><Entry key="k">7</Entry>)"
        R"(</Map><Map id="n" key="double" type="uri"><Entry><Key>nan(0x3)</Key><Val>v</Val></Entry></Map>)"
        R"(<Array id="a" type="uri"><Val>x</Val></Array><Primitive id="p" type="property"><Val>)"
        R"(<Int8 id="n">3</Int8></Val></Primitive></Table>)");
    std::vector<std::string> documents;
    // One document for each ninth byte, starting with a single character.
    for (std::size_t nCut = 1; nCut < zSound.size(); nCut += 9)
        documents.push_back(zSound.substr(0, nCut));
    std::mt19937 random(12);
    for (int i = 0; i < 80; ++i) {
        std::string zFlipped = zSound;
        // Flips one random bit of one random byte; the fixed seed above makes the same 80
        // documents in each run.
        zFlipped[random() % zFlipped.size()] ^= static_cast<char>(1 << random() % 8);
        documents.push_back(zFlipped);
    }
    // Wraps the text in itself 300 times to test deep nesting.
    std::string zDeep;
    for (int i = 0; i < 300; ++i)
        zDeep = "<Table id=\"t\">" + zDeep + "</Table>";
    documents.push_back(inRoot(zDeep));
    // Numbers beyond their types: an integer of 5001 digits and exponents too small or too large
    // for a double.
    documents.push_back(inRoot(R"(<Table id="t"><UInt64 id="a">1)" + std::string(5000, '9') +
                               R"(</UInt64>)"
                               R"(<Double id="b">1e-99999999999999999999999</Double><Vector4 id="c">1e400</Vector4>)"
                               R"(</Table>)"));
    // Includes that point at the document itself and at files outside the package.
    documents.push_back(
        inRoot(R"(<Include id="self" uri="/K/c.assets/c.user.xml"/><Include id="out" uri="/etc/hostname"/>)"
               R"(<Include id="up" uri="../../../../../../etc/passwd"/><Table id="t"/>)"));

    for (const std::string& zDocument : documents) {
        SCOPED_TRACE(zDocument);
        pPackage = client::createDesign(*pBroker);
        addResource(*addComponent(u"library"), u"shared.xml",
                    inRoot(R"(<Table id="base"><URI id="u">s</URI></Table>)"));
        storeMetadata(zDocument);
        reports.clear();
        testing::internal::CaptureStderr();
        bool bIncomplete = false;
        EXPECT_NO_THROW({
            namesOf(component()->enumerateProperties());
            bIncomplete = IDataFrontEnd::incomplete(component().get(), eUserXML);
        });
        testing::internal::GetCapturedStderr();
        // Both directions are checked: an incomplete document must have been reported under its
        // own name, and a reported one must be marked.
        EXPECT_EQ(bIncomplete, reports.has(Reports::eError, "/K/c.assets/c.user.xml")) << reports.all().size();

        // Either outcome is allowed. If the edit is refused, the document must be incomplete and
        // keep its bytes; if it is taken, it must survive a save and a load. An incomplete
        // document can still take edits when the fault lies in an include.
        try {
            put(*component(), u"added", u"x");
        } catch (const IllegalStateException& failure) {
            EXPECT_TRUE(bIncomplete);
            EXPECT_NE(std::string_view(failure.what()).find("c.user.xml"), std::string_view::npos);
            save();
            EXPECT_EQ(bytesAt(kzUserPart), zDocument);
            continue;
        }
        save();
        load();
        EXPECT_EQ(get(*component(), u"added"), u"x");
    }
}

TEST_F(DataFrontEnd, AnIncludeMadeOnAMappedStoreLooksInItsPackageFirst)
{
    addResource(*addComponent(u"library"), u"shared.xml",
                inRoot(R"(<Table id="base"><URI id="p">shared</URI></Table>)"));
    // The component's own document is new and empty; the package is known to the store because the
    // part was mapped.
    const auto pPart = own(IDataFrontEnd::map(addComponent().get(), eUserXML));
    IDataStore& store = *IDataFrontEnd::get(pPart.get());
    // Held while the include is made and read directly on the store, without the handles used
    // elsewhere here.
    const auto guard = store.guard();
    const Metadata::Include include(store, u"lib", u"/K/library.assets/shared.xml");
    // The count is that of the included document's members, here the single table base.
    EXPECT_EQ(include.count(), 1u);
    EXPECT_NE(include.find(u"base"), BADOFF);
}

TEST_F(DataFrontEnd, AnIncludedDocumentWithARefusedElementKeepsTheRestAndIsReported)
{
    addResource(*addComponent(u"library"), u"shared.xml",
                inRoot(R"(<Table id="base"><URI id="p">shared</URI><Dooble id="d"/></Table>)"));
    storeMetadata(inRoot(R"(<Include id="lib" uri="/K/library.assets/shared.xml"/><Table id="t" base="lib.base"/>)"));
    testing::internal::CaptureStderr();
    // The unknown element costs just itself: p, read before it, still reaches t through its base.
    EXPECT_EQ(get(*component(), u"p"), u"shared");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("unknown XML element"), std::string::npos);
    EXPECT_TRUE(reports.has(Reports::eError, "/K/library.assets/shared.xml"));
    // The fault lies in the library, but the part that includes it is marked too, as it does not
    // show everything it asked for.
    EXPECT_TRUE(IDataFrontEnd::incomplete(component().get(), eUserXML));

    // Unlike damage in the part itself, this does not refuse edits.
    put(*component(), u"q", u"added");
    reload();
    EXPECT_EQ(get(*component(), u"q"), u"added");
}

TEST_F(DataFrontEnd, MovesKeepMetadataWhetherStoredOrUncommitted)
{
    {
        const auto pComponent = addComponent();
        const auto pSegment = own(own(pComponent->createFolder(u"f"))->createSegment(u"s"));
        // These values are saved and reloaded before the moves, so they test stored parts; the
        // ones put after the reload test stores not yet committed.
        put(*pComponent, u"p", u"stored", eStandard);
        put(*pSegment, u"p", u"stored", eStandard);
        put(*addResource(*pSegment, u"r"), u"p", u"stored", eStandard);
        addComponent(u"d");
    }
    reload();
    std::unique_ptr<IDesignProperty> pHeld;
    // A component, a segment inside a folder, and a resource inside that segment, so each kind is
    // moved on its own or along with what contains it.
    for (const char16_t* zURI : {u"/K/c", u"/K/c.assets/f/s", u"/K/c.assets/f/s.assets/r"}) {
        const auto pAsset = assetAt<IDesignAsset>(*pPackage, zURI);
        put(*pAsset, u"p", u"uncommitted");
        put(*pAsset, u"p", u"binary", eUserBinary);
        EXPECT_TRUE(own(pAsset->createReference(u"link")));
        // Replaced in each pass, so after the loop it belongs to resource r, the one that moves
        // furthest.
        pHeld = own(pAsset->createPrimitive(u"held", eString));
    }

    own(component()->findFolder(u"f"))->move(component(u"d").get());
    // Resource r has already moved to d with the folder f and the segment s, hence its address
    // here; now it goes on alone to component c.
    pBroker->requestResourceService()->moveResource(component().get(),
                                                    assetAt(*pPackage, u"/K/d.assets/f/s.assets/r").get());
    const auto pSecond = client::createDesign(*pBroker);
    // Moves both components into another package, so the stores have to change packages with them.
    for (const char16_t* zName : {u"c", u"d"})
        pBroker->requestComponentService()->moveComponent(pSecond.get(), component(zName).get());
    // Written through a handle taken before all the moves. It must reach the document at the
    // resource's final address.
    setText(*pHeld, u"after the moves");
    client::saveDesign(*pSecond, zPath);

    const auto pLoaded = client::loadDesign(*pBroker, zPath);
    for (const char16_t* zURI : {u"/K/c", u"/K/d.assets/f/s", u"/K/c.assets/r"}) {
        const auto pAsset = assetAt<IDesignAsset>(*pLoaded, zURI);
        // The relationship to the metadata has to move as well, or the parts would be there but
        // unconnected.
        EXPECT_TRUE(driverOf(*pLoaded).logicalRoot()->part(zURI)->firstRelationship(uri::kzMetadata));
        EXPECT_EQ(get(*pAsset, u"p", eStandard), u"stored");
        EXPECT_EQ(get(*pAsset, u"p"), u"uncommitted");
        EXPECT_EQ(get(*pAsset, u"p", eUserBinary), u"binary");
        EXPECT_TRUE(own(pAsset->enumerateReferences())->valid());
    }
    EXPECT_EQ(get(*assetAt(*pLoaded, u"/K/c.assets/r"), u"held"), u"after the moves");
}

TEST_F(DataFrontEnd, StoresGoWithTheirAssetTheirPartOrTheirPackage)
{
    const auto pComponent = addComponent();
    // Kept beyond the life of its resource, and written to near the end of the test.
    const auto pHeld = own(addResource(*pComponent, u"r")->createPrimitive(u"p", eString));
    pComponent->destroyResource(u"r");
    // A new resource under the old name must not inherit the store of the one destroyed.
    EXPECT_EQ(get(*addResource(*pComponent, u"r"), u"p"), u"absent");

    put(*pComponent, u"p", u"dropped");
    // Here the metadata part itself is destroyed, and its uncommitted content goes with it.
    pComponent->destroyResource(u"c.user.xml");
    EXPECT_EQ(get(*pComponent, u"p"), u"absent");

    put(*pComponent, u"p", u"saved");
    save();
    const auto pUnloaded = own(pComponent->findProperty(u"p"));
    pPackage->unload();
    pPackage->load();
    // The handle belongs to a store from before the unload. The write does no harm but is lost, as
    // does the one to the destroyed resource, and p is still "saved" after the reload.
    setText(*pUnloaded, u"lost");
    setText(*pHeld, u"lost");
    put(*component(), u"q", u"new");
    reload();
    EXPECT_EQ(get(*component(), u"p"), u"saved");
    EXPECT_EQ(get(*component(), u"q"), u"new");
}

TEST_F(DataFrontEnd, ThreadsMapEditAndCommitOneDocument)
{
    addComponent();
    {
        // A jthread joins when it is destroyed, so the end of this block waits for all four
        // threads before the reload.
        std::vector<std::jthread> threads;
        for (int nThread = 0; nThread < 4; ++nThread) {
            threads.emplace_back([this, nThread] {
                // Each thread takes its own handle to the component, but the document behind them
                // is the same.
                const auto pComponent = component();
                for (int i = 0; i < 20; ++i) {
                    // Thread 0 uses the names 0 to 19 and thread 3 the names 60 to 79, so no two
                    // threads touch one property and the count must come to 4 * 20 = 80.
                    put(*pComponent, std::to_string(nThread * 20 + i), u"v");
                    // Commits after each edit, so that writing the document meets edits by the
                    // other threads.
                    IDataFrontEnd::commit(pComponent.get());
                }
            });
        }
    }
    reload();
    EXPECT_EQ(own(IDataFrontEnd::toplevel(component().get(), eUserXML))->count(), 80u);
}

} // namespace
} // namespace zel::test
