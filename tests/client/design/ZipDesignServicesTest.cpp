/*
 * Tests how design packages are saved, updated, loaded and unloaded as zip files, and what happens
 * when the file is damaged or its relationships make no sense. The tests work on the fixture's
 * package and file, and compare component names or, for a whole package, a map from URI to bytes.
 * The last test damages a saved file in many places and accepts either a refusal that names the
 * file or content that comes through unchanged.
 */
#include "support/DesignFixture.h"

#include <zel/design/RelationshipType.h>

#include <map>
#include <random>

namespace zel::test {
namespace {

/// Every resource below a folder, by URI, with its bytes.
void addContent(IDesignFolder& folder, std::map<std::string, std::string>& content)
{
    for (const auto& pResource : eachOwned(folder.enumerateResources()))
        content[pResource->URI().utf8()] = readResource(*pResource);
    for (const auto& pFolder : eachOwned(folder.enumerateFolders()))
        addContent(*pFolder, content);
    // A segment is passed on as a folder, so what lies inside it is gathered as well.
    for (const auto& pSegment : eachOwned(folder.enumerateSegments()))
        addContent(*pSegment, content);
}

std::map<std::string, std::string> contentOf(IDesignPackage& package)
{
    std::map<std::string, std::string> content;
    for (const auto& pComponent : eachOwned(package.enumerateComponents())) {
        // The component gets an entry of its own, so that the loss of one without resources still
        // shows in a comparison.
        content[pComponent->URI().utf8()] = "";
        addContent(*pComponent, content);
    }
    return content;
}

class ZipDesignServices : public DesignFixture {
protected:
    // Loads the file anew, so the names come from the disk and not from the package in memory.
    Names componentsIn(const std::string& zFile)
    {
        return namesOf(client::loadDesign(*pBroker, zFile)->enumerateComponents());
    }

    Reports reports;
};

TEST_F(ZipDesignServices, UpdateWritesWhereThePackageWasFirstSavedOrLoaded)
{
    EXPECT_TRUE(throws<IllegalStateException>([&] { pPackage->update(); }, "not bound"));
    // The space, the ampersand, the percent sign and the non-ASCII letters must all come back
    // unchanged from the names inside the file.
    addResource(*addComponent(u"first", u"Doors & Windows"), u"größe 100%.txt", "untouched");
    pPackage->packageThumbnail(own(pPackage->createThumbnail(u"image/png")).get());
    save();
    // Saving a copy must not move the package to the new path. The copy is made before "second" is
    // added, so it must still hold just "first" at the end.
    client::saveDesign(*pPackage, directory / "copy.zel");
    addComponent(u"second");
    pPackage->update();

    // From here on the package is bound by a load instead of a save, and the next update must
    // reach the same file.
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
    // Kept across the unload, to show below that an object from before it stays unusable even
    // after the package is loaded again.
    const auto pUnsaved = addComponent(u"unsaved");

    pPackage->unload();
    EXPECT_TRUE(throws<IllegalStateException>([&] { pPackage->update(); }, "not loaded"));
    pPackage->load();
    EXPECT_TRUE(throws<IllegalStateException>([&] { std::ignore = pUnsaved->createFolder(u"f"); }));
    EXPECT_EQ(namesOf(pPackage->enumerateComponents()), Names{"saved"});
}

TEST_F(ZipDesignServices, FailedLoadKeepsWhatThePackageHeld)
{
    save();
    addComponent(u"unsaved");
    writeFile(zPath, "no package");

    EXPECT_TRUE(throws<IOException>([&] { pPackage->load(); }));
    EXPECT_TRUE(throws<IOException>([&] { std::ignore = client::loadDesign(*pBroker, directory / "missing.zel"); }));
    // This component was never written to the file, so it can only come from what the package held
    // before the failed load.
    EXPECT_EQ(namesOf(pPackage->enumerateComponents()), Names{"unsaved"});
}

TEST_F(ZipDesignServices, OpenStreamFailsTheSaveAndKeepsTheFile)
{
    const auto pResource = addResource(*own(own(addComponent()->createFolder(u"f"))->createSegment(u"s")), u"r");
    save();
    const std::string zSaved = readFile(zPath);

    // The writer stays open during the save, which is what the save must refuse.
    const auto pWriter = own(pResource->createDataWriter());
    ASSERT_TRUE(pWriter->open());
    EXPECT_TRUE(throws<PreconditionException>(
        [&] { save(); }, "\nAttempting to store asset with open file stream.\nAsset path: /K/c.assets/f/s.assets/r\n"));
    // Compared inside EXPECT_TRUE, so that a mismatch does not print the bytes of both files.
    EXPECT_TRUE(readFile(zPath) == zSaved);
}

TEST_F(ZipDesignServices, ComponentRelationshipsThatMakeNoSenseAreSkipped)
{
    const WideString zType = RelationshipType::make(u"component", u"1.0", u"design", u"K");
    addResource(*addComponent(), u"r");
    // Adds three relationships of the component type: another one to /K/c, one to a resource and
    // one that leads out of the package. After the reload, "c" must be listed once and "r" must
    // still be its resource.
    root()->addRelationship(root()->part(u"/K/c"), zType);
    root()->addRelationship(root()->part(u"/K/c.assets/r"), zType);
    root()->addExternalRelationship(u"elsewhere", zType);
    reload();

    EXPECT_EQ(namesOf(pPackage->enumerateComponents()), Names{"c"});
    EXPECT_EQ(namesOf(component()->enumerateResources()), Names{"r"});
    EXPECT_TRUE(reports.has(Reports::eWarning, "[elsewhere] leads to no component"));
}

TEST_F(ZipDesignServices, DamageToTheDirectoryIsRefusedByNameOrLosesNothing)
{
    addResource(*addComponent(u"first"), u"one.txt", "one");
    addResource(*own(own(addComponent(u"second")->createFolder(u"f"))->createSegment(u"s")), u"two.txt", "two");
    save();
    const std::map<std::string, std::string> content = contentOf(*pPackage);
    const std::string zFile = readFile(zPath);
    // Reads two bytes, low byte first: 34 12 gives 0x1234. The casts through unsigned char keep
    // bytes above 127 from turning negative.
    const auto field = [&](std::size_t nAt) {
        return static_cast<std::size_t>(static_cast<unsigned char>(zFile[nAt])) |
               static_cast<std::size_t>(static_cast<unsigned char>(zFile[nAt + 1])) << 8;
    };
    // The end record is the last 22 bytes when it has no comment; the directory's offset starts 6
    // bytes before the end of the file and its size 10 bytes before. Both are four bytes long but
    // just the low two are read, so the file must stay below 65536 bytes.
    const std::size_t nDirectory = field(zFile.size() - 6);
    const std::size_t nDirectoryEnd = nDirectory + field(zFile.size() - 10);

    // Each damaged file is refused with a reason that names it, or loads, saves and loads again as it was built.
    const std::string zCopy = directory / "copy.zel";
    const auto expectRefusedOrWhole = [&](const std::string& zDamaged, const std::string& zCase) {
        writeFile(zPath, zDamaged);
        try {
            // A new broker for each case, so that nothing held for an earlier file can answer for
            // this one.
            const auto pBroker = client::createDesignBroker();
            const auto pDamaged = client::loadDesign(*pBroker, zPath);
            // A failed assertion leaves just this lambda, and the loops below go on with their
            // next case.
            ASSERT_EQ(contentOf(*pDamaged), content) << zCase;
            client::saveDesign(*pDamaged, zCopy);
            ASSERT_EQ(contentOf(*client::loadDesign(*pBroker, zCopy)), content) << zCase;
        } catch (const IOException& failure) {
            // Another type of exception is not caught here and fails the test.
            ASSERT_TRUE(std::string_view(failure.what()).starts_with("Cannot read " + zPath)) << failure.what();
        }
    };

    std::minstd_rand random(12);
    // Counts in bits and includes both ends, hence the -1. A directory from byte 100 up to 150
    // gives the bits 800 to 1199.
    std::uniform_int_distribution<std::size_t> anyBit(nDirectory * 8, nDirectoryEnd * 8 - 1);
    for (int nCase = 0; nCase < 600; ++nCase) {
        const std::size_t nBit = anyBit(random);
        std::string zDamaged = zFile;
        // Bit 805 is bit 5 of byte 100, so that byte is combined with 32.
        zDamaged[nBit / 8] = static_cast<char>(zDamaged[nBit / 8] ^ (1 << nBit % 8));
        expectRefusedOrWhole(zDamaged, "bit " + std::to_string(nBit));
    }
    // Starts with an empty file and grows by 1 to 64 bytes at a time, so the cuts fall into
    // entries, directory and end record alike.
    for (std::size_t nSize = 0; nSize < zFile.size(); nSize += 1 + random() % 64)
        expectRefusedOrWhole(zFile.substr(0, nSize), "cut at " + std::to_string(nSize));

    // A flipped bit in a name of the directory is caught by the local header, which repeats the name.
    for (std::size_t nAt = nDirectory; (nAt = zFile.find("PK\1\2", nAt)) < nDirectoryEnd; ++nAt) {
        std::string zDamaged = zFile;
        // The name starts 46 bytes into the record and its length is at byte 28, so the remainder
        // picks a byte within the name. One of the low seven bits is flipped, which leaves an
        // ASCII letter within ASCII.
        zDamaged[nAt + 46 + random() % field(nAt + 28)] ^= static_cast<char>(1 << random() % 7);
        writeFile(zPath, zDamaged);
        EXPECT_TRUE(throws<IOException>([&] { std::ignore = client::loadDesign(*pBroker, zPath); },
                                        "its local header gives the name"));
    }
}

} // namespace
} // namespace zel::test
