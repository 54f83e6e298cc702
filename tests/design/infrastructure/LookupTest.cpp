/*
 * Checks how assets of a design package are found by name, class, URI, GUID or relationship, and
 * what the package answers when a search or a request is not valid. Many tests build a design,
 * call reload() and search again, so that the answer must come from stored parts and not from
 * nodes left over from creation. Boundaries are the client's handles, and some tests reach through
 * them to the Asset or the PackageDriver beneath. Reports tell a quiet miss from one that warns or
 * logs an error.
 */
#include "design/package/infrastructure/AbstractBoundary.h"
#include "support/DesignFixture.h"

#include <zel/design/infrastructure/Asset.h>

#include <typeinfo>

namespace zel::test {
namespace {

constexpr const char16_t* kzUses = u"urn:test:uses";
constexpr const char16_t* kzShows = u"urn:test:shows";

class LookupTest : public DesignFixture {
protected:
    // Hides the fixture's reload() for the tests below, so that their checks on reports cover only
    // what happens after the package is open again.
    void reload()
    {
        DesignFixture::reload();
        reports.clear();
    }

    Reports reports;
};

TEST_F(LookupTest, ComponentsAreFoundByExactNameAndClass)
{
    addComponent(u"bolt", u"Part");
    addComponent(u"axle", u"Part");
    addResource(*addComponent(u"bolt", u"Drawing"), u"r");
    reload();

    // Both classes hold a bolt, so the search by class leaves out the Drawing, while the search by
    // name gives both.
    EXPECT_EQ(namesOf(pPackage->findComponentsByClass(u"Part")), (Names{"bolt", "axle"}));
    EXPECT_EQ(namesOf(pPackage->findComponentsByName(u"bolt")), (Names{"bolt", "bolt"}));
    EXPECT_EQ(namesOf(pPackage->findComponentsByName(u"Bolt")), Names{});
    EXPECT_EQ(own(pPackage->findComponentByName(u"bolt", u"Drawing"))->className(), u"Drawing");
    EXPECT_FALSE(pPackage->findComponentByName(u"axle", u"Drawing"));

    // Brings the resource into the network first. Class "Drawing/bolt.assets" and name "r" would
    // join to its very URI, /Drawing/bolt.assets/r, yet a resource must not pass for a component.
    assetAt(*pPackage, u"/Drawing/bolt.assets/r");
    EXPECT_FALSE(pPackage->findComponentByName(u"r", u"Drawing/bolt.assets"));

    // An empty name or class is an error by the caller: it gives null and a report, unlike the
    // name "Bolt" above, which is merely not there.
    EXPECT_FALSE(pPackage->findComponentsByName(u""));
    EXPECT_TRUE(reports.has(Reports::eError, "!spzName .isEmpty(), function __func__ returning \"0\""));
    EXPECT_FALSE(pPackage->findComponentsByClass(u""));
    EXPECT_TRUE(reports.has(Reports::eError, "!spzClass.isEmpty()"));
}

TEST_F(LookupTest, AnAssetFoundByItsURIIsAsUsableAsOneFoundByWalking)
{
    const auto pSegment = own(own(addComponent()->createFolder(u"f"))->createSegment(u"s"));
    const auto pInner = own(pSegment->createFolder(u"g"));
    addResource(*pInner, u"r", "deep");
    addResource(*pInner, u"sibling");
    reload();

    // Nothing has walked through f, s or g since the reload, so this lookup has to make the
    // resource usable without help from its owners.
    const auto pResource = assetAt(*pPackage, u"/K/c.assets/f/s.assets/g/r");
    EXPECT_EQ(readResource(*pResource), "deep");
    EXPECT_TRUE(own(pResource->createRelatedResource(u"beside", u"text/plain", kzUses)));

    const auto pOwner = own(own(component()->findFolder(u"f"))->findSegment(u"s"));
    // The new related resource must land in folder g beside r, and the folder must still list the
    // sibling that no lookup has touched.
    EXPECT_EQ(namesOf(own(pOwner->findFolder(u"g"))->enumerateResources()), (Names{"beside", "r", "sibling"}));
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(LookupTest, AnAssetIsCastToItsOwnKindAloneAndReplicatesAsThatKind)
{
    const auto pComponent = addComponent();
    const auto pSegment = own(pComponent->createSegment(u"s"));
    const auto pResource = addResource(*pSegment, u"r");
    IDesignAsset* const assets[] = {pComponent.get(), pSegment.get(), pResource.get()};

    // The order of the array decides the expected kind: index 0 is the component, 1 the segment
    // and 2 the resource, so exactly one of the three casts succeeds in each round.
    for (std::size_t i = 0; i < std::size(assets); ++i) {
        IDesignAsset* const pAsset = assets[i];
        SCOPED_TRACE(pAsset->URI().utf8());
        EXPECT_EQ(IDesignComponent::Cast(pAsset) != nullptr, i == 0);
        EXPECT_EQ(IDesignSegment::Cast(pAsset) != nullptr, i == 1);
        EXPECT_EQ(IDesignResource::Cast(pAsset) != nullptr, i == 2);

        const auto& boundary = dynamic_cast<infrastructure::AbstractBoundary&>(*pAsset);
        // replicate() hands over a new object that the caller owns. It has the same dynamic type
        // and the same handle, so it stands for the same asset.
        const std::unique_ptr<infrastructure::AbstractBoundary> pTwin(boundary.replicate());
        EXPECT_EQ(typeid(*pTwin), typeid(boundary));
        EXPECT_EQ(pTwin->handle(), boundary.handle());
        EXPECT_EQ(dynamic_cast<IDesignAsset&>(*pTwin).URI(), pAsset->URI());
    }
    EXPECT_EQ(IDesignResource::Cast(nullptr), nullptr);
}

TEST_F(LookupTest, AnElementKeepsTheClientsFlagsAndKnowsWhetherItIsNew)
{
    const auto asset = [](IDesignAsset& boundary) {
        return dynamic_cast<infrastructure::AbstractBoundary&>(boundary).asset();
    };
    EXPECT_TRUE(asset(*addComponent())->isCreated());
    reload();
    infrastructure::Asset& stored = *asset(*component());
    EXPECT_FALSE(stored.isCreated());

    // The setters return the former value, not the new one: setting A to true gives false here,
    // and setting it back to false gives true.
    EXPECT_FALSE(stored.setFlagA(true));
    EXPECT_TRUE(stored.isFlagA());
    EXPECT_FALSE(stored.isFlagB());
    EXPECT_TRUE(stored.setFlagA(false));
    EXPECT_FALSE(stored.setFlagB(true));
    EXPECT_EQ(std::pair(stored.isFlagA(), stored.isFlagB()), std::pair(false, true));

    EXPECT_TRUE(stored.isIdle());
    // The argument reads the other way round from the name: busy(false) makes the element not
    // idle, and busy(true) makes it idle again.
    stored.busy(false);
    EXPECT_FALSE(stored.isIdle());
    stored.busy(true);
    EXPECT_TRUE(stored.isIdle());
}

TEST_F(LookupTest, ThePartOfAThumbnailGivesTheResourceThatHoldsIt)
{
    const auto pComponent = addComponent();
    const auto pPicture = addResource(*pComponent, u"picture", "png");
    writeResource(*own(pPackage->createThumbnail(u"image/png")), "loose");
    reload();

    infrastructure::PackageDriver& driver = driverOf(*pPackage);
    const SharedPtr<Part> spLoose = root()->self()->folder(u"thumbnails")->partList(false).at(0);
    const auto pLoose = own(driver.thumbnailResource(spLoose));
    // The thumbnail is not linked to the package, so it is reached by its part alone. Asking twice
    // must lead to the same URI.
    EXPECT_EQ(readResource(*pLoose), "loose");
    EXPECT_EQ(own(driver.thumbnailResource(spLoose))->URI(), pLoose->URI());
    EXPECT_EQ(own(driver.thumbnailResource(root()->part(u"/K/c.assets/picture")))->URI(), u"/K/c.assets/picture");
    // A part that holds a component, like a null part, gives null and does not throw.
    EXPECT_EQ(own(driver.thumbnailResource(root()->part(u"/K/c"))), nullptr);
    EXPECT_EQ(own(driver.thumbnailResource(nullptr)), nullptr);
}

TEST_F(LookupTest, AnAssetsGuidPartIsKnownOnceItsGuidWasAskedFor)
{
    const auto pResource = addResource(*addComponent(), u"r");
    infrastructure::Asset& asset = *dynamic_cast<infrastructure::AbstractBoundary&>(*pResource).asset();
    // The GUID part comes into being with the first call of guid(), so these two steps cannot
    // change places. Its name is the asset's URI with ".guid" added.
    EXPECT_FALSE(asset.guidPart());
    const ZELUUID guid = pResource->guid();
    ASSERT_TRUE(asset.guidPart());
    EXPECT_EQ(asset.guidPart()->name(), u"/K/c.assets/r.guid");
    EXPECT_EQ(readPart(asset.guidPart()), guid.uuid());
}

TEST_F(LookupTest, AnOwnersChildIsFoundByItsRelationshipAlone)
{
    addResource(*addComponent(), u"r", "bytes");
    addComponent(u"d");
    reload();

    infrastructure::PackageDriver& driver = driverOf(*pPackage);
    // The resource exists, but d has no relationship to it, so naming d as owner throws. A URI
    // that is missing under the right owner gives null instead, as the last check shows.
    EXPECT_TRUE(throws<SideEffectException>(
        [&] { own(driver.URIToAssetGivenOwnerAndType(u"/K/c.assets/r", u"/K/d", uri::kzResource)).reset(); }));
    const auto pFound = own(driver.URIToAssetGivenOwnerAndType(u"/K/c.assets/r", u"/K/c", uri::kzResource));
    ASSERT_TRUE(IDesignResource::Cast(pFound.get()));
    EXPECT_EQ(readResource(*IDesignResource::Cast(pFound.get())), "bytes");
    EXPECT_EQ(own(driver.URIToAssetGivenOwnerAndType(u"/K/c.assets/gone", u"/K/c", uri::kzResource)), nullptr);
}

TEST_F(LookupTest, AURIThatNamesNoAssetGivesNothing)
{
    // Asking for the GUID makes the part /K/c.guid, which is in the package but is no asset.
    addComponent()->guid();
    reload();

    // A part that is not an asset gives null without a report, while the unknown URI /K/none below
    // also leaves a warning.
    EXPECT_FALSE(pPackage->URIToAsset(u"/K/c.guid"));
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_FALSE(pPackage->URIToAsset(u"/K/none"));
    EXPECT_TRUE(reports.has(Reports::eWarning, "URI provided [/K/none] not found in the package!"));
    EXPECT_FALSE(pPackage->URIToAsset({}));
}

TEST_F(LookupTest, GuidsFindTheirOwnKindBeforeAndAfterASave)
{
    const auto pComponent = addComponent();
    const auto pSegment = own(pComponent->createSegment(u"s"));
    const ZELUUID componentGuid = pComponent->guid();
    const ZELUUID segmentGuid = pSegment->guid();
    const ZELUUID resourceGuid = addResource(*pSegment, u"r")->guid();
    const ZELUUID packageGuid = driverOf(*pPackage).guid();
    const auto pThumbnail = own(pPackage->createThumbnail(u"image/png"));
    const ZELUUID thumbnailGuid = pThumbnail->guid();

    // Round 0 searches the design as created and round 1 after a reload. The loop's last step
    // reloads once more, so the checks after it also start from stored contents.
    for (int nRound = 0; nRound < 2; ++nRound, reload()) {
        EXPECT_EQ(own(pPackage->findResourceByGUID(resourceGuid))->URI(), u"/K/c.assets/s.assets/r");
        const auto pFoundThumbnail = own(pPackage->findResourceByGUID(thumbnailGuid));
        ASSERT_TRUE(pFoundThumbnail);
        EXPECT_EQ(pFoundThumbnail->URI(), pThumbnail->URI());
        EXPECT_EQ(own(pPackage->findSegmentByGUID(segmentGuid))->guid(), segmentGuid);
        EXPECT_EQ(own(pPackage->findComponentByGUID(componentGuid))->name(), u"c");
        // The GUID is known, but to a segment, so the search for a resource must not return it.
        // The package's own GUID likewise finds no component.
        EXPECT_FALSE(pPackage->findResourceByGUID(segmentGuid));
        EXPECT_FALSE(pPackage->findComponentByGUID(packageGuid));
        EXPECT_EQ(readPart(root()->part(u"/package.guid")), packageGuid.uuid());
    }
    EXPECT_FALSE(pPackage->findSegmentByGUID(ZELUUID()));
    // A GUID given out after the stored ones were read must be found as well, so the lookup cannot
    // rest on what was read at loading alone.
    const ZELUUID lateGuid = addResource(*component(), u"late")->guid();
    EXPECT_TRUE(own(pPackage->findResourceByGUID(lateGuid))) << "made after the stored GUIDs were read";
}

TEST_F(LookupTest, ANamesakeDoesNotAnswerToTheGuidOfADestroyedAsset)
{
    const ZELUUID guid = addResource(*addComponent(), u"r")->guid();
    reload();
    EXPECT_FALSE(pPackage->findResourceByGUID(ZELUUID()));

    component()->destroyResource(u"r");
    EXPECT_FALSE(pPackage->findResourceByGUID(guid));
    // The new resource gets the old URI, /K/c.assets/r, so a lookup that kept the old GUID tied to
    // that URI would wrongly find it.
    addResource(*component(), u"r");
    EXPECT_FALSE(pPackage->findResourceByGUID(guid));
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(LookupTest, ThePackageIsRelatedToAnAssetWhileAnyLinkRemains)
{
    const auto pComponent = addComponent();
    const auto pFirst = addResource(*pComponent, u"first");
    const auto pSecond = addResource(*pComponent, u"second");
    // Linking the same target twice with one type succeeds both times, so the first resource has
    // two links of type kzUses, and a third of type kzShows follows.
    for (IDesignAsset* pTarget :
         std::initializer_list<IDesignAsset*>{pSecond.get(), pFirst.get(), pFirst.get(), pComponent.get()})
        EXPECT_TRUE(pPackage->addRelationship(pTarget, kzUses));
    pPackage->addRelationship(pFirst.get(), kzShows);
    pPackage->addRelationship(own(pComponent->createSegment(u"s")).get(), kzUses);
    // Despite its three links the first resource is listed once, and the component and the segment
    // are left out.
    EXPECT_EQ(namesOf(pPackage->enumerateRelatedResources()), (Names{"first", "second"}));
    reload();

    // The search by type follows the order of linking, second before first, and not the order in
    // which the resources were made.
    EXPECT_EQ(namesOf(pPackage->findRelatedResourceByType(kzUses)), (Names{"second", "first"}));
    EXPECT_EQ(namesOf(pPackage->findRelatedSegmentByType(kzUses)), Names{"s"});
    EXPECT_EQ(namesOf(pPackage->findRelatedComponentByType(kzUses)), Names{"c"});
    EXPECT_EQ(namesOf(pPackage->enumerateRelatedSegments()), Names{"s"});

    const auto pStored = assetAt(*pPackage, u"/K/c.assets/first");
    // Each call succeeds because there are two kzUses links to take away. The kzShows link still
    // holds the resource in the list, so it vanishes only when that goes too.
    EXPECT_TRUE(pPackage->removeRelationship(pStored.get(), kzUses));
    EXPECT_TRUE(pPackage->removeRelationship(pStored.get(), kzUses));
    EXPECT_EQ(namesOf(pPackage->enumerateRelatedResources()).size(), 2u);
    pPackage->removeRelationship(pStored.get(), kzShows);
    EXPECT_EQ(namesOf(pPackage->enumerateRelatedResources()), Names{"second"});
    reload();
    EXPECT_EQ(namesOf(pPackage->enumerateRelatedResources()), Names{"second"});
}

TEST_F(LookupTest, AThumbnailThatIsLinkedIsFoundByEveryWalk)
{
    const auto pThumbnail = own(pPackage->createThumbnail(u"image/png"));
    writeResource(*pThumbnail, "png");
    pPackage->addRelationship(pThumbnail.get(), kzShows);
    addResource(*addComponent(), u"r")->addRelationship(pThumbnail.get(), kzShows);
    // The name is copied into plain text before the first reload, so both rounds compare with the
    // same value.
    const Names thumbnail{pThumbnail->name().utf8()};

    // The first round walks the links just made, the second those read back from the package.
    // Package and resource must give the same thumbnail both times.
    for (int nRound = 0; nRound < 2; ++nRound) {
        const auto pResource = assetAt(*pPackage, u"/K/c.assets/r");
        EXPECT_EQ(namesOf(pPackage->enumerateRelatedResources()), thumbnail);
        EXPECT_EQ(namesOf(pPackage->findRelatedResourceByType(kzShows)), thumbnail);
        EXPECT_EQ(namesOf(pResource->enumerateRelatedResources()), thumbnail);
        EXPECT_EQ(namesOf(pResource->findRelatedResourceByType(kzShows)), thumbnail);
        reload();
    }
}

TEST_F(LookupTest, ThePackageRefusesLinksThatAreNotTheClientsToMake)
{
    const auto pComponent = addComponent();
    const auto pOther = client::createDesign(*pBroker);

    // Links of system types throw, whether added or removed. A null target, an empty type or an
    // asset of another package is only refused with false.
    EXPECT_TRUE(throws<Exception>([&] { pPackage->addRelationship(pComponent.get(), uri::kzGuid); },
                                  "Cannot add system defined relationship here!"));
    EXPECT_TRUE(throws<Exception>([&] { pPackage->removeRelationship(pComponent.get(), uri::kzThumbnail); },
                                  "Cannot remove system defined relationship here!"));
    EXPECT_FALSE(pPackage->addRelationship(nullptr, kzUses));
    EXPECT_FALSE(pPackage->addRelationship(pComponent.get(), u""));
    EXPECT_FALSE(pPackage->addRelationship(own(pOther->createComponent(u"c", u"K")).get(), kzUses));
    // The single relationship is the one to the component, so no refused call has left a link
    // behind.
    EXPECT_EQ(root()->relationshipList().size(), 1u);

    EXPECT_FALSE(pPackage->findRelatedResourceByType(u""));
    EXPECT_EQ(namesOf(pComponent->findRelatedResourceByType(u"")), Names{});
}

TEST_F(LookupTest, ThePackageThumbnailCanBeSetAgainChangedBackAndCleared)
{
    const auto pJpeg = own(pPackage->createThumbnail(u"image/jpeg"));
    const auto pPng = own(pPackage->createThumbnail(u"image/png"));
    EXPECT_TRUE(pJpeg->URI().startsWith(u"/thumbnails/") && pJpeg->URI().endsWith(u".jpg"));
    EXPECT_TRUE(pPng->name().endsWith(u".png"));
    EXPECT_EQ(own(pPackage->createThumbnail(u"image/gif"))->name().length(), 36u);
    writeResource(*pJpeg, "jpeg");

    // The sequence covers setting the same thumbnail again, changing to another and changing back,
    // with the current one read after each step.
    for (IDesignResource* pThumbnail : {pJpeg.get(), pJpeg.get(), pPng.get(), pJpeg.get()}) {
        pPackage->packageThumbnail(pThumbnail);
        EXPECT_EQ(own(pPackage->packageThumbnail())->URI(), pThumbnail->URI());
    }
    const auto pOther = client::createDesign(*pBroker);
    // Both are refused: the first is an ordinary resource, and the second is a thumbnail but
    // belongs to another package. The check after the reload shows that the JPEG has stayed in
    // place.
    for (const auto& pWrong : {addResource(*addComponent(), u"r"), own(pOther->createThumbnail(u"image/png"))})
        EXPECT_TRUE(
            throws<Exception>([&] { pPackage->packageThumbnail(pWrong.get()); }, "Is not a thumbnail resource"));
    reload();

    EXPECT_EQ(readResource(*own(pPackage->packageThumbnail())), "jpeg");
    // Null clears the thumbnail, and the second reload shows that the clearing is stored too.
    pPackage->packageThumbnail(nullptr);
    EXPECT_FALSE(pPackage->packageThumbnail());
    reload();
    EXPECT_FALSE(pPackage->packageThumbnail());
}

TEST_F(LookupTest, ACompressionModeIsStoredAndAnUnknownOneIsNone)
{
    const auto pResource = addResource(*addComponent(), u"r", "bytes");
    pResource->compression(4);
    EXPECT_EQ(pResource->compression(), 4u);
    // Mode 7 is not rejected here, but it reads as 0 after the reload, and the earlier mode 4 does
    // not come back.
    pResource->compression(7);
    reload();
    EXPECT_EQ(assetAt(*pPackage, u"/K/c.assets/r")->compression(), 0u);
}

TEST_F(LookupTest, AComponentRefusesNullTagsBeforeItMapsAnyMetadata)
{
    const auto pComponent = addComponent();
    // The || operator goes on only while the results are false, so all three calls run when each
    // one refuses the empty tag.
    EXPECT_FALSE(pComponent->findProperty({}) || pComponent->createTable({}) || pComponent->removeProperty({}));
    EXPECT_TRUE(reports.has(Reports::eError, "zTag != 0"));
    EXPECT_FALSE(pComponent->renameProperty(u"a", {}));
    EXPECT_TRUE(reports.has(Reports::eError, "zWhat != 0"));
    // eProperty is refused both as the type of a primitive and as the key type of a map.
    EXPECT_FALSE(pComponent->createPrimitive(u"a", IDesignProperty::eProperty));
    EXPECT_FALSE(pComponent->createMap(u"a", IDesignProperty::eProperty, IDesignProperty::eBool));
    EXPECT_TRUE(reports.has(Reports::eError, "eKeyType != IDesignProperty::eProperty"));
    // The component's own part is still the only one, so none of the refused calls has created a
    // part for metadata.
    EXPECT_EQ(partNames(*root()), Names{"/K/c"});
}

} // namespace
} // namespace zel::test
