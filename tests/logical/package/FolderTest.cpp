/*
 * Checks how a package's folder tree finds, creates, orders and removes folders and parts. The
 * tests build the tree through spRoot, and many call reopen() so that the same questions are put
 * to a tree loaded from the file. namesOf turns an enumeration into a list of full names, so that
 * a comparison covers order as well as content. Refusals come in two forms that the tests keep
 * apart: an exception for a violated precondition, or an empty result, in some cases with an error
 * in Reports.
 */
#include "client/zip/RawZip.h"
#include "support/Reports.h"
#include "support/ZipFixture.h"

#include <thread>

namespace zel::test {
namespace {

using namespace logical::package;
using Names = std::vector<std::string>;

constexpr const char16_t* kzXML = u"application/xml";

template <class Item>
Names namesOf(IEnumeration<Item>* pEnumeration)
{
    // Takes parts and folders alike, since it needs nothing of an item but name(), and keeps the
    // order of the enumeration.
    Names names;
    for (const Item& spItem : each(pEnumeration))
        names.push_back(spItem->name().utf8());
    return names;
}

class FolderTest : public ZipFixture {
protected:
    /// Leaves a freshly opened package that holds those parts.
    void store(const Names& names)
    {
        for (const std::string& zName : names)
            addPart(*spRoot, zName);
        reopen();
    }
};

TEST_F(FolderTest, EnumeratesDepthFirstInOrderOfRegistration)
{
    for (const char* zName : {"/a/p2", "/a/p1", "/a/b/c/p4", "/a/b/p3", "/a/d/p5"})
        addPart(*spRoot, zName);

    // The first pass looks at the tree as it was built, the second at the one that reopen() has
    // loaded, so the order of registration has to survive the file.
    for (int nPass = 0; nPass < 2; ++nPass, reopen()) {
        const SharedPtr<Folder> spA = spRoot->folder(u"a");
        EXPECT_EQ(namesOf(spA->parts(false)), (Names{"/a/p2", "/a/p1"}));
        // A folder's own parts come before those of its subfolders: p4 was registered before p3
        // but lies one level deeper, so it follows.
        EXPECT_EQ(namesOf(spA->parts(true)), (Names{"/a/p2", "/a/p1", "/a/b/p3", "/a/b/c/p4", "/a/d/p5"}));
        EXPECT_EQ(namesOf(spA->folders(true)), (Names{"/a/b", "/a/b/c", "/a/d"}));
        spA->_moveToBack(spA->folder(u"b"));
        EXPECT_EQ(namesOf(spA->folders(false)), (Names{"/a/d", "/a/b"}));
        // The folders were b, d and became d, b; moving d to the back as well restores b, d, which
        // the next pass expects to find.
        spA->_moveToBack(spA->folder(u"d"));
    }
}

TEST_F(FolderTest, EveryRoadLeadsToTheSameObject)
{
    store({"/a/b/c.xml", "/top.xml"});
    const SharedPtr<Part> spPart = spRoot->part(u"/a/b/c.xml");
    EXPECT_EQ(spPart->shortName(), u"c.xml");
    // With false the part names only a folder object that has been made already, and after loading
    // there is none yet. The call with true makes it, and every lookup below must then arrive at
    // that same object.
    EXPECT_FALSE(spPart->folder(false));

    const SharedPtr<Folder> spB = spPart->folder(true);
    EXPECT_EQ(spB, spRoot->folder(u"a")->folder(u"b"));
    EXPECT_EQ(spB->part(u"c.xml"), spPart);
    EXPECT_EQ(spB->partList(false).at(0), spPart);
    EXPECT_EQ(spB->parent(false)->parent(false), spRoot);
    EXPECT_FALSE(spRoot->parent(true));
    // Loading folders and looking things up must not count as a change to the part.
    EXPECT_FALSE(spPart->isChanged());

    // The root takes full names, but as a folder it takes short ones like any other.
    EXPECT_FALSE(spRoot->part(u"top.xml"));
    EXPECT_TRUE(spRoot->self()->part(u"top.xml"));
    EXPECT_FALSE(spRoot->self()->part(u"a/b/c.xml"));
    EXPECT_FALSE(spRoot->part(u"/TOP.xml"));
}

TEST_F(FolderTest, CreatingByPathMakesTheMissingParents)
{
    store({"/a/x"});
    EXPECT_FALSE(spRoot->folder(u"/z/y", false));
    const SharedPtr<Folder> spDeep = spRoot->folder(u"/z/y", true);
    spRoot->folder(u"/a/new/deeper", true);

    // findOrCreateFolder takes one name and no path, so two steps must lead to the object that the
    // path lookup made in one.
    EXPECT_EQ(spRoot->findOrCreateFolder(u"z")->findOrCreateFolder(u"y"), spDeep);
    EXPECT_EQ(namesOf(spRoot->folders(true)), (Names{"/a", "/a/new", "/a/new/deeper", "/z", "/z/y"}));
}

TEST_F(FolderTest, NamesCollideIgnoringCaseWithChildrenNotYetLoaded)
{
    store({"/stored/x", "/item.xml"});
    EXPECT_TRUE(throws<PreconditionException>([&] { spRoot->createFolder(u"STORED"); }, "!nameInUse(szName)"));
    // A new root has loaded nothing, so each of these collisions must again be found among
    // children that exist only in the file.
    reopen();
    EXPECT_TRUE(throws<PreconditionException>([&] { spRoot->createFolder(u"Item.xml"); }));
    reopen();
    // Where createFolder throws on a name in use, createPart returns an empty pointer.
    EXPECT_FALSE(spRoot->createPart(u"Stored", kzXML));
    EXPECT_FALSE(spRoot->createPart(u"ITEM.XML", kzXML));
    EXPECT_TRUE(
        throws<PreconditionException>([&] { spRoot->_add(makeShared<Folder>(u"/Stored", spRoot, false), true); }));

    // Two names of 3001 characters that differ in the last one alone: a comparison that stopped
    // earlier would refuse the second as a duplicate.
    const WideString zLong = std::u16string(3000, u'é');
    EXPECT_TRUE(spRoot->createPart(zLong + u'1', kzXML));
    EXPECT_TRUE(spRoot->createPart(zLong + u'2', kzXML));
}

TEST_F(FolderTest, NoFolderIsMadeBesideOneWhoseNameDiffersOnlyInCase)
{
    store({"/Docs/x"});
    Reports reports;
    spRoot->findOrCreateFolder(u"New");
    addPart(*spRoot, u"/New/y");
    // In the first round /Docs comes from the file and /New exists only in memory; in the second
    // both are loaded.
    for (int nRound = 0; nRound < 2; ++nRound) {
        for (const auto& [zAsked, zFound] : {std::pair{u"/docs", u"/Docs"}, {u"/NEW", u"/New"}}) {
            const SharedPtr<Folder> spFound = spRoot->folder(zFound, false);
            ASSERT_TRUE(spFound);
            EXPECT_EQ(spRoot->folder(zAsked, true), spFound) << nRound;
            EXPECT_EQ(spRoot->parentFolder(WideString(zAsked) + u"/y"), spFound) << nRound;
            EXPECT_EQ(spRoot->findOrCreateFolder(WideString(zAsked).substr(1)), spFound) << nRound;
            // A lookup that makes nothing compares exactly.
            EXPECT_FALSE(spRoot->folder(zAsked, false)) << nRound;
        }
        // The existing parent keeps its spelling, so the new folder's path begins with /Docs
        // although /DOCS was asked for.
        EXPECT_EQ(spRoot->folder(u"/DOCS/deeper", true)->name(), u"/Docs/deeper");
        reopen();
    }
    EXPECT_TRUE(reports.isEmpty());
    // A folder without parts is not stored: deeper was made in both rounds and is gone after the
    // last reopen().
    EXPECT_EQ(namesOf(spRoot->folders(true)), (Names{"/Docs", "/New"}));
}

TEST_F(FolderTest, NamesDifferingInCaseAloneCollideUntilTheLastIsRemoved)
{
    // Only another program writes such a package: a folder beside one whose name differs only in case is refused.
    store({"/dup/x.xml", "/dup/y.xml", "/dup/z.xml"});
    // Renames entries in the archive itself, since the library refuses to make such folders. The
    // file then holds dup/x.xml, DUP/y.xml and Dup/z.xml.
    Entries entries = readZip(zPath);
    for (const auto& [zFrom, zTo] : {std::pair{"dup/y.xml", "DUP/y.xml"}, {"dup/z.xml", "Dup/z.xml"}})
        entries[zTo] = entries.extract(zFrom).mapped();
    writeZip(zPath, entries);
    spRoot = openRoot(zPath);
    // Three spellings share one name when case is ignored. With DUP gone and then dup, Dup still
    // blocks dUP; the name is free only after the third removal.
    for (const WideString zName : {u"DUP", u"dup"}) {
        spRoot->removeFolder(spRoot->folder(zName));
        EXPECT_FALSE(spRoot->folder(zName)) << zName;
        EXPECT_FALSE(spRoot->createPart(u"dUP", kzXML)) << zName;
    }
    spRoot->removeFolder(spRoot->folder(u"Dup"));
    EXPECT_TRUE(spRoot->createPart(u"dUP", kzXML));
}

TEST_F(FolderTest, AFullFolderKeepsItsOrderAndItsNamesThroughRemovals)
{
    const SharedPtr<Folder> spFolder = spRoot->createFolder(u"many");
    Names expected;
    for (int n = 0; n < 50; ++n) {
        const std::string zShort = (n % 2 ? "Part" : "part") + std::to_string(n);
        spFolder->createPart(WideString(zShort), kzXML);
        expected.push_back("/many/" + zShort);
    }
    // Every third goes, and then most of the others: the list moves up on the way.
    for (const int nStep : {3, 1}) {
        for (int n = 0; n < 50; n += nStep) {
            const std::string zName = "/many/" + std::string(n % 2 ? "Part" : "part") + std::to_string(n);
            // std::erase returns how many entries it took out, so a part is removed only if it is
            // still there. Step 3 takes 0, 3, up to 42, step 1 the others below 45, and 45 to 49
            // remain.
            if (n < 45 && std::erase(expected, zName))
                spRoot->removePart(WideString(zName));
        }
        EXPECT_EQ(namesOf(spFolder->parts(false)), expected);
    }

    // Part47 is still there and blocks its name in any case, while lookup by name stays exact.
    // Part3 was removed, so its name is free again, also in another spelling.
    EXPECT_TRUE(spFolder->nameInUse(u"PART47"));
    EXPECT_FALSE(spFolder->nameInUse(u"part3"));
    EXPECT_FALSE(spFolder->part(u"part47"));
    EXPECT_EQ(spFolder->part(u"Part47")->name(), u"/many/Part47");
    EXPECT_TRUE(spFolder->createPart(u"part3", kzXML));
    expected.push_back("/many/part3");
    EXPECT_EQ(namesOf(spFolder->parts(false)), expected);
}

TEST_F(FolderTest, NamesThatWouldChangeThePathAreRefused)
{
    Reports reports;
    // A refusal has to show in the result and as a reported error. Clearing afterwards keeps one
    // call's error from passing for that of the next.
    const auto expectRefused = [&](bool bMade, const WideString& zName) {
        EXPECT_FALSE(bMade) << zName;
        EXPECT_TRUE(reports.has(Reports::eError, "")) << zName;
        reports.clear();
    };
    for (const WideString zName : {u"", u".", u"..", u"a/b", u"/"}) {
        expectRefused(spRoot->createPart(zName, kzXML) != nullptr, zName);
        expectRefused(spRoot->createFolder(zName) != nullptr, zName);
        expectRefused(spRoot->findOrCreateFolder(zName) != nullptr, zName);
    }
    for (const WideString zPath : {u"", u"a", u"//a", u"/a/", u"/a//b", u"/a/../b"})
        expectRefused(spRoot->folder(zPath, true) != nullptr, zPath);
    // Some of these paths begin with a valid name: /a//b must not leave a folder a behind when the
    // rest is refused.
    EXPECT_TRUE(spRoot->folderList(true).empty());

    EXPECT_FALSE(spRoot->createPart(u"x", u""));
    EXPECT_TRUE(reports.has(Reports::eError,
                            "Contract Precondition violated: !zContentType.isEmpty(), function __func__ "
                            "returning \"veltrix::platform::core::memory::SharedPtr<Part>()\""));
}

TEST_F(FolderTest, RemovingAFolderTakesStoredAndNewPartsAlike)
{
    store({"/a/b/stored", "/ab/kept"});
    const SharedPtr<Part> spNew = addPart(*spRoot, u"/a/c/new");
    const SharedPtr<Folder> spOld = spRoot->folder(u"a");
    spRoot->removeFolder(u"/");
    spRoot->removeFolder(spOld);

    // Both kinds of part must be gone, the stored one and the one made since loading. The objects
    // a client still holds are cut off: the part has no folder and the folder takes no new parts.
    EXPECT_FALSE(spRoot->part(u"/a/b/stored") || spRoot->part(u"/a/c/new") || spRoot->folder(u"/a/b", false));
    EXPECT_FALSE(spNew->folder(true));
    EXPECT_FALSE(spOld->createPart(u"ghost", kzXML));
    // The name ab begins with the character a but is no child of /a, so it has to survive.
    EXPECT_EQ(namesOf(spRoot->folders(true)), Names{"/ab"});

    // What was removed once cannot be used to remove its namesake.
    addPart(*spRoot, u"/a/c/new");
    spRoot->removeFolder(spOld);
    spRoot->removePart(spNew);
    reopen();
    EXPECT_EQ(namesOf(spRoot->parts(true)), (Names{"/a/c/new", "/ab/kept"}));
}

TEST_F(FolderTest, ThreadsShareOneTree)
{
    store({"/shared/a", "/shared/b", "/shared/sub/c"});
    std::atomic<int> nWinners = 0;
    {
        // The threads join when this block ends, so the checks below see a tree that nobody
        // changes any more.
        std::vector<std::jthread> threads;
        for (int nThread = 0; nThread < 6; ++nThread)
            threads.emplace_back([&, zOwn = "/shared/t" + std::to_string(nThread)] {
                const SharedPtr<Folder> spShared = spRoot->part(u"/shared/a")->folder(true);
                nWinners += spShared->createPart(u"contested", kzXML) ? 1 : 0;
                for (int i = 0; i < 30; ++i) {
                    // Each thread adds and removes a folder of its own while partList walks the
                    // whole tree, so the walks meet changes by other threads. The last step of a
                    // round removes the folder again, which is why no /shared/t0 to t5 is left at
                    // the end.
                    spRoot->folder(zOwn + "/x", true)->createPart(u"p", kzXML);
                    spRoot->partList(true);
                    spRoot->removeFolder(zOwn);
                }
            });
    }
    EXPECT_EQ(nWinners, 1);
    EXPECT_EQ(namesOf(spRoot->parts(true)), (Names{"/shared/a", "/shared/b", "/shared/contested", "/shared/sub/c"}));
}

} // namespace
} // namespace zel::test
