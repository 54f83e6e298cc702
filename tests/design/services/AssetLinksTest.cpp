/*
 * Links assets by typed relationships and by thumbnails, and checks both what the assets report
 * and which parts and links are stored. The edits go through the asset service or the assets' own
 * methods; where a test needs a link that these would refuse, it writes it straight into the
 * logical root. Several take outlineOf() before and after to show that a refused or undone edit
 * leaves nothing behind. Links must also hold in the file, so many tests reload, and afterwards
 * they fetch the assets again by name or URI instead of using older handles.
 */
#include "design/services/ServicesFixture.h"

#include <zel/design/metadata/IDesignProperty.h>
#include <zel/design/services/DesignAssetService.h>
#include <zel/design/services/ServiceLookup.h>

#include <functional>

namespace zel::test {
namespace {

using Relationships = ServicesFixture;
using Thumbnails = ServicesFixture;

TEST_F(Relationships, BackLinkAndConnectionLastAsLongAsAnyLinkDoes)
{
    addResource(*addComponent(u"d"), u"r");
    addComponent();
    save();
    // Taken before the first link, to compare with at the end once the last link is gone.
    const Names before = outlineOf(*root());

    // kzUses comes twice on purpose: the repeat succeeds but adds nothing, so the source ends up
    // with two relationships, one for each type.
    for (const char16_t* zType : {kzUses, kzUses, kzShows})
        EXPECT_TRUE(assets().addRelationship(component().get(), resourceAt(u"/K/d.assets/r").get(), zType));
    reload();
    const auto pSource = component();
    const auto pTarget = resourceAt(u"/K/d.assets/r");
    const auto backLinks = root()->part(pTarget->URI())->relationshipsTo(u"/K/c");
    // The two links share one back link from the target.
    ASSERT_EQ(backLinks.size(), 1u);
    EXPECT_TRUE(backLinks[0]->type().endsWith(u"/2008/target-association-1.0/design-component-1.0"));
    EXPECT_EQ(root()->part(u"/K/c")->relationshipList().size(), 2u);

    EXPECT_TRUE(assets().removeRelationship(pSource.get(), pTarget.get(), kzUses));
    // Removing a link that is already gone also reports success, and r stays related through
    // kzShows.
    EXPECT_TRUE(assets().removeRelationship(pSource.get(), pTarget.get(), kzUses));
    EXPECT_EQ(namesOf(assets().findRelatedResourceByType(pSource.get(), kzUses)), Names{});
    EXPECT_EQ(namesOf(assets().enumerateRelatedResources(pSource.get())), Names{"r"});

    EXPECT_TRUE(assets().removeRelationship(pSource.get(), pTarget.get(), kzShows));
    EXPECT_EQ(namesOf(assets().enumerateRelatedResources(pSource.get())), Names{});
    EXPECT_EQ(outlineOf(*root()), before);
}

TEST_F(Relationships, AllTargetsComeInTheOrderOfTheirURIsWhicheverWasLoadedFirst)
{
    const auto pComponent = addComponent();
    // b is created before a, so a list in the order of creation would come out as b, a.
    const auto pB = addResource(*pComponent, u"b"), pA = addResource(*pComponent, u"a");
    for (IDesignResource* pTarget : {pA.get(), pB.get()}) {
        pComponent->addRelationship(pTarget, kzUses);
        pPackage->addRelationship(pTarget, kzUses);
    }
    reload();

    const auto pLoaded = component();
    EXPECT_EQ(namesOf(pLoaded->enumerateResources()), (Names{"a", "b"}));
    EXPECT_EQ(namesOf(pLoaded->enumerateRelatedResources()), (Names{"a", "b"}));
    EXPECT_EQ(namesOf(pPackage->enumerateRelatedResources()), (Names{"a", "b"}));
}

TEST_F(Relationships, RefusesTheLibrarysTypesAndLinksThatLeadNowhere)
{
    const auto pComponent = addComponent();
    const auto pResource = addResource(*pComponent, u"r");
    const Names before = outlineOf(*root());

    // The refusal must come before any work: createRelatedResource() may not leave a part n
    // behind, which the outline at the end would show.
    for (const char16_t* zType : {uri::kzThumbnail, uri::kzResource, uri::kzPassword}) {
        EXPECT_TRUE(throws<Exception>([&] { pComponent->addRelationship(pResource.get(), zType); },
                                      "Cannot add system defined relationship here!"));
        EXPECT_TRUE(throws<Exception>([&] { std::ignore = pComponent->createRelatedResource(u"n", u"a/b", zType); },
                                      "Cannot add"));
        EXPECT_TRUE(throws<Exception>([&] { pComponent->removeRelationship(pResource.get(), zType); },
                                      "Cannot remove system defined relationship here!"));
    }
    const auto pForeign = client::createDesign(*pBroker);
    // With a type of the user's own, a link to a foreign component or to itself is refused by
    // returning false, whereas a foreign thumbnail throws.
    EXPECT_FALSE(pComponent->addRelationship(own(pForeign->createComponent(u"x", u"K")).get(), kzUses));
    EXPECT_FALSE(pComponent->addRelationship(component().get(), kzUses));
    EXPECT_TRUE(throws<InvalidParameterException>(
        [&] { pComponent->thumbnail(own(pForeign->createThumbnail(u"image/png")).get()); }));
    EXPECT_EQ(outlineOf(*root()), before);
}

TEST_F(Relationships, RelatedResourceLiesInTheAssetsFolderOrBesideIt)
{
    const auto pComponent = addComponent();
    const auto pResource = addResource(*own(pComponent->createFolder(u"f")), u"r");
    addResource(*pComponent, u"existing", "kept");

    // A resource gets its new neighbour in the folder it lies in, here f; a component gets it in
    // its own assets folder.
    EXPECT_EQ(own(pResource->createRelatedResource(u"n", u"a/b", kzUses))->URI(), u"/K/c.assets/f/n");
    // The name is taken, so the existing resource is linked and keeps its bytes.
    EXPECT_EQ(readResource(*own(pComponent->createRelatedResource(u"existing", u"a/b", kzUses))), "kept");
    EXPECT_EQ(namesOf(pResource->findRelatedResourceByType(kzUses)), Names{"n"});
    EXPECT_EQ(namesOf(pComponent->findRelatedResourceByType(kzUses)), Names{"existing"});

    // A thumbnail lies in no design folder, so there is no place for a neighbour and the answer is
    // null with a report.
    EXPECT_EQ(addThumbnail("png")->createRelatedResource(u"n", u"a/b", kzUses), nullptr);
    EXPECT_TRUE(reports.has(Reports::eError, "Contract Invariant violated: spIFolder != 0"));

    pPackage->addRelationship(pComponent.get(), kzShows);
    EXPECT_EQ(own(components().findRelatedComponentByType(pPackage.get(), kzShows))->name(), u"c");
    EXPECT_EQ(components().findRelatedComponentByType(pPackage.get(), kzUses), nullptr);
}

TEST_F(Relationships, EditsFromBothEndsAtOnceStayConsistent)
{
    const auto pComponent = addComponent();
    const std::unique_ptr<IDesignResource> ends[] = {addResource(*pComponent, u"a"), addResource(*pComponent, u"b")};
    const Names before = outlineOf(*root());

    onThreads(4, [&](int nThread) {
        // Even threads link a to b, odd ones b to a: thread 3 takes ends[1] as source and ends[0]
        // as target. Each has a type of its own, so no thread removes another's link.
        IDesignResource &source = *ends[nThread % 2], &target = *ends[1 - nThread % 2];
        const WideString zType = "urn:type:" + std::to_string(nThread);
        for (int nRound = 0; nRound < 200; ++nRound) {
            source.addRelationship(&target, zType);
            // Two threads share each source and target, yet the target is listed once however many
            // types link it. The back link must last while this thread's own link does, even when
            // the other thread removes its own.
            ASSERT_EQ(namesOf(source.enumerateRelatedResources()).size(), 1u);
            ASSERT_FALSE(root()->part(target.URI())->relationshipsTo(source.URI()).empty());
            source.removeRelationship(&target, zType);
        }
    });
    EXPECT_EQ(outlineOf(*root()), before);
}

TEST_F(Thumbnails, ReplacedOneCanBeUsedAgainOrDestroyed)
{
    const auto pComponent = addComponent();
    const auto pFirst = addThumbnail("first"), pSecond = addThumbnail("second");
    // Sets the same one twice, replaces it, then returns to the one that was replaced.
    for (IDesignResource* pThumbnail : {pFirst.get(), pFirst.get(), pSecond.get(), pFirst.get()}) {
        assets().setThumbnail(pComponent.get(), pThumbnail);
        EXPECT_EQ(own(assets().thumbnail(pComponent.get()))->URI(), pThumbnail->URI());
    }
    // Being replaced only unlinks a thumbnail; its part stays until it is destroyed.
    EXPECT_TRUE(root()->part(pSecond->URI()));
    resources().destroyResource(pSecond.get());
    EXPECT_FALSE(root()->part(pSecond->URI()));

    reload();
    EXPECT_EQ(readResource(*own(component()->thumbnail())), "first");
    component()->thumbnail(nullptr);
    EXPECT_EQ(component()->thumbnail(), nullptr);
    EXPECT_TRUE(root()->part(u"/K/c")->relationshipList().empty());
}

TEST_F(Thumbnails, AThumbnailIsFoundByTheURIThatItsUserListsItBy)
{
    // Nothing refers to this one, so it can be found by its URI alone.
    const WideString zUnusedURI = addThumbnail("unused")->URI();
    const WideString zUserURI = addResource(*addComponent(), u"r")->URI();
    {
        // The block lets go of these handles before the lookups, which then cannot lean on them.
        // The same image is both thumbnail and related resource, so the user lists it under a URI
        // that must lead back to it.
        const auto pUser = resourceAt(zUserURI), pOwn = addThumbnail("own");
        pUser->thumbnail(pOwn.get());
        pUser->addRelationship(pOwn.get(), kzShows);
    }
    pPackage->packageThumbnail(addThumbnail("package's").get());
    const auto foundAsStored = [&](const WideString& zURI, std::string_view zBytes) {
        const auto pFound = own(pPackage->URIToAsset(zURI));
        auto* pThumbnail = dynamic_cast<IDesignResource*>(pFound.get());
        return pThumbnail && pThumbnail->URI() == zURI && readResource(*pThumbnail) == zBytes;
    };

    // The first round asks the design as built, the second as read back from the file.
    for (int nRound = 0; nRound < 2; ++nRound) {
        const auto pUser = resourceAt(zUserURI);
        const Names related = urisOf(pUser->enumerateRelatedResources());
        ASSERT_EQ(related, Names{own(pUser->thumbnail())->URI().utf8()});
        EXPECT_TRUE(foundAsStored(WideString(related.front()), "own")) << nRound;
        EXPECT_TRUE(foundAsStored(own(pPackage->packageThumbnail())->URI(), "package's")) << nRound;
        EXPECT_TRUE(foundAsStored(zUnusedURI, "unused")) << nRound;
        EXPECT_EQ(own(assets().URIToAsset(pPackage.get(), zUnusedURI))->URI(), zUnusedURI);
        reload();
    }
}

TEST_F(Thumbnails, APackageThumbnailThatAnotherWriterKeptElsewhereIsFoundByItsURI)
{
    // Placed in docProps through the logical layer, away from the folder thumbnails where the
    // library puts its copies.
    const SharedPtr<Part> spImage = root()->findOrCreateFolder(u"docProps")->createPart(u"t.png", u"image/png");
    ASSERT_TRUE(spImage);
    root()->thumbnail(spImage);
    reload();

    // The URI is looked up before packageThumbnail() is called, so the lookup must work without
    // it.
    const auto pFound = own(pPackage->URIToAsset(u"/docProps/t.png"));
    ASSERT_TRUE(pFound);
    EXPECT_EQ(own(pPackage->packageThumbnail())->URI(), pFound->URI());
}

TEST_F(Thumbnails, OrdinaryResourceKeepsItsFolderAndItsOtherLink)
{
    const auto pImage = addResource(*addComponent(), u"image", "png");
    component()->thumbnail(pImage.get());
    component()->addRelationship(pImage.get(), kzShows);
    reload();

    const auto pComponent = component();
    const auto pThumbnail = own(pComponent->thumbnail());
    // The image has two links from the component, and taking away one must leave the other, here
    // and the other way round below.
    pComponent->removeRelationship(pThumbnail.get(), kzShows);
    EXPECT_TRUE(own(pComponent->thumbnail()));

    pComponent->addRelationship(pThumbnail.get(), kzShows);
    pComponent->thumbnail(nullptr);
    EXPECT_EQ(namesOf(pComponent->enumerateRelatedResources()), Names{"image"});
    EXPECT_EQ(namesOf(pComponent->enumerateResources()), Names{"image"});
}

TEST_F(Thumbnails, CopyFromAnotherPackageIsSharedOnlyByEqualImages)
{
    const auto pForeign = client::createDesign(*pBroker);
    // Same name, different bytes: sharing by name alone would show the wrong image.
    const auto pRed = addResource(*own(pForeign->createComponent(u"red", u"K")), u"t.png", "red");
    const auto pBlue = addResource(*own(pForeign->createComponent(u"blue", u"K")), u"t.png", "blue");

    assets().copyThumbnail(addComponent(u"a").get(), pRed.get());
    assets().copyThumbnail(addComponent(u"b").get(), pBlue.get());
    assets().copyThumbnail(addComponent(u"c").get(), pRed.get());
    assets().copyThumbnail(addComponent(u"d").get(), own(component(u"b")->thumbnail()).get());

    // Four copies make two parts. The red one for c shares the part made for a, and d gets the one
    // already in this package for b.
    EXPECT_EQ(root()->folder(u"thumbnails")->partList(false).size(), 2u);
    EXPECT_EQ(own(component(u"c")->thumbnail())->URI(), u"/thumbnails/t.png");
    for (const auto& [zName, zImage] : {std::pair{u"a", "red"}, {u"b", "blue"}, {u"c", "red"}, {u"d", "blue"}})
        EXPECT_EQ(readResource(*own(component(zName)->thumbnail())), zImage);
}

TEST_F(Thumbnails, OnlyTheThumbnailTypeMakesOne)
{
    // Contains the word thumbnail but is another type, so it must count as an ordinary
    // relationship.
    const WideString zPreview = u"http://example.com/thumbnail-of-the-drawing";
    const auto pComponent = addComponent();
    const auto pDrawing = addResource(*pComponent, u"drawing", "png");
    pComponent->addRelationship(pDrawing.get(), zPreview);
    assets().setThumbnail(pComponent.get(), addThumbnail("first").get());
    // Clearing the real thumbnail must not take the preview link with it.
    assets().setThumbnail(pComponent.get(), nullptr);

    for (int i = 0; i < 2; ++i) {
        reload();
        EXPECT_EQ(own(assets().thumbnail(component().get())), nullptr);
        EXPECT_EQ(namesOf(component()->findRelatedResourceByType(zPreview)), Names{"drawing"});
    }
}

TEST_F(Thumbnails, APartThatKeepsWhatAnAssetHasIsNoThumbnail)
{
    const auto pComponent = addComponent();
    const auto pResource = addResource(*pComponent, u"r", "bytes");
    // Asking for the GUID and creating the property make the two companion parts r.guid and
    // r.user.xml, used as false thumbnails below.
    const ZELUUID guid = pResource->guid();
    own(pResource->createPrimitive(u"mass", IDesignProperty::eDouble)).reset();
    reload();
    for (const char16_t* zCompanion : {u"/K/c.assets/r.guid", u"/K/c.assets/r.user.xml"})
        root()->part(u"/K/c")->addRelationship(root()->part(zCompanion), uri::kzThumbnail);
    root()->thumbnail(root()->part(u"/K/c.assets/r.guid"));
    reload();

    // The second pass shows that a save keeps the refused links, since they are reported again.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(own(pPackage->packageThumbnail()), nullptr);
        EXPECT_EQ(own(component()->thumbnail()), nullptr);
        EXPECT_TRUE(reports.has(Reports::eError, "The package thumbnail would be [/K/c.assets/r.guid]"));
        EXPECT_TRUE(reports.has(Reports::eError, "would be [/K/c.assets/r.guid], which keeps what an asset has"));
        reports.clear();
        reload();
    }
    EXPECT_EQ(assetAt(*pPackage, u"/K/c.assets/r")->guid(), guid);
}

TEST_F(Thumbnails, MissingOneIsReportedOnce)
{
    const auto pComponent = addComponent();
    // An external target that does not exist: the answer is null each time, but only the first
    // question may report it.
    root()->part(u"/K/c")->addExternalRelationship(u"gone.png", uri::kzThumbnail);

    EXPECT_EQ(pComponent->thumbnail(), nullptr);
    EXPECT_TRUE(reports.has(Reports::eWarning, "Target URI (gone.png) to non-existent resource found."));
    reports.clear();
    EXPECT_EQ(pComponent->thumbnail(), nullptr);
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(Thumbnails, SwapsAndDestroysThatRaceReadersLeaveOneThumbnailEach)
{
    const auto pComponent = addComponent();
    const auto pResource = addResource(*pComponent, u"r");
    reload();

    onThreads(4, [&](int nThread) {
        const auto pOwner = component();
        for (int nRound = 0; nRound < 40; ++nRound) {
            if (nThread == 0) {
                const auto pNew = addThumbnail("round " + std::to_string(nRound));
                // The old image is fetched before the swap and destroyed only when both owners
                // point to the new one. In the first round there is none.
                const auto pOld = own(pOwner->thumbnail());
                pOwner->thumbnail(pNew.get());
                pPackage->packageThumbnail(pNew.get());
                if (pOld)
                    resources().destroyResource(pOld.get());
                continue;
            }
            // A reader may come upon a thumbnail that is going.
            try {
                // Thread 0 works outside the try block, since its own swaps must succeed whatever
                // the readers do.
                if (nThread == 1) {
                    if (const auto pThumbnail = own(pOwner->thumbnail()))
                        own(pThumbnail->createDataReader()).reset();
                } else if (nThread == 2) {
                    own(pPackage->packageThumbnail()).reset();
                } else {
                    resourceAt(u"/K/c.assets/r")->thumbnail(own(pPackage->packageThumbnail()).get());
                }
            } catch (const Exception&) {
            }
        }
    });
    reload();
    // Thread 0 alone sets these two, so its last round, 39, decides.
    EXPECT_EQ(readResource(*own(component()->thumbnail())), "round 39");
    EXPECT_EQ(own(pPackage->packageThumbnail())->URI(), own(component()->thumbnail())->URI());
}

TEST_F(Relationships, AnAssetOfAnotherPackageOrLibraryIsRefusedEverywhere)
{
    const auto pComponent = addComponent();
    const auto pResource = addResource(*pComponent, u"r");
    const auto pThumbnail = addThumbnail("own");
    pComponent->thumbnail(pThumbnail.get());
    pPackage->packageThumbnail(pThumbnail.get());
    const auto pOther = client::createDesign(*pBroker);
    // Has the same URI as pResource, so a check that goes by URI alone would hit the local
    // resource.
    const auto pForeign = addResource(*own(pOther->createComponent(u"c", u"K")), u"r");
    auto pForeignThumbnail = own(pOther->createThumbnail(u"image/png"));
    writeResource(*pForeignThumbnail, "png");
    Stranger stranger;
    const Names before = outlineOf(*root());
    const Names otherBefore = outlineOf(*driverOf(*pOther).logicalRoot());

    for (const auto& [pAsset, pImage] :
         {std::pair<IDesignResource*, IDesignResource*>{pForeign.get(), pForeignThumbnail.get()},
          {&stranger, &stranger}}) {
        SCOPED_TRACE(pAsset->URI().utf8());
        const std::function<void()> operations[] = {
            [&] { pPackage->addRelationship(pAsset, kzUses); },
            [&] { pPackage->removeRelationship(pAsset, kzUses); },
            [&] { pComponent->addRelationship(pAsset, kzUses); },
            [&] { pResource->removeRelationship(pAsset, kzUses); },
            [&] { pComponent->thumbnail(pImage); },
            [&] { pPackage->packageThumbnail(pImage); },
            [&] { assets().setThumbnail(pComponent.get(), pImage); },
            [&] { ServiceHelper::assetService(*pBroker).detachAsset(pComponent.get(), pAsset); },
            [&] { resources().moveResource(pComponent.get(), pAsset); },
        };
        for (const auto& operation : operations) {
            // An operation may refuse by throwing or by what it returns; what counts is that
            // neither package changes.
            try {
                operation();
            } catch (const Exception&) {
            }
        }
        EXPECT_EQ(outlineOf(*root()), before);
        EXPECT_EQ(outlineOf(*driverOf(*pOther).logicalRoot()), otherBefore);
        EXPECT_EQ(own(pComponent->thumbnail())->URI(), pThumbnail->URI());
        EXPECT_EQ(own(pPackage->packageThumbnail())->URI(), pThumbnail->URI());
        EXPECT_TRUE(urisOf(pPackage->enumerateRelatedResources()).empty());
    }
    EXPECT_TRUE(reports.has(Reports::eError, "pBoundaryResource != 0"));
}

TEST_F(Thumbnails, AStoredThumbnailThatIsNoResourceIsReportedAndKeptAsStored)
{
    const auto pComponent = addComponent();
    addResource(*own(pComponent->createSegment(u"s")), u"r");
    addResource(*addComponent(u"d"), u"r", "other");
    addResource(*pComponent, u"plain", "plain");
    // A component, a segment and the very component that contains the asset.
    for (const char16_t* zTarget : {u"/K/d", u"/K/c.assets/s", u"/K/c"}) {
        SCOPED_TRACE(WideString(zTarget).utf8());
        root()->part(u"/K/c.assets/plain")->thumbnail(root()->part(zTarget));
        root()->thumbnail(root()->part(zTarget));
        // Saved and loaded so that the links come from the file; clearing in between leaves only
        // the reports that reading them raises.
        save();
        reports.clear();
        load();
        // The outline as loaded. After the lookups and a save it must still be the same, so
        // refusing a thumbnail does not drop its link.
        const Names stored = outlineOf(*root());
        const std::string zNamed = "would be [" + WideString(zTarget).utf8() + "], which is no resource";

        EXPECT_EQ(own(pPackage->packageThumbnail()), nullptr);
        EXPECT_TRUE(reports.has(Reports::eError, "The package thumbnail " + zNamed));
        EXPECT_EQ(own(assetAt(*pPackage, u"/K/c.assets/plain")->thumbnail()), nullptr);
        EXPECT_TRUE(reports.has(Reports::eError, "The thumbnail of [/K/c.assets/plain] " + zNamed));
        // d was named as a thumbnail and must still work as a component.
        EXPECT_EQ(readResource(*assetAt(*pPackage, u"/K/d.assets/r")), "other");
        reload();
        EXPECT_EQ(outlineOf(*root()), stored);
    }

    // Nor does a move to another package take it along as an image.
    root()->part(u"/K/c.assets/plain")->thumbnail(root()->part(u"/K/d"));
    reload();
    const auto pOther = client::createDesign(*pBroker);
    // The link names a component, so the move drops it and the other package gets no image.
    components().moveComponent(pOther.get(), component().get());
    EXPECT_EQ(assetAt(*pOther, u"/K/c.assets/plain")->thumbnail(), nullptr);
    for (const std::string& zName : partNames(*driverOf(*pOther).logicalRoot()))
        EXPECT_FALSE(zName.starts_with("/thumbnails/")) << zName;
}

} // namespace
} // namespace zel::test
