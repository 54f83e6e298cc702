/*
 * Runs the metadata service on an asset supplied by the fixture and checks what it finds, creates,
 * removes and refuses. Documents are told apart by three texts, while properties live either in
 * the asset's default table or in a table handed to the call. Results pass through own(), which
 * holds them for as long as the expression or variable needs them. Failures are checked by the
 * exception's function and text, so renaming a service function or rewording a condition shows up
 * here.
 */
#include "support/PropertyFixture.h"

#include <zel/design/services/DesignMetadataService.h>

#include <functional>
#include <set>

namespace zel::test {
namespace {

using enum IDesignProperty::teValueType;
using MetadataService = PropertyFixture;

TEST_F(MetadataService, FindsADocumentByAllThreeOfItsTexts)
{
    // Used up to reload() and not after it; the later calls fetch the asset from pAsset again.
    IDesignAsset* const pOwner = pAsset.get();
    EXPECT_EQ(own(metadata().createGbXMLDocument(pOwner, u"energy.xml"))->type(), u"application/xml");
    EXPECT_EQ(own(metadata().createPartAtomDocument(pOwner, u"atom.xml"))->type(), u"application/atom+xml");
    EXPECT_TRUE(own(metadata().createMetadataDocument(pOwner, u"notes", u"urn:notes", u"text/plain")));
    reload();

    const auto find = [&](const WideString& zName, const WideString& zKind, const WideString& zContent) {
        return own(metadata().findMetadataDocument(pAsset.get(), zName, zKind, zContent));
    };
    // The first call matches in all three texts and each of the next three differs in one of them,
    // so no text can be left out of the comparison. The name differs in case alone and still must
    // not match.
    EXPECT_TRUE(find(u"notes", u"urn:notes", u"text/plain"));
    EXPECT_FALSE(find(u"Notes", u"urn:notes", u"text/plain"));
    EXPECT_FALSE(find(u"notes", u"urn:other", u"text/plain"));
    EXPECT_FALSE(find(u"notes", u"urn:notes", u"text/html"));
    EXPECT_TRUE(own(metadata().findGbXMLDocument(pAsset.get(), u"energy.xml")));
    EXPECT_TRUE(own(metadata().findPartAtomDocument(pAsset.get(), u"atom.xml")));
    // energy.xml exists, but as a gbXML document, so the same name under the other kind finds
    // nothing. Creating it again under its own kind is refused, even though it was created before
    // the reload.
    EXPECT_FALSE(own(metadata().findPartAtomDocument(pAsset.get(), u"energy.xml")));
    EXPECT_TRUE(throws<Exception>([&] { std::ignore = metadata().createGbXMLDocument(pAsset.get(), u"energy.xml"); },
                                  "MetadataDocument exists!"));
}

TEST_F(MetadataService, AnOperationWithoutAssetNamesItselfAndTheCause)
{
    // The inner functions are called on the concrete class. The reference form of dynamic_cast
    // throws if the fixture supplies a different implementation, instead of going on with null.
    DesignMetadataService& service = dynamic_cast<DesignMetadataService&>(metadata());
    // The text is the function the exception has to name, which is not always the one called:
    // createPrimitive fails as innerCreatePrimitive, where the asset is checked, while
    // removeProperty fails under its own name.
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"innerFindProperty", [&] { own(service.innerFindProperty(nullptr, u"p")).reset(); }},
        {"innerEnumerateProperties", [&] { own(service.innerEnumerateProperties(nullptr)).reset(); }},
        {"innerRemoveProperty", [&] { service.innerRemoveProperty(nullptr, u"p"); }},
        {"innerRenameProperty", [&] { service.innerRenameProperty(nullptr, u"p", u"q"); }},
        {"innerCreatePrimitive", [&] { std::ignore = service.createPrimitive(nullptr, u"p", eBool, nullptr); }},
        {"innerCreateArray", [&] { std::ignore = service.createArray(nullptr, u"p", eBool, nullptr); }},
        {"innerCreateMap", [&] { std::ignore = service.createMap(nullptr, u"p", eString, eBool, nullptr); }},
        {"innerCreateTable", [&] { std::ignore = service.createTable(nullptr, u"t", nullptr); }},
        {"removeProperty", [&] { service.removeProperty(nullptr, u"p", nullptr); }},
        {"findPropertyTable", [&] { std::ignore = service.findPropertyTable(nullptr, u"t"); }},
        {"standardMetadata", [&] { std::ignore = service.standardMetadata(nullptr); }}};

    // Collects the source line of each failure. insert() reports false for a line already present,
    // so two operations that fail at one shared place would not pass.
    std::set<unsigned> lines;
    for (const auto& [zName, operation] : operations) {
        SCOPED_TRACE(zName);
        try {
            operation();
            // Reached when the operation did not throw. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE();
        } catch (const InvalidParameterException& failure) {
            EXPECT_EQ(std::string(failure.function()), std::string("zel::DesignMetadataService::") + zName);
            EXPECT_EQ(std::string(failure.what()), "The asset is null or no asset of a design package.");
            EXPECT_TRUE(lines.insert(failure.line()).second);
            EXPECT_NE(failure.line(), 0u);
        }
    }
}

TEST_F(MetadataService, WorksOnTheGivenTableOrElseTheDefaultOne)
{
    EXPECT_FALSE(own(metadata().findProperty(pAsset.get(), u"absent")));
    // A lookup that found nothing was enough to have eUserXML mapped for the asset.
    EXPECT_TRUE(data::IDataFrontEnd::mapped(pAsset.get(), eUserXML));

    const auto pGiven = own(metadata().createTable(pAsset.get(), u"t"));
    EXPECT_TRUE(own(metadata().createArray(pAsset.get(), u"outer", eBool)));
    // With a table given, the asset may be null. So p and m go into t, while outer goes into the
    // default table; removing p by the asset alone therefore finds nothing, and removing it
    // through pGiven succeeds.
    EXPECT_TRUE(own(metadata().createPrimitive(nullptr, u"p", eBool, pGiven.get())));
    EXPECT_TRUE(own(metadata().createMap(nullptr, u"m", eString, eBool, pGiven.get())));
    EXPECT_FALSE(metadata().removeProperty(pAsset.get(), u"p"));
    EXPECT_TRUE(metadata().removeProperty(nullptr, u"p", pGiven.get()));
    EXPECT_TRUE(pAsset->renameProperty(u"outer", u"a"));

    // The renamed array keeps its place after t. Inside t just m is left, as p was removed, and a
    // is not found as a table because it is an array.
    EXPECT_EQ(namesOf(metadata().enumerateProperties(pAsset.get())), (Names{"t", "a"}));
    EXPECT_EQ(namesOf(metadata().enumerateProperties(own(metadata().findPropertyTable(pAsset.get(), u"t")).get())),
              Names{"m"});
    EXPECT_FALSE(own(metadata().findPropertyTable(pAsset.get(), u"a")));
}

TEST_F(MetadataService, ReportsBadArguments)
{
    IDesignMetadataService& service = metadata();
    IDesignAsset* const pOwner = pAsset.get();
    const auto pTable = table();

    // Each row pairs the text of the violated condition with a call that violates it. The null
    // asset comes with an empty name, so that row also fixes which of the two is checked first. A
    // null tag and an empty tag are separate conditions.
    expectRefusals(
        {{"!zName.isEmpty()", [&] { return service.createMetadataDocument(pOwner, u"", u"", u""); }},
         {"!zMetadataType.isEmpty()", [&] { return service.findMetadataDocument(pOwner, u"n", u"", u""); }},
         {"!zContentType.isEmpty()", [&] { return service.createMetadataDocument(pOwner, u"n", u"t", u""); }},
         {"pIAsset != 0", [&] { return service.createPartAtomDocument(nullptr, u""); }},
         {"zTag != 0", [&] { return service.createTable(pOwner, nullptr); }},
         {"eKeyType != IDesignProperty::eProperty", [&] { return service.createMap(pOwner, u"m", eProperty, eBool); }},
         {"!zTag.isEmpty()", [&] { return service.removeProperty(pOwner, u""); }},
         {"&rExt != &rBase", [&] { return service.extendPropertyTable(*pTable, *pTable), false; }}});
    EXPECT_EQ(pTable->count(), 0u);
}

} // namespace
} // namespace zel::test
