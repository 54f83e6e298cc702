/*
 * Moves and clones folders, segments, resources and components, and checks that bytes, metadata,
 * thumbnails, references and links arrive with them. The helper furnish builds a standard subtree,
 * and expectFurniture looks for it under any URI prefix, so a move is checked by passing the
 * prefix of the destination. Several tests run their checks in two passes with a reload between
 * them, to cover both the state in memory and what was saved. Others compare outlines of the
 * package to show that nothing else changed.
 */
#include "design/package/infrastructure/AbstractBoundary.h"
#include "design/services/ServicesFixture.h"
#include "support/Bytes.h"

#include <zel/design/metadata/DesignPropertyValueData.h>
#include <zel/design/metadata/IDesignPropertyValue.h>
#include <zel/design/reference/IDesignReference.h>
#include <zel/design/services/DesignAssetService.h>
#include <zel/design/services/DesignResourceService.h>
#include <zel/design/services/ServiceLookup.h>

#include <zip.h>

namespace zel::test {
namespace {

using Move = ServicesFixture;
using infrastructure::AbstractBoundary;

// Casts from the public interface to the type that innerMoveFolderContents takes. The result is
// null for a folder that is no AbstractBoundary, and it is valid only as long as the folder object
// lives.
AbstractBoundary* boundaryOf(IDesignFolder& folder)
{
    return dynamic_cast<AbstractBoundary*>(&folder);
}

// Looks for the property first, so a second call changes the value instead of creating the
// property twice. After furnish has stored 2 on the text, setMass with 3 writes to that same
// property.
void setMass(IDesignAsset& asset, double nMass)
{
    auto pMass = own(asset.findProperty(u"mass"));
    if (!pMass)
        pMass = own(asset.createPrimitive(u"mass", IDesignProperty::eDouble));
    own(pMass->value())->data().set(nMass);
}

// Answers -1 when there is no such property. No test here sets that value, so a lost property
// fails the comparison instead of passing for a real mass.
double massOf(IDesignAsset& asset)
{
    const auto pMass = own(asset.findProperty(u"mass"));
    return pMass ? own(pMass->value())->data().get<double>() : -1;
}

/// Fills a folder with a segment, two resources, and every kind of thing that hangs on them.
void furnish(IDesignFolder& folder)
{
    const auto pSegment = own(folder.createSegment(u"s"));
    // The image lies two levels below the segment, at s.assets/g/image, so a move has to descend
    // through nested folders. Its 20000 bytes also exceed the file size limit that a later test
    // sets.
    const auto pImage = addResource(*own(pSegment->createFolder(u"g")), u"image", noise(20000), u"image/png");
    const auto pText = addResource(folder, u"text", "words");
    pImage->compression(4);
    pSegment->thumbnail(pImage.get());
    // The segment and the text link to each other, so a move has to carry over links at both ends
    // while both ends change their URIs.
    pSegment->addRelationship(pText.get(), kzUses);
    pText->addRelationship(pSegment.get(), kzShows);
    // Deleting the returned object gives up the handle and not the reference, which
    // expectFurniture still finds.
    delete pText->createReference(u"standard");
    setMass(*pSegment, 1);
    setMass(*pText, 2);
}

/// Checks what `furnish` made in the folder whose parts begin with the prefix.
void expectFurniture(IDesignPackage& package, const std::string& zPrefix, double nTextMass = 2)
{
    // The prefix must end with a slash, because names are appended directly: "/K/d.assets/f/"
    // leads to "/K/d.assets/f/s.assets/g/image".
    const auto pSegment = assetAt<IDesignSegment>(package, zPrefix + "s");
    const auto pImage = assetAt(package, zPrefix + "s.assets/g/image");
    const auto pText = assetAt(package, zPrefix + "text");
    EXPECT_TRUE(readResource(*pImage) == noise(20000));
    EXPECT_EQ(pImage->type(), u"image/png");
    EXPECT_EQ(pImage->compression(), 4u);
    EXPECT_EQ(own(pSegment->thumbnail())->URI(), pImage->URI());
    EXPECT_EQ(urisOf(pSegment->enumerateRelatedResources()), Names{zPrefix + "text"});
    EXPECT_EQ(urisOf(pText->findRelatedSegmentByType(kzShows)), Names{zPrefix + "s"});
    EXPECT_TRUE(own(pText->enumerateReferences())->valid());
    EXPECT_EQ(massOf(*pSegment), 1);
    EXPECT_EQ(massOf(*pText), nTextMass);
}

TEST_F(Move, FolderKeepsAllItHoldsWithUncommittedMetadata)
{
    furnish(*own(addComponent()->createFolder(u"f")));
    addComponent(u"d");
    reload();
    // Set after the reload and not saved, so the move must carry the pending 3 and not the 2 that
    // the file holds.
    setMass(*resourceAt(u"/K/c.assets/f/text"), 3);

    own(component()->findFolder(u"f"))->move(component(u"d").get());
    // The first pass checks the package as the move left it. The reload in the loop's step then
    // makes the second pass check what was written and read back.
    for (int nPass = 0; nPass < 2; ++nPass, reload()) {
        expectFurniture(*pPackage, "/K/d.assets/f/", 3);
        EXPECT_EQ(own(component()->findFolder(u"f")), nullptr);
        EXPECT_TRUE(root()->part(u"/K/c")->relationshipList().empty());
    }
}

TEST_F(Move, AFolderCanHandItsContentsToAnotherAndStayEmpty)
{
    const auto pComponent = addComponent();
    const auto pFrom = own(pComponent->createFolder(u"from"));
    const auto pTo = own(pComponent->createFolder(u"to"));
    furnish(*pFrom);
    addResource(*pTo, u"already");
    reload();

    DesignResourceService& service = ServiceHelper::resourceService(*pBroker);
    // The folder objects are temporaries that live until the end of this statement, which keeps
    // both raw boundaries valid during the call.
    service.innerMoveFolderContents(boundaryOf(*own(component()->findFolder(u"from"))),
                                    boundaryOf(*own(component()->findFolder(u"to"))));
    // The source folder itself must still be found, since its contents move and the folder does
    // not.
    const auto pEmptied = own(component()->findFolder(u"from"));
    ASSERT_TRUE(pEmptied);
    EXPECT_EQ(namesOf(pEmptied->enumerateResources()), Names{});
    EXPECT_EQ(namesOf(pEmptied->enumerateSegments()), Names{});
    for (int nPass = 0; nPass < 2; ++nPass, reload()) {
        expectFurniture(*pPackage, "/K/c.assets/to/");
        EXPECT_TRUE(readResource(*resourceAt(u"/K/c.assets/to/already")).empty());
    }
}

TEST_F(Move, ClonedAssetGetsTheBytesThumbnailAndLinksAndTheSourceKeepsThem)
{
    const auto pComponent = addComponent();
    const auto pSource = addResource(*pComponent, u"source", "bytes");
    const auto pCopy = addResource(*pComponent, u"copy");
    const auto pTarget = addResource(*pComponent, u"target");
    const auto pPicture = addResource(*pComponent, u"picture", "png");
    pSource->addRelationship(pTarget.get(), kzUses);
    pComponent->addRelationship(pSource.get(), kzShows);
    pPackage->addRelationship(pSource.get(), kzUses);
    pSource->thumbnail(pPicture.get());

    DesignAssetService& service = ServiceHelper::assetService(*pBroker);
    // The copy has no bytes, thumbnail or links of its own yet, so whatever the loop below finds
    // on it came from this call.
    service.cloneAssetRelationships(pSource.get(), pCopy.get());
    for (IDesignResource* pAsset : {pSource.get(), pCopy.get()}) {
        SCOPED_TRACE(pAsset->URI().utf8());
        EXPECT_EQ(readResource(*pAsset), "bytes");
        EXPECT_EQ(own(pAsset->thumbnail())->URI(), pPicture->URI());
        EXPECT_EQ(urisOf(pAsset->findRelatedResourceByType(kzUses)), Names{"/K/c.assets/target"});
    }
    // The null entry stands for the package, which links to the source with the other type. Each
    // owner must now lead to the copy as well as to the source.
    for (const auto& pOwner : std::initializer_list<IDesignAsset*>{pComponent.get(), nullptr}) {
        Names related =
            urisOf(pOwner ? pOwner->findRelatedResourceByType(kzShows) : pPackage->findRelatedResourceByType(kzUses));
        std::ranges::sort(related);
        EXPECT_EQ(related, (Names{"/K/c.assets/copy", "/K/c.assets/source"}));
    }

    const auto pElsewhere = client::createDesign(*pBroker);
    const auto pStranger = addResource(*own(pElsewhere->createComponent(u"c", u"K")), u"stranger");
    // The source's link leads to a target in the first package. The call still answers true, but
    // the stranger in the other package gets no link.
    EXPECT_TRUE(service._cloneUserDefinedRelationship(pSource.get(), pStranger.get()));
    EXPECT_EQ(urisOf(pStranger->enumerateRelatedResources()), Names{});
    // A null source is answered with false and a reported error, not with an exception.
    EXPECT_FALSE(service._cloneUserDefinedRelationship(nullptr, pStranger.get()));
    EXPECT_TRUE(reports.has(Reports::eError, "pIAssetSource != 0"));
}

TEST_F(Move, ResourceTakesItsMetadataAndItsLinksWithTheAssetsThatStay)
{
    {
        // The resource is given links in both directions: its own to a segment, a thumbnail and an
        // external address, and those from a component, from another component's thumbnail and
        // from the package. The block releases the objects before the reload.
        const auto pResource = addResource(*addComponent(), u"r", "bytes");
        const auto pOther = addComponent(u"other");
        setMass(*pResource, 5);
        pResource->addRelationship(own(pOther->createSegment(u"s")).get(), kzUses);
        pResource->thumbnail(addThumbnail("png").get());
        pOther->addRelationship(pResource.get(), kzShows);
        addComponent(u"pictured")->thumbnail(pResource.get());
        pPackage->addRelationship(pResource.get(), kzUses);
        root()->part(pResource->URI())->addExternalRelationship(u"https://example.com/spec", kzShows);
    }
    reload();

    resources().moveResource(own(component()->createFolder(u"f")).get(), resourceAt(u"/K/c.assets/r").get());
    const Names moved = {"/K/c.assets/f/r"};
    for (int nPass = 0; nPass < 2; ++nPass, reload()) {
        const auto pResource = resourceAt(moved[0]);
        EXPECT_EQ(namesOf(component()->enumerateResources()), Names{});
        EXPECT_EQ(readResource(*pResource), "bytes");
        EXPECT_EQ(massOf(*pResource), 5);
        EXPECT_EQ(readResource(*own(pResource->thumbnail())), "png");
        EXPECT_EQ(urisOf(pResource->enumerateRelatedSegments()), Names{"/K/other.assets/s"});
        EXPECT_EQ(urisOf(component(u"other")->findRelatedResourceByType(kzShows)), moved);
        EXPECT_EQ(urisOf(pPackage->enumerateRelatedResources()), moved);
        EXPECT_EQ(own(component(u"pictured")->thumbnail())->URI(), pResource->URI());
        // The external target must stay as it was, while the links between parts follow the
        // resource to its new URI.
        EXPECT_EQ(root()->part(moved[0])->firstRelationship(kzShows)->target(), u"https://example.com/spec");
    }
}

TEST_F(Move, ALinkToAMissingPartIsReportedAndLeftOut)
{
    {
        const auto pComponent = addComponent();
        const auto pResource = addResource(*own(pComponent->createSegment(u"s")), u"r", "bytes");
        pResource->addRelationship(addResource(*pComponent, u"gone").get(), kzUses);
        pResource->addRelationship(addResource(*pComponent, u"kept").get(), kzUses);
    }
    save();
    // Deletes the part from the saved file with libzip, behind the library's back, so that the
    // link to it stays and leads nowhere. Entry names in the zip have no leading slash, unlike
    // part URIs.
    zip_t* pZip = zip_open(zPath.c_str(), 0, nullptr);
    EXPECT_EQ(zip_delete(pZip, zip_name_locate(pZip, "K/c.assets/gone", 0)), 0);
    EXPECT_EQ(zip_close(pZip), 0);
    load();
    // Hides the fixture's member of the same name, so the warning is looked for in this object,
    // which was created after the load.
    Reports reports;

    // The four moves take the resource from s.assets/r to f/r, back to s.assets/r, then with its
    // segment to g/s.assets/r, and with the folder to h/g/s.assets/r. That covers moves of a
    // resource, a segment and a folder.
    resources().moveResource(own(component()->createFolder(u"f")).get(), resourceAt(u"/K/c.assets/s.assets/r").get());
    resources().moveResource(own(component()->findSegment(u"s")).get(), resourceAt(u"/K/c.assets/f/r").get());
    segments().moveSegment(own(component()->createFolder(u"g")).get(), own(component()->findSegment(u"s")).get());
    resources().moveFolder(own(component()->createFolder(u"h")).get(), own(component()->findFolder(u"g")).get());
    EXPECT_TRUE(reports.has(Reports::eWarning, "[/K/c.assets/gone]"));
    for (int nPass = 0; nPass < 2; ++nPass, reload()) {
        const auto pResource = resourceAt(u"/K/c.assets/h/g/s.assets/r");
        EXPECT_EQ(readResource(*pResource), "bytes");
        EXPECT_EQ(urisOf(pResource->enumerateRelatedResources()), Names{"/K/c.assets/kept"});
    }
}

TEST_F(Move, ComponentTakesToAnotherPackageOnlyTheLinksWithinIt)
{
    const auto pOrigin = client::createDesign(*pBroker);
    const auto pLeftBehind = own(pOrigin->createComponent(u"stays", u"K"));
    // Taken before the component exists, so the origin must end up as if the component had never
    // been in it.
    const Names originBefore = outlineOf(*driverOf(*pOrigin).logicalRoot());
    const auto pComponent = own(pOrigin->createComponent(u"c", u"K"));
    furnish(*pComponent);
    setMass(*pComponent, 7);
    delete pComponent->createRelatedResource(u"document", u"application/xml", kzShows);
    pComponent->addRelationship(pLeftBehind.get(), kzUses);
    pLeftBehind->addRelationship(pComponent.get(), kzUses);
    const auto pPicture = addResource(*pLeftBehind, u"picture", "png");
    pComponent->thumbnail(pPicture.get());
    // The destination has a component at the same URI as the one left behind. A link carried over
    // by its URI alone would attach to this one, which the check for an empty relationship list
    // would reveal.
    addComponent(u"stays");

    components().moveComponent(pPackage.get(), pComponent.get());
    // The picture was added after the outline was taken, so it has to go before the comparison.
    // Its bytes must still be readable as the moved component's thumbnail afterwards.
    pLeftBehind->destroyResource(u"picture");
    EXPECT_EQ(outlineOf(*driverOf(*pOrigin).logicalRoot()), originBefore);

    save();
    const auto pLoaded = client::loadDesign(*pBroker, zPath);
    const auto pMoved = assetAt<IDesignComponent>(*pLoaded, u"/K/c");
    expectFurniture(*pLoaded, "/K/c.assets/");
    EXPECT_EQ(massOf(*pMoved), 7);
    EXPECT_EQ(readResource(*own(pMoved->thumbnail())), "png");
    EXPECT_EQ(namesOf(pMoved->findRelatedResourceByType(kzShows)), Names{"document"});
    EXPECT_TRUE(root()->part(u"/K/stays")->relationshipList().empty());
    EXPECT_FALSE(root()->part(u"/K/c")->firstRelationship(kzUses));
}

TEST_F(Move, RefusedOrFailedMoveChangesNothing)
{
    const auto pComponent = addComponent();
    const auto pFolder = own(pComponent->createFolder(u"f"));
    furnish(*pFolder);
    const auto pSegment = segmentAt(u"/K/c.assets/f/s");
    const auto pImage = resourceAt(u"/K/c.assets/f/s.assets/g/image");
    const auto pTaken = addComponent(u"taken");
    // Differs from the folder f in case only, yet must block its move.
    addResource(*pTaken, u"F");
    // Blocks the move of the resource text, although the target holds nothing named text: the move
    // needs this name too.
    addResource(*pTaken, u"text.user.xml");
    const auto pFree = addComponent(u"free");
    save();
    const Names before = outlineOf(*root());

    // This folder lies inside both the segment and the folder f, so moving either one into it
    // would put it below itself.
    const auto pBelow = own(pSegment->findFolder(u"g"));
    EXPECT_TRUE(throws<InvalidParameterException>([&] { pFolder->move(pFolder.get()); }, "into itself"));
    EXPECT_TRUE(throws<InvalidParameterException>([&] { pFolder->move(pBelow.get()); }, "into itself"));
    EXPECT_TRUE(throws<InvalidParameterException>([&] { segments().moveSegment(pBelow.get(), pSegment.get()); }));
    EXPECT_TRUE(throws<IllegalStateException>([&] { pFolder->move(pComponent.get()); }, "already exists."));
    EXPECT_TRUE(throws<IllegalStateException>([&] { pFolder->move(pTaken.get()); }, "already exists."));
    EXPECT_TRUE(throws<IllegalStateException>([&] { components().moveComponent(pPackage.get(), pComponent.get()); }));
    EXPECT_TRUE(throws<IllegalStateException>(
        [&] { resources().moveResource(pTaken.get(), resourceAt(u"/K/c.assets/f/text").get()); }, "already exists."));
    {
        // The image alone is larger than 1000 bytes, so the move fails while writing and has to
        // undo what it did. The limit ends with the block.
        const FileSizeLimit fullDisk(1000);
        EXPECT_TRUE(throws<IOException>([&] { pFolder->move(pFree.get()); }));
    }
    {
        // An open stream on a resource inside the folder makes the move fail. Leaving the block
        // releases it for the moves that follow.
        const auto pStream = own(pImage->createDataStream());
        ASSERT_TRUE(pStream->open());
        EXPECT_TRUE(throws<IOException>([&] { pFolder->move(pFree.get()); }));
    }
    // A part that belongs to no asset stops the move, and the message names it. It is removed
    // again so that the outline can match the earlier one.
    addPart(*root(), u"/K/c.assets/f/stray", "no asset");
    EXPECT_TRUE(throws<IllegalStateException>([&] { pFolder->move(pFree.get()); }, "/K/c.assets/f/stray"));
    root()->removePart(u"/K/c.assets/f/stray");

    EXPECT_EQ(outlineOf(*root()), before);
    expectFurniture(*pPackage, "/K/c.assets/f/");
    // The same move to the same target now succeeds, so the failed attempts left nothing behind
    // that blocks it.
    pFolder->move(pFree.get());
    expectFurniture(*pPackage, "/K/free.assets/f/");
}

TEST_F(Move, AComponentMovedToAnotherPackageWhileOthersLoadAndFindItArrivesWhole)
{
    const auto pStored = addComponent();
    for (int i = 0; i < 10; ++i)
        addResource(*own(pStored->createSegment("s" + std::to_string(i))), u"r", "moved");
    // Makes the component come from the file, so the threads below load its contents while it is
    // being moved.
    reload();
    const auto pOther = client::createDesign(*pBroker);
    const auto pComponent = component();

    onThreads(4, [&](int nThread) {
        for (int i = 0; i < 10; ++i) {
            // Whether a lookup comes before or after the move is a matter of timing, so exceptions
            // are accepted here. A move that failed would show in the checks after the threads
            // end.
            try {
                // Thread 0 moves the component in its fourth round and otherwise looks up segments
                // by name, as thread 3 does. Thread 1 enumerates the segments, and thread 2
                // resolves URIs through the package.
                if (nThread == 0 && i == 3)
                    components().moveComponent(pOther.get(), pComponent.get());
                else if (nThread == 1)
                    namesOf(pComponent->enumerateSegments());
                else if (nThread == 2)
                    own(pPackage->URIToAsset("/K/c.assets/s" + std::to_string(i) + ".assets/r")).reset();
                else if (const auto pSegment = own(pComponent->findSegment("s" + std::to_string(i))))
                    namesOf(pSegment->enumerateResources());
            } catch (const Exception&) {
            }
        }
    });
    EXPECT_FALSE(own(pPackage->URIToAsset(u"/K/c")));
    const auto pMoved = assetAt<IDesignComponent>(*pOther, u"/K/c");
    EXPECT_EQ(namesOf(pMoved->enumerateSegments()).size(), 10u);
    for (const auto& pSegment : eachOwned(pMoved->enumerateSegments()))
        EXPECT_EQ(readResource(*own(pSegment->findResource(u"r"))), "moved");
}

} // namespace
} // namespace zel::test
