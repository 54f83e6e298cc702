#include "design/package/infrastructure/AbstractBoundary.h"
#include "design/package/infrastructure/BoundaryFolder.h"
#include "design/services/ServicesFixture.h"

#include <zel/design/infrastructure/Asset.h>
#include <zel/design/services/DesignResourceService.h>
#include <zel/design/services/ServiceLookup.h>

#include <atomic>
#include <functional>

namespace zel::test {
namespace {

using infrastructure::ElementKey;

class Create : public ServicesFixture {
protected:
    struct Kind {
        std::string zName;
        std::function<void(IDesignFolder&, const WideString&)> create;
    };

    const std::vector<Kind> kinds = {
        {"Resource", [](IDesignFolder& folder, const WideString& zName) { addResource(folder, zName); }},
        {"Folder", [](IDesignFolder& folder, const WideString& zName) { delete folder.createFolder(zName); }},
        {"Segment", [](IDesignFolder& folder, const WideString& zName) { delete folder.createSegment(zName); }}};
};

TEST_F(Create, StoresEachAssetUnderItsOwner)
{
    addResource(*own(own(own(addComponent()->createFolder(u"f"))->createSegment(u"s"))->createFolder(u"g")), u"r",
                "abc");
    save();

    const std::string zDated = " http://schemas.veltrix.example/design-package/2008/";
    const std::string zSegment = "/K/c.assets/f/s", zResource = zSegment + ".assets/g/r";
    EXPECT_EQ(outlineOf(*openRoot(zPath)),
              (Names{"/ -> /K/c" + zDated + "design-component-1.0/K", "/ -> /package.guid" + zDated + "design-guid-1.0",
                     "/K/c -> " + zSegment + zDated + "design-segment-1.0", "/K/c 0",
                     zSegment + " -> /K/c" + zDated + "parent-association-1.0/design-segment-1.0",
                     zSegment + " -> " + zResource + zDated + "design-resource-1.0", zSegment + " 0",
                     zResource + " -> " + zSegment + zDated + "parent-association-1.0/design-resource-1.0",
                     zResource + " 3", "/package.guid 36"}));
}

TEST_F(Create, LoadingAFolderFindsTheStoredOneOrMakesItWithoutLoadingItsOwner)
{
    addResource(*own(addComponent()->createFolder(u"stored")), u"r");
    reload();

    DesignResourceService& service = ServiceHelper::resourceService(*pBroker);
    const auto pComponent = component();
    auto* pOwner = dynamic_cast<infrastructure::AbstractBoundary*>(pComponent.get());
    const auto pStored = own(service.innerLoadFolder(pOwner, u"stored"));
    const auto pMade = own(service.innerLoadFolder(pOwner, u"made"));
    EXPECT_FALSE(pOwner->asset()->isLoaded());

    EXPECT_EQ(namesOf(pStored->enumerateResources()), Names{"r"});
    EXPECT_EQ(namesOf(pMade->enumerateResources()), Names{});
    EXPECT_EQ(namesOf(pComponent->enumerateFolders()), (Names{"made", "stored"}));
    EXPECT_EQ(own(service.innerLoadFolder(pOwner, u"made"))->name(), u"made");
}

TEST_F(Create, ExpectedSizeChoosesMemoryOrATemporaryFile)
{
    const auto pComponent = addComponent();
    for (const auto& [nSize, bInFile] : {std::pair{0, false}, {8192, false}, {8193, true}, {-1, true}}) {
        const auto pResource = own(pComponent->createResource(std::to_string(nSize), u"a/b", nSize));
        EXPECT_EQ(root()->part(pResource->URI())->dataSource()->dataSourceSet()->isFileBacked(), bInFile) << nSize;
    }
}

TEST_F(Create, ListsByKindTypeAndNameInAComponentNotYetTouched)
{
    addResource(*addComponent(), u"m", {}, u"image/png");
    reload();
    const auto pComponent = component();
    for (const char16_t* zName : {u"z", u"a"}) {
        delete resources().createResource(pComponent.get(), zName, u"text/plain", 0);
        delete resources().createFolder(pComponent.get(), WideString(zName) + u"-folder");
        delete segments().createSegment(pComponent.get(), WideString(zName) + u"-segment");
    }
    addResource(*own(pComponent->findFolder(u"a-folder")), u"inner");

    EXPECT_EQ(namesOf(resources().enumerateResources(pComponent.get())), (Names{"a", "m", "z"}));
    EXPECT_EQ(namesOf(resources().enumerateResourcesByType(pComponent.get(), u"image/png")), Names{"m"});
    EXPECT_EQ(namesOf(resources().enumerateFolders(pComponent.get())), (Names{"a-folder", "z-folder"}));
    EXPECT_EQ(namesOf(segments().enumerateSegments(pComponent.get())), (Names{"a-segment", "z-segment"}));
    for (const char16_t* zNoResource : {u"A", u"a-segment", u"a-folder", u"a-folder/inner"})
        EXPECT_EQ(resources().findResource(pComponent.get(), zNoResource), nullptr);
    EXPECT_EQ(segments().findSegment(pComponent.get(), u"a"), nullptr);
}

TEST_F(Create, ListsNamesThatBeginAlikeInTheOrderOfTheirLetters)
{
    const auto pComponent = addComponent();
    // Alike in their first letters, apart only in length or far behind, and beyond ASCII.
    const Names names{"Zz",     "a", "ab",         "abcd",        "abcda",   "abcdb",
                      "abcdba", "b", "bbbbbbbbbz", "bbbbbbbbbz1", "\xc3\xa9"};
    for (auto name = names.rbegin(); name != names.rend(); ++name)
        addResource(*pComponent, WideString(*name));
    EXPECT_EQ(namesOf(pComponent->enumerateResources()), names);
    reload();
    EXPECT_EQ(namesOf(component()->enumerateResources()), names);
}

TEST_F(Create, RefusesANameInUseOrInvalidAndLeavesNothingBehind)
{
    {
        const auto pComponent = addComponent();
        addResource(*pComponent, u"resource");
        addResource(*own(pComponent->createFolder(u"folder")), u"r");
        addResource(*pComponent, u"room.assets");
        delete pComponent->createSegment(u"segment");
    }
    reload();
    const Names before = outlineOf(*openRoot(zPath));

    const auto pComponent = component();
    for (const Kind& kind : kinds) {
        for (const char16_t* zName : {u"resource", u"RESOURCE", u"folder", u"Folder", u"segment", u"segment.assets"}) {
            EXPECT_TRUE(throws<IllegalStateException>([&] { kind.create(*pComponent, zName); },
                                                      kind.zName + " with the specified name already exists."));
        }
        for (const char16_t* zName : {u"", u".", u"..", u"folder/x"})
            EXPECT_TRUE(throws<InvalidParameterException>([&] { kind.create(*pComponent, zName); }));
    }
    EXPECT_TRUE(
        throws<IllegalStateException>([&] { std::ignore = pComponent->createSegment(u"room"); }, "already exists."));
    EXPECT_TRUE(throws<InvalidParameterException>([&] { std::ignore = pComponent->createResource(u"untyped", u""); }));

    for (const auto& [zName, zClass] : {std::pair{u"c", u"K"}, {u"C", u"K"}, {u"d", u"k"}, {u"c.assets", u"K"}}) {
        EXPECT_TRUE(throws<IllegalStateException>([&] { addComponent(zName, zClass); },
                                                  "Component with the specified name and class already exists."));
    }
    EXPECT_TRUE(throws<InvalidParameterException>([&] { addComponent(u"d", u"K/c.assets"); }));
    EXPECT_EQ(outlineOf(*root()), before);

    pComponent->guid();
    EXPECT_TRUE(throws<IllegalStateException>([&] { addComponent(u"c.guid"); },
                                              "Duplicate part [c.guid] unexpectedly found in folder [/K] - cannot"));
}

TEST_F(Create, RefusesWhatWouldLieTooDeepToBeLoaded)
{
    std::unique_ptr<IDesignFolder> pFolder = addComponent();
    std::unique_ptr<IDesignFolder> pParent;
    EXPECT_TRUE(throws<InvalidParameterException>([&] {
        for (int nLevel = 1;; ++nLevel) {
            IDesignFolder* pChild = nLevel % 16 == 0 ? pFolder->createSegment(u"s") : pFolder->createFolder(u"f");
            pParent = std::exchange(pFolder, own(pChild));
        }
    }));
    const WideString zDeepest = addResource(*pParent, u"r", "deep")->URI();

    reload();
    EXPECT_EQ(readResource(*resourceAt(zDeepest)), "deep");
    components().destroyComponent(component().get());
    EXPECT_EQ(partNames(*root()), Names{"/package.guid"});
}

TEST_F(Create, RefusesAPathThatAnotherOperationHolds)
{
    const auto pComponent = addComponent();
    driverOf(*pPackage)._enterState(ElementKey::asset(u"/K/c.assets/x").hash(), infrastructure::eDestroying);
    driverOf(*pPackage)._enterState(ElementKey::asset(u"/K/x").hash(), infrastructure::eCreating);

    for (const Kind& kind : kinds) {
        EXPECT_TRUE(throws<ThreadException>([&] { kind.create(*pComponent, u"x"); },
                                            kind.zName + " with the specified name is already in a state"));
    }
    EXPECT_TRUE(throws<ThreadException>([&] { addComponent(u"x"); }, "name and class is already in a state"));
}

TEST_F(Create, OneOfManyThreadsGetsEachName)
{
    constexpr int knNames = 60;
    addComponent();
    reload();

    std::atomic<int> nCreated = 0;
    onThreads(6, [&](int nThread) {
        const auto pComponent = component();
        for (int nName = 0; nName < knNames; ++nName) {
            try {
                kinds[nThread % kinds.size()].create(*pComponent, std::to_string(nName));
                ++nCreated;
            } catch (const IllegalStateException&) {
            } catch (const ThreadException&) {
            }
        }
    });

    const auto pComponent = component();
    EXPECT_EQ(nCreated, knNames);
    EXPECT_EQ(namesOf(pComponent->enumerateResources()).size() + namesOf(pComponent->enumerateFolders()).size() +
                  namesOf(pComponent->enumerateSegments()).size(),
              std::size_t{knNames});
}

} // namespace
} // namespace zel::test
