#include "support/DesignFixture.h"

#include <zel/design/RelationshipType.h>

namespace zel::test {
namespace {

class ZipDesignServices : public DesignFixture {
protected:
    Names componentsIn(const std::string& zFile)
    {
        return namesOf(client::loadDesign(*pBroker, zFile)->enumerateComponents());
    }

    Reports reports;
};

TEST_F(ZipDesignServices, UpdateWritesWhereThePackageWasFirstSavedOrLoaded)
{
    EXPECT_TRUE(throws<IllegalStateException>([&] { pPackage->update(); }, "not bound"));
    addResource(*addComponent(u"first", u"Doors & Windows"), u"größe 100%.txt", "untouched");
    pPackage->packageThumbnail(own(pPackage->createThumbnail(u"image/png")).get());
    save();
    client::saveDesign(*pPackage, directory / "copy.zel");
    addComponent(u"second");
    pPackage->update();

    load();
    addComponent(u"third");
    pPackage->update();
    load();

    EXPECT_EQ(componentsIn(directory / "copy.zel"), Names{"first"});
    EXPECT_EQ(namesOf(pPackage->enumerateComponents()), (Names{"first", "second", "third"}));
    const auto pFirst = own(pPackage->findComponentByName(u"first", u"Doors & Windows"));
    EXPECT_EQ(readResource(*own(pFirst->findResource(u"größe 100%.txt"))), "untouched");
    EXPECT_EQ(own(pPackage->packageThumbnail())->type(), u"image/png");
}

TEST_F(ZipDesignServices, UnloadDropsUnsavedWorkAndNeverEmptiesTheFile)
{
    addComponent(u"saved");
    save();
    const auto pUnsaved = addComponent(u"unsaved");

    pPackage->unload();
    EXPECT_TRUE(throws<IllegalStateException>([&] { pPackage->update(); }, "not loaded"));
    pPackage->load();
    EXPECT_TRUE(throws<IllegalStateException>([&] { pUnsaved->createFolder(u"f"); }));
    EXPECT_EQ(namesOf(pPackage->enumerateComponents()), Names{"saved"});
}

TEST_F(ZipDesignServices, FailedLoadKeepsWhatThePackageHeld)
{
    save();
    addComponent(u"unsaved");
    writeFile(zPath, "no package");

    EXPECT_TRUE(throws<IOException>([&] { pPackage->load(); }));
    EXPECT_TRUE(throws<IOException>([&] { client::loadDesign(*pBroker, directory / "missing.zel"); }));
    EXPECT_EQ(namesOf(pPackage->enumerateComponents()), Names{"unsaved"});
}

TEST_F(ZipDesignServices, OpenStreamFailsTheSaveAndKeepsTheFile)
{
    const auto pResource = addResource(*own(own(addComponent()->createFolder(u"f"))->createSegment(u"s")), u"r");
    save();
    const std::string zSaved = readFile(zPath);

    const auto pWriter = own(pResource->createDataWriter());
    ASSERT_TRUE(pWriter->open());
    EXPECT_TRUE(throws<PreconditionException>(
        [&] { save(); }, "\nAttempting to store asset with open file stream.\nAsset path: /K/c.assets/f/s.assets/r\n"));
    EXPECT_TRUE(readFile(zPath) == zSaved);
}

TEST_F(ZipDesignServices, ComponentRelationshipsThatMakeNoSenseAreSkipped)
{
    const WideString zType = RelationshipType::make(u"component", u"1.0", u"design", u"K");
    addResource(*addComponent(), u"r");
    root()->addRelationship(root()->part(u"/K/c"), zType);
    root()->addRelationship(root()->part(u"/K/c.assets/r"), zType);
    root()->addExternalRelationship(u"elsewhere", zType);
    reload();

    EXPECT_EQ(namesOf(pPackage->enumerateComponents()), Names{"c"});
    EXPECT_EQ(namesOf(component()->enumerateResources()), Names{"r"});
    EXPECT_TRUE(reports.has(Reports::eWarning, "[elsewhere] leads to no component"));
}

} // namespace
} // namespace zel::test
