#include "support/PropertyFixture.h"

#include <zel/design/services/IDesignComponentService.h>

#include <latch>
#include <thread>

namespace zel::test {
namespace {

using Identifiers = std::vector<WideString>;
using ReferenceService = PropertyFixture;

Identifiers identifiersOf(IDesignAsset& asset)
{
    Identifiers identifiers;
    for (const auto pReference : eachOwned(asset.enumerateReferences()))
        identifiers.push_back(pReference->identifier());
    return identifiers;
}

TEST_F(ReferenceService, LookingCreatesNothing)
{
    Reports reports;
    EXPECT_FALSE(own(references().findReference(pAsset.get(), u"r")));
    EXPECT_EQ(identifiersOf(*pAsset), Identifiers());
    references().removeReference(pAsset.get(), u"r");

    EXPECT_FALSE(data::IDataFrontEnd::mapped(pAsset.get(), eReference));
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(ReferenceService, StoredReferencesAreListedByIdentifierAndCannotBeMadeAgain)
{
    own(references().createDependency(pAsset.get(), u"b")).reset();
    own(pAsset->createReference(u"a")).reset();
    reload();

    EXPECT_TRUE(throws<IllegalStateException>([&] { std::ignore = pAsset->createReference(u"b"); }, "already exists."));
    EXPECT_EQ(identifiersOf(*pAsset), (Identifiers{u"a", u"b"}));
    EXPECT_TRUE(own(references().findReference(pAsset.get(), u"b"))->dependency());

    const auto pPlain = own(references().findReference(pAsset.get(), u"a"));
    EXPECT_FALSE(pPlain->dependency());
    EXPECT_FALSE(own(pPlain->target()));
}

TEST_F(ReferenceService, RefusesBadArgumentsBeforeAnythingIsMade)
{
    IDesignReferenceService& service = references();
    expectRefusals({{"!spzIdentifier.isEmpty()", [&] { return service.createReference(pAsset.get(), u""); }},
                    {"!zIdentifier.isEmpty()", [&] { return service.createDependency(nullptr, u""); }},
                    {"pAbstractBoundary!=0", [&] { return service.createDependency(nullptr, u"r"); }},
                    {"isValidName", [&] { return service.createDependency(pAsset.get(), u"gear.zel"); }},
                    {"isValidName", [&] { return pAsset->createReference(u""); }},
                    {"zIdentifier != 0", [&] { return service.removeReference(nullptr, nullptr), false; }},
                    {"(pIReference) != 0", [&] { return service.destroyReference(nullptr), false; }}});
    EXPECT_THROW(std::ignore = service.findReference(nullptr, u"r"), PreconditionException);
    EXPECT_THROW(std::ignore = service.enumerateReferences(nullptr), PreconditionException);
    EXPECT_FALSE(data::IDataFrontEnd::mapped(pAsset.get(), eReference));
}

TEST_F(ReferenceService, OwnerAndIdentifierDoNotRunTogether)
{
    const auto pShort = own(pAsset->createResource(u"a", u"text/plain"));
    const auto pLong = own(pAsset->createResource(u"a_b", u"text/plain"));
    own(pShort->createReference(u"b_c")).reset();
    own(pLong->createReference(u"c")).reset();
    references().removeReference(pShort.get(), u"b_c");

    EXPECT_EQ(identifiersOf(*pShort), Identifiers());
    EXPECT_TRUE(own(references().findReference(pLong.get(), u"c")));
}

TEST_F(ReferenceService, DestroyedReferenceStaysGoneWhateverIsStillHeld)
{
    const auto pOld = own(pAsset->createReference(u"r"));
    const auto pTarget = own(pOld->createTarget(IDesignReferenceTarget::ePackage));
    const auto pListed = own(pAsset->enumerateReferences());
    references().destroyReference(pOld.get());

    pTarget->library(true);
    own(pListed->first()).reset();
    EXPECT_EQ(table(eReference)->count(), 0u);

    own(pAsset->createReference(u"r")).reset();
    references().destroyReference(pOld.get());
    reload();
    EXPECT_FALSE(own(own(references().findReference(pAsset.get(), u"r"))->target()));
}

TEST_F(ReferenceService, PassesOverWhatAnotherWriterStored)
{
    loadDocument(eReference, "<Int8 id='stray'>1</Int8><Table id='a.b'/>"
                             "<Table id='r'><String id='dependency'>" +
                                 std::string(4000, 'y') + "</String></Table>");
    reload();

    EXPECT_EQ(identifiersOf(*pAsset), Identifiers{u"r"});
    const auto pReference = own(references().findReference(pAsset.get(), u"r"));
    EXPECT_FALSE(pReference->dependency());
    pReference->dependency(true);
    EXPECT_TRUE(pReference->dependency());
}

TEST_F(ReferenceService, ThreadsThatArriveDuringTheLoadSeeAllReferences)
{
    constexpr std::size_t kCount = 200;
    for (std::size_t i = 0; i < kCount; ++i)
        own(pAsset->createReference(std::to_string(i))).reset();
    reload();

    std::latch start(4);
    std::jthread threads[4];
    for (std::jthread& thread : threads) {
        thread = std::jthread([&] {
            start.arrive_and_wait();
            EXPECT_EQ(identifiersOf(*pAsset).size(), kCount);
        });
    }
}

TEST_F(ReferenceService, MovesKeepStoredAndUnsavedReferences)
{
    const auto refer = [](IDesignAsset& asset, const WideString& zIdentifier) {
        own(own(asset.createReference(zIdentifier))->createTarget(IDesignReferenceTarget::eResource)).reset();
    };
    const auto expectBoth = [&](IDesignAsset& asset) {
        ASSERT_EQ(identifiersOf(asset), (Identifiers{u"stored", u"unsaved"})) << asset.URI();
        for (const auto pReference : eachOwned(asset.enumerateReferences()))
            EXPECT_EQ(own(pReference->target())->type(), IDesignReferenceTarget::eResource);
    };
    const auto forEachAssetIn = [](IDesignFolder& folder, const auto& action) {
        const auto pSegment = own(folder.findSegment(u"s"));
        action(*pSegment);
        action(*own(pSegment->findResource(u"r")));
    };

    own(own(own(pAsset->createFolder(u"from"))->createSegment(u"s"))->createResource(u"r", u"text/plain")).reset();
    forEachAssetIn(*own(pAsset->findFolder(u"from")), [&](IDesignAsset& asset) { refer(asset, u"stored"); });
    reload();
    forEachAssetIn(*own(pAsset->findFolder(u"from")), [&](IDesignAsset& asset) { refer(asset, u"unsaved"); });

    own(pAsset->findFolder(u"from"))->move(own(pAsset->createFolder(u"to")).get());
    for (int nSaves = 0; nSaves < 2; ++nSaves, reload())
        forEachAssetIn(*own(own(pAsset->findFolder(u"to"))->findFolder(u"from")), expectBoth);
}

TEST_F(ReferenceService, ComponentTakesItsReferencesAndPropertiesToAnotherPackage)
{
    const auto pOrigin = client::createDesign(*pBroker);
    const auto pTraveller = own(pOrigin->createComponent(u"t", u"K"));
    own(references().createDependency(pTraveller.get(), u"r")).reset();
    set(*own(pTraveller->createPrimitive(u"p", IDesignProperty::eInt32)), 5);

    pBroker->requestComponentService()->moveComponent(pPackage.get(), pTraveller.get());
    EXPECT_TRUE(own(references().findReference(component(u"t").get(), u"r"))->dependency());
    own(component(u"t")->createReference(u"later")).reset();
    save();

    const auto pLoaded = client::loadDesign(*pBroker, zPath);
    const auto pArrived = assetAt<IDesignComponent>(*pLoaded, u"/K/t");
    EXPECT_EQ(identifiersOf(*pArrived), (Identifiers{u"later", u"r"}));
    EXPECT_EQ(get<int>(*own(pArrived->findProperty(u"p"))), 5);
}

TEST_F(ReferenceService, NamesakeOfADestroyedAssetStartsWithoutReferences)
{
    const auto pOld = own(own(pAsset->createResource(u"a", u"text/plain"))->createReference(u"r"));
    pAsset->destroyResource(u"a");

    const auto pNamesake = own(pAsset->createResource(u"a", u"text/plain"));
    EXPECT_FALSE(own(references().findReference(pNamesake.get(), u"r")));
    EXPECT_TRUE(own(pNamesake->createReference(u"r")));
    EXPECT_THROW(pOld->dependency(true), IllegalStateException);
}

} // namespace
} // namespace zel::test
