#include "design/package/infrastructure/AbstractBoundary.h"
#include "design/package/infrastructure/ElementClaims.h"
#include "design/services/ServicesFixture.h"

#include <zel/design/reference/IDesignReference.h>
#include <zel/design/services/DesignAssetService.h>
#include <zel/design/services/DesignResourceService.h>
#include <zel/design/services/ServiceLookup.h>

#include <functional>

namespace zel::test {
namespace {

class Destroy : public ServicesFixture {
protected:
    void detach(IDesignFolder& folder, IDesignAsset& asset)
    {
        ServiceHelper::assetService(*pBroker).detachAsset(&folder, &asset);
    }
};

/// Gives an asset everything that can hang on it, and links to it from the package and from a bystander.
void entangle(IDesignPackage& package, IDesignAsset& asset, IDesignAsset& bystander)
{
    asset.guid();
    delete asset.createPrimitive(u"mass", IDesignProperty::eDouble);
    delete asset.createReference(u"standard");
    asset.addRelationship(&bystander, kzUses);
    bystander.addRelationship(&asset, kzUses);
    package.addRelationship(&asset, kzUses);
}

TEST_F(Destroy, LeavesNoTraceAndANamesakeStartsClean)
{
    struct Case {
        std::function<std::unique_ptr<IDesignAsset>()> create;
        std::function<void()> destroy;
    };
    const Case cases[] = {
        {[&] { return addResource(*component(), u"x", "bytes"); },
         [&] { resources().destroyResource(resourceAt(u"/K/c.assets/x").get()); }},
        {[&] { return own(component()->createSegment(u"x")); },
         [&] { segments().destroySegment(segmentAt(u"/K/c.assets/x").get()); }},
        {[&] { return own(own(own(component()->createFolder(u"x"))->createFolder(u"y"))->createSegment(u"z")); },
         [&] { resources().destroyFolder(component().get(), u"x"); }},
        {[&] { return addComponent(u"x"); }, [&] { components().destroyComponent(component(u"x").get()); }},
        {[&] { return addResource(*component(), u"x", "bytes"); },
         [&] { detach(*component(), *resourceAt(u"/K/c.assets/x")); }},
        {[&] { return own(component()->createSegment(u"x")); },
         [&] { detach(*component(), *segmentAt(u"/K/c.assets/x")); }}};

    addComponent();
    addComponent(u"bystander");
    save();
    const Names before = outlineOf(*root());

    for (const Case& test : cases) {
        for (const bool bStored : {false, true}) {
            const auto pDoomed = test.create();
            SCOPED_TRACE(pDoomed->URI().utf8() + (bStored ? ", stored" : ", new"));
            entangle(*pPackage, *pDoomed, *component(u"bystander"));
            if (auto* pFolder = dynamic_cast<IDesignFolder*>(pDoomed.get())) {
                const auto pInner = addResource(*own(pFolder->createFolder(u"f")), u"r");
                entangle(*pPackage, *pInner, *component(u"bystander"));
                component(u"bystander")->thumbnail(pInner.get());
            }
            const ZELUUID guid = pDoomed->guid();
            if (bStored)
                reload();

            test.destroy();
            EXPECT_EQ(outlineOf(*root()), before);

            const auto pNamesake = test.create();
            EXPECT_EQ(own(component(u"bystander")->thumbnail()), nullptr);
            EXPECT_EQ(urisOf(component(u"bystander")->enumerateRelatedResources()), Names{});
            EXPECT_EQ(urisOf(pPackage->enumerateRelatedSegments()), Names{});
            EXPECT_EQ(own(pNamesake->findProperty(u"mass")), nullptr);
            EXPECT_FALSE(own(pNamesake->enumerateReferences())->valid());
            EXPECT_NE(pNamesake->guid(), guid);
            EXPECT_FALSE(own(pPackage->findResourceByGUID(guid)) || own(pPackage->findSegmentByGUID(guid)) ||
                         own(pPackage->findComponentByGUID(guid)));

            test.destroy();
            reload();
            EXPECT_EQ(outlineOf(*root()), before);
        }
    }
}

TEST_F(Destroy, ObjectsThatTheClientStillHoldsStaySafe)
{
    const auto pComponent = addComponent();
    const auto pOther = addComponent(u"other");
    const auto pFolder = own(pComponent->createFolder(u"f"));
    const auto pResource = addResource(*pFolder, u"r", "still there");
    const auto pEnumeration = own(pFolder->enumerateResources());
    const auto pReader = own(pResource->createDataReader());
    ASSERT_TRUE(pReader->open());

    resources().destroyFolder(pComponent.get());
    addResource(*own(addComponent()->createFolder(u"f")), u"r", "namesake");
    const Names before = outlineOf(*root());

    EXPECT_EQ(core::io::readToEnd(*pReader), "still there");
    const std::function<void()> uses[] = {[&] { std::ignore = pFolder->createResource(u"n", u"a/b"); },
                                          [&] { pFolder->destroyResource(u"r"); },
                                          [&] { pFolder->move(pOther.get()); },
                                          [&] { std::ignore = pComponent->enumerateSegments(); },
                                          [&] { std::ignore = pResource->thumbnail(); },
                                          [&] { own(pEnumeration->first())->length(); },
                                          [&] { pOther->addRelationship(pResource.get(), kzUses); },
                                          [&] { pOther->thumbnail(pResource.get()); },
                                          [&] { resources().moveFolder(pFolder.get(), pOther.get()); },
                                          [&] { resources().destroyResource(pResource.get()); },
                                          [&] { components().destroyComponent(pComponent.get()); }};
    for (const auto& use : uses)
        EXPECT_TRUE(throws<Exception>(use)) << &use - uses;
    EXPECT_EQ(outlineOf(*root()), before);
}

TEST_F(Destroy, DetachingTakesOnlyAResourceOrSegmentOutOfTheFolderThatHoldsIt)
{
    const auto pComponent = addComponent();
    const auto pFolder = own(pComponent->createFolder(u"f"));
    const auto pResource = addResource(*pFolder, u"r");
    const auto pSegment = own(pComponent->createSegment(u"s"));
    const Names before = outlineOf(*root());

    EXPECT_TRUE(throws<InvalidParameterException>([&] { detach(*pComponent, *pResource); },
                                                  "The folder does not hold the asset /K/c.assets/f/r"));
    EXPECT_TRUE(throws<InvalidParameterException>([&] { detach(*pFolder, *pSegment); }));
    EXPECT_TRUE(throws<PreconditionException>([&] { detach(*pFolder, *pComponent); }));
    const auto pGone = own(pComponent->createFolder(u"g"));
    pComponent->destroyFolder(u"g");
    EXPECT_TRUE(throws<InvalidParameterException>([&] { detach(*pGone, *pSegment); },
                                                  "The folder does not hold the asset /K/c.assets/s"));
    EXPECT_EQ(outlineOf(*root()), before);

    detach(*pComponent, *pSegment);
    EXPECT_EQ(namesOf(pComponent->enumerateSegments()), Names{});
    EXPECT_EQ(namesOf(pFolder->enumerateResources()), Names{"r"});
}

TEST_F(Destroy, AFolderCanBeEmptiedAndStay)
{
    const auto pComponent = addComponent();
    const auto pFolder = own(pComponent->createFolder(u"f"));
    save();
    const Names before = outlineOf(*root());
    const auto pSegment = own(pFolder->createSegment(u"s"));
    entangle(*pPackage, *addResource(*pSegment, u"r"), *pComponent);
    entangle(*pPackage, *addResource(*pFolder, u"r"), *pComponent);
    reload();

    ServiceHelper::resourceService(*pBroker).innerDestroyFolderContents(
        dynamic_cast<infrastructure::AbstractBoundary*>(own(component()->findFolder(u"f")).get()));
    EXPECT_EQ(outlineOf(*root()), before);
    EXPECT_EQ(namesOf(component()->enumerateFolders()), Names{"f"});
}

TEST_F(Destroy, RemovingAnAssetsLinksLeavesThoseToIt)
{
    const auto pComponent = addComponent();
    const auto pUsed = addResource(*pComponent, u"used"), pShown = addResource(*pComponent, u"shown");
    pComponent->addRelationship(pUsed.get(), kzUses);
    pComponent->addRelationship(pShown.get(), kzShows);
    pShown->addRelationship(pComponent.get(), kzUses);
    reload();

    DesignAssetService& service = ServiceHelper::assetService(*pBroker);
    EXPECT_TRUE(service._removeUserDefinedRelationships(component().get()));
    EXPECT_EQ(urisOf(component()->enumerateRelatedResources()), Names{});
    const auto isBackLink = [](const auto& spLink) {
        return spLink->type().find(u"target-association") != WideString::npos;
    };
    EXPECT_FALSE(std::ranges::any_of(root()->part(u"/K/c.assets/used")->relationshipList(), isBackLink));
    EXPECT_EQ(urisOf(resourceAt(u"/K/c.assets/shown")->enumerateRelatedSegments()), Names{});
    EXPECT_TRUE(root()->part(u"/K/c.assets/shown")->firstRelationship(kzUses));
    EXPECT_FALSE(service._removeUserDefinedRelationships(nullptr));
    EXPECT_TRUE(reports.has(Reports::eError, "pIAssetSource != 0"));
}

TEST_F(Destroy, ChangesNothingWhileAnyOfItsElementsIsClaimed)
{
    const auto pComponent = addComponent();
    addResource(*pComponent, u"first");
    const auto pBusy = addResource(*own(pComponent->createSegment(u"s")), u"busy");
    const Names before = outlineOf(*root());

    const auto key = infrastructure::ElementKey::asset(pBusy->URI()).hash();
    driverOf(*pPackage).claims().enter(key, infrastructure::eDestroying);
    EXPECT_TRUE(throws<ThreadException>([&] { components().destroyComponent(pComponent.get()); },
                                        "This Resource is already in a state that does not permit this operation."));
    EXPECT_TRUE(
        throws<ThreadException>([&] { std::ignore = pBusy->enumerateRelatedResources(); }, "This asset is already"));
    EXPECT_EQ(outlineOf(*root()), before);

    driverOf(*pPackage).claims().leave(key);
    components().destroyComponent(pComponent.get());
    EXPECT_EQ(partNames(*root()), Names{});
}

/// Fails a move once its copy is complete, after claiming the copy as another thread would.
struct FailedMove final : infrastructure::DriverAttachment {
    explicit FailedMove(infrastructure::ElementClaims& claims) : claims(claims) {}

    void afterMove(IDesignAsset&, IDesignAsset& copy) override
    {
        claims.enter(infrastructure::ElementKey::asset(copy.URI()).hash(), infrastructure::eDestroying);
        zCopy = copy.URI();
        bClaimed = true;
        throw std::runtime_error("the move fails");
    }

    infrastructure::ElementClaims& claims;
    WideString zCopy;
    std::atomic<bool> bClaimed = false;
};

TEST_F(Destroy, ThreadsThatWaitForOthersAtAnElementSleep)
{
    const auto pComponent = addComponent();
    const auto pFolder = own(pComponent->createFolder(u"f"));
    const auto pMoved = addResource(*pComponent, u"moved");
    std::vector<infrastructure::ElementKey::tHash> edited;
    for (const char* zName : {"e0", "e1", "e2", "e3"})
        edited.push_back(infrastructure::ElementKey::asset(addResource(*pComponent, zName)->URI()).hash());
    infrastructure::ElementClaims& claims = driverOf(*pPackage).claims();
    FailedMove& failure = *driverOf(*pPackage).attachment<FailedMove>(claims);

    const struct {
        const char* zWaiter;
        Hold hold;
        std::function<void(int)> wait;
        int nWaiters;
    } cases[] = {
        {"destroys behind edits",
         [&](const auto& work) {
             for (const auto& key : edited)
                 claims.beginEdit(key);
             work();
             for (const auto& key : edited)
                 claims.endEdit(key);
         },
         [&](int nWaiter) { pComponent->destroyResource("e" + std::to_string(nWaiter)); }, 4},
        {"a failed move that takes its copy back once another thread lets go of it",
         [&](const auto& work) {
             work();
             while (!failure.bClaimed)
                 std::this_thread::yield();
             claims.leave(infrastructure::ElementKey::asset(failure.zCopy).hash());
         },
         [&](int) { EXPECT_THROW(resources().moveResource(pFolder.get(), pMoved.get()), std::runtime_error); }, 1},
    };
    for (const auto& waiterCase : cases)
        EXPECT_LT(busyShareOfWaiters(waiterCase.hold, waiterCase.wait, waiterCase.nWaiters), 0.1) << waiterCase.zWaiter;

    EXPECT_EQ(namesOf(pComponent->enumerateResourcesByType(u"text/plain")), Names{"moved"});
    EXPECT_EQ(namesOf(pFolder->enumerateResourcesByType(u"text/plain")), Names{});
}

TEST_F(Destroy, StoredRelationshipsCannotMakeItTakeOtherAssetsAlong)
{
    addResource(*addComponent(), u"doomed");
    addResource(*component(), u"precious", "mine");
    for (const char16_t* zType : {uri::kzGuid, uri::kzMetadata, uri::kzPassword})
        root()->part(u"/K/c.assets/doomed")->addRelationship(root()->part(u"/K/c.assets/precious"), zType);

    component()->destroyResource(u"doomed");
    EXPECT_EQ(readResource(*resourceAt(u"/K/c.assets/precious")), "mine");
}

TEST_F(Destroy, ThreadsCanCreateMoveAndDestroySideBySide)
{
    addResource(*addComponent(), u"shared");
    reload();
    const Names before = outlineOf(*root());

    onThreads(4, [&](int nThread) {
        const auto pComponent = component();
        const std::string zName = std::to_string(nThread);
        for (int nRound = 0; nRound < 15; ++nRound) {
            const auto pSegment = own(pComponent->createSegment(zName));
            addResource(*pSegment, u"r")->addRelationship(own(pComponent->findResource(u"shared")).get(), kzUses);
            pSegment->move(own(pComponent->createFolder(zName + "f")).get());
            pComponent->destroyFolder(zName + "f");
        }
    });
    EXPECT_EQ(outlineOf(*root()), before);
}

/// The library's exceptions are a fair answer to an element that goes while it is used.
void tolerate(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception&) {
    }
}

TEST_F(Destroy, AStoredComponentDestroyedWhileOthersLoadFindAndLinkItLeavesTheRestWhole)
{
    addResource(*addComponent(u"d"), u"r", "kept");
    for (int nRound = 0; nRound < 4; ++nRound) {
        const auto pDoomed = addComponent();
        std::vector<ZELUUID> guids;
        for (int i = 0; i < 10; ++i) {
            const auto pSegment = own(pDoomed->createSegment("s" + std::to_string(i)));
            guids.push_back(addResource(*pSegment, u"r", "gone")->guid());
            addResource(*pDoomed, std::to_string(i), "gone");
        }
        reload();
        const Names before = outlineOf(*root());
        const auto pComponent = component();
        const auto pBystander = component(u"d");

        onThreads(5, [&](int nThread) {
            for (std::size_t i = 0; i < guids.size(); ++i) {
                tolerate([&] {
                    if (nThread == 0 && i == 2)
                        components().destroyComponent(pComponent.get());
                    else if (nThread == 1)
                        namesOf(pComponent->enumerateSegments());
                    else if (nThread == 2)
                        own(pPackage->findResourceByGUID(guids[i])).reset();
                    else if (nThread == 3)
                        own(pPackage->URIToAsset("/K/c.assets/s" + std::to_string(i) + ".assets/r")).reset();
                    else if (const auto pTarget = own(pComponent->findResource(std::to_string(i))))
                        pBystander->addRelationship(pTarget.get(), kzUses);
                });
            }
        });
        EXPECT_FALSE(own(pPackage->URIToAsset(u"/K/c")));
        EXPECT_EQ(readResource(*resourceAt(u"/K/d.assets/r")), "kept");
        reload();
        EXPECT_EQ(namesOf(pPackage->enumerateComponents()), Names{"d"});
        EXPECT_TRUE(urisOf(component(u"d")->enumerateRelatedResources()).empty());
        EXPECT_LT(outlineOf(*root()).size(), before.size());
    }
}

TEST_F(Destroy, LinksAndThumbnailsThatRaceTheDestroyOfTheirTargetLeaveNoneDangling)
{
    const auto pKeeper = addComponent(u"keeper");
    for (int nRound = 0; nRound < 20; ++nRound) {
        const auto pDoomed = addComponent();
        const auto pResource = addResource(*pDoomed, u"r", "bytes");
        const auto pThumbnail = addThumbnail("png");
        onThreads(5, [&](int nThread) {
            tolerate([&] {
                if (nThread == 0)
                    components().destroyComponent(pDoomed.get());
                else if (nThread == 1)
                    resources().destroyResource(pThumbnail.get());
                else if (nThread == 2)
                    pPackage->packageThumbnail(pThumbnail.get());
                else if (nThread == 3)
                    pDoomed->thumbnail(pThumbnail.get());
                else
                    pKeeper->addRelationship(pResource.get(), kzUses),
                        pPackage->addRelationship(pResource.get(), kzUses);
            });
        });
        reports.clear();
        reload();
        const SharedPtr<Root> spRoot = root();
        for (const std::string& zLine : outlineOf(*spRoot)) {
            const std::size_t nArrow = zLine.find(" -> ");
            if (nArrow != std::string::npos) {
                const std::size_t nTarget = nArrow + 4;
                EXPECT_TRUE(spRoot->part(zLine.substr(nTarget, zLine.find(' ', nTarget) - nTarget))) << zLine;
            }
        }
        EXPECT_FALSE(reports.has(Reports::eError, "")) << nRound;
        EXPECT_FALSE(own(pPackage->URIToAsset(u"/K/c")));
    }
}

TEST_F(Destroy, ASegmentDestroyedWhileItsComponentLoadsLeavesTheOthersWhole)
{
    const auto pStored = addComponent();
    std::vector<ZELUUID> guids;
    for (int i = 0; i < 20; ++i) {
        const auto pSegment = own(pStored->createSegment("s" + std::to_string(i)));
        guids.push_back(pSegment->guid());
        addResource(*pSegment, u"r", "kept");
    }
    for (int nDoomed = 0; nDoomed < 20; nDoomed += 4) {
        reload();
        const std::string zDoomed = "s" + std::to_string(nDoomed);
        onThreads(4, [&](int nThread) {
            tolerate([&] {
                if (nThread == 0)
                    segments().destroySegment(segmentAt("/K/c.assets/" + zDoomed).get());
                else if (nThread == 1)
                    namesOf(component()->enumerateSegments());
                else if (nThread == 2)
                    own(pPackage->findSegmentByGUID(guids[nDoomed])).reset();
                else
                    own(component()->findSegment(zDoomed)).reset();
            });
        });
        EXPECT_FALSE(own(pPackage->URIToAsset("/K/c.assets/" + zDoomed)));
        EXPECT_FALSE(own(component()->findSegment(zDoomed)));
        const auto nLeft = static_cast<std::size_t>(19 - nDoomed / 4);
        EXPECT_EQ(namesOf(component()->enumerateSegments()).size(), nLeft);
        reload();
        EXPECT_EQ(namesOf(component()->enumerateSegments()).size(), nLeft);
        for (const auto& pSegment : eachOwned(component()->enumerateSegments()))
            EXPECT_EQ(readResource(*own(pSegment->findResource(u"r"))), "kept");
    }
}

} // namespace
} // namespace zel::test
