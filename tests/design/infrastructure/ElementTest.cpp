/*
 * Tests single elements on top of a zip package: a PackagePart without a part, and ResourceNode
 * objects over parts that the fixture adds. They follow a GUID from its creation into its own part
 * and back after reopening, then cover copying and passwords. Several tests call the same object
 * again after a failure, to show that the failure left nothing behind.
 */
#include "support/Reports.h"
#include "support/ZipFixture.h"

#include <veltrix/core/ZELUUID.h>
#include <veltrix/core/memory/Ownership.h>
#include <zel/design/infrastructure/Password.h>
#include <zel/design/infrastructure/Resource.h>
#include <zel/logical/RelationshipTypes.h>

namespace zel::test {
namespace {

using infrastructure::PackagePart;
using infrastructure::ResourceNode;

class ElementTest : public ZipFixture {
protected:
    Reports reports;
};

TEST_F(ElementTest, WhatNeedsAPartSaysWhichOperationMissedIt)
{
    PackagePart element;
    // The numbers are what failure.line() must return for each operation. The entry for 102 makes
    // two calls, and either may be the one that throws.
    const std::pair<unsigned, std::function<void()>> operations[] = {
        {71, [&] { element.name(); }},
        {82, [&] { element.uniqueName(); }},
        {95, [&] { element.elementSpec(); }},
        {102, [&] { element.elementSpec(u"first"), element.elementSpec(u"second"); }},
        {109, [&] { std::ignore = element.createDataReader(0); }},
        {139, [&] { std::ignore = element.createDataReadStream(0); }},
        {164, [&] { std::ignore = element.createDataWriter(); }},
        {183, [&] { std::ignore = element.createDataStream(); }},
        {209, [&] { element.length(); }}};
    for (const auto& [nLine, operation] : operations) {
        try {
            operation();
            ADD_FAILURE() << nLine << " threw nothing";
        } catch (const PreconditionException& failure) {
            EXPECT_EQ(failure.line(), nLine);
        }
    }
}

TEST_F(ElementTest, AGuidOutlivesTheObjectThatMadeIt)
{
    addPart(*spRoot, u"/a/b.xml");
    ZELUUID guid = ZELUUID::nil();
    {
        ResourceNode asset(spRoot->part(u"/a/b.xml"));
        // Must come before guid(), which creates the GUID; hasGuid() only looks.
        EXPECT_FALSE(asset.hasGuid());
        guid = asset.guid();
    }
    // Reads the package afresh, so the GUID can only come from the stored part.
    reopen();

    const auto spGuidPart = spRoot->part(u"/a/b.xml.guid");
    EXPECT_EQ(readPart(spGuidPart), guid.uuid());
    EXPECT_EQ(spGuidPart->contentType(), u"text/plain");
    EXPECT_EQ(spGuidPart->compressionMode(), 0u);
    ResourceNode stored(spRoot->part(u"/a/b.xml"));
    EXPECT_TRUE(stored.hasGuid());
    EXPECT_EQ(stored.guid(), guid);
}

TEST_F(ElementTest, AGuidPartWhoseNameIsTakenIsRefusedUntilItIsFree)
{
    ResourceNode asset(addPart(*spRoot, u"/b"));
    // Differs from /b.guid in case alone and still blocks it, as part names are compared without
    // regard to case. The part in the way must keep its contents.
    const auto spSquatter = addPart(*spRoot, u"/B.GUID", "the client's");
    EXPECT_TRUE(throws<IllegalStateException>([&] { asset.guid(); }, "b.guid"));
    EXPECT_EQ(readPart(spSquatter), "the client's");

    spRoot->removePart(u"/B.GUID");
    // The same object succeeds once the name is free, so the failed attempt was not remembered.
    EXPECT_NE(asset.guid(), ZELUUID::nil());
}

TEST_F(ElementTest, AStoredGuidEndsAtItsFirstZeroAndMustBeAUUID)
{
    const ZELUUID guid;
    const auto spOwner = addPart(*spRoot, u"/b");
    const auto spGuidPart = addPart(*spRoot, u"/b.guid", std::string(100, 'f'));
    // The relationship makes this part count as the owner's GUID, so its contents are read instead
    // of the name being treated as taken.
    spOwner->addRelationship(spGuidPart, uri::kzGuid);

    ResourceNode asset(spOwner);
    EXPECT_TRUE(throws<PostconditionException>([&] { asset.guid(); }, "setResult"));
    // The value ends at the first zero: the UUID before it is used and the 100 letters after it
    // are ignored.
    writePart(spGuidPart, guid.uuid() + '\0' + std::string(100, 'f'));
    EXPECT_EQ(asset.guid(), guid);
}

TEST_F(ElementTest, ACopyThatCannotBeMadeFailsAndAnUnopenedWriterLosesNothing)
{
    addPart(*spRoot, u"/from", "bytes");
    reopen();
    ResourceNode source(spRoot->part(u"/from"));
    ResourceNode destination(addPart(*spRoot, u"/to"));
    // Creating a writer and dropping it unopened must not empty the part; the copy at the end
    // still finds the bytes.
    own(source.createDataWriter()).reset();

    // An open reader on the destination makes the copy fail. Closing it is enough for the same
    // call to succeed.
    const auto pReader = own(destination.createDataReader(0));
    ASSERT_TRUE(pReader->open());
    EXPECT_TRUE(throws<IOException>([&] { source._copyPartData(destination); }, "/from"));
    pReader->close();
    source._copyPartData(destination);
    EXPECT_EQ(readPart(destination.part()), "bytes");
}

TEST_F(ElementTest, AnAssetHoldsOnlyAPasswordThatWasAccepted)
{
    using namespace core::crypto;
    ResourceNode asset(addPart(*spRoot, u"/b"));
    EXPECT_TRUE(throws<PostconditionException>([&] { asset.setPassword(nullptr, eAES256, eCBC); },
                                               "Invalid password proxy -- cannot continue"));
    // The refused call must leave no proxy behind, so this is checked before the second call sets
    // one.
    EXPECT_EQ(asset.passwordProxy(), nullptr);

    const infrastructure::Password::Pad proxy{};
    asset.setPassword(proxy.data(), eAES256, eCBC);
    ASSERT_NE(asset.passwordProxy(), nullptr);
    EXPECT_EQ(asset.passwordProxy()->cipher(), eAES256);
}

} // namespace
} // namespace zel::test
