/*
 * Checks packages with their nested assets, resources and references, both through the asset
 * interface and in what ends up stored. A tag names an entry in its parent's list, cnx.xml; the
 * create calls add to that list and the matching removals take from it. Tests build a tree on the
 * fixture's package, often put it through reload(), and then fetch their objects anew, while
 * connectionsOf() opens an entry list directly to look at or forge it. The last tests search
 * assets by identifier, with and without an index.
 */
#include "PlatformFixture.h"
#include "package/services/infrastructure/Database.h"

#include <veltrix/data/structure/IContainerFrontEnd.h>
#include <veltrix/data/type/gfx/v1/SceneObjects.h>

namespace zel::test {
namespace {

using core::ZELUUID;
using data::type::gfx::v1::ICamera;
using enum Reports::teKind;

class PlatformAsset : public PlatformFixture {
protected:
    /// The entries of an asset, to be edited as a foreign program could.
    SharedPtr<data::IContainer> connectionsOf(const WideString& zURI)
    {
        SharedPtr<data::IDataStore> spStore;
        EXPECT_TRUE(database().acquireDatastore(spStore, zURI, u"cnx.xml", 0, false, true));
        return data::IContainerFrontEnd::toplevel(spStore, {});
    }
};

TEST_F(PlatformAsset, TreeOfAssetsResourcesAndReferencesSurvivesSaveAndLoad)
{
    SharedPtr<IDataAsset> spEngine;
    SharedPtr<IXRef> spReference;
    ASSERT_TRUE(spPackage->createAsset(spEngine, u"engine", u"The engine"));
    // The resource's tag may hold a slash; its file name, the next argument, may not, as a later
    // test shows.
    addResource(*addAsset(*spEngine, u"pi\u00DFton"), u"notes/today", u"notes.txt", "oil it");
    addResource(*spEngine, u"manual", u"manual.txt", "read me");
    ASSERT_TRUE(spEngine->createReference(spReference, u"../supplier", u"Who makes it"));
    addAsset(*spPackage, u"chassis");
    // Nothing of the old package is held over the reload, so what follows comes from the saved
    // file.
    spReference.reset();
    spEngine.reset();
    ASSERT_TRUE(reload());

    EXPECT_EQ(assetPaths(*spPackage), (Names{"/engine", "/chassis"}));
    EXPECT_EQ(connectionsOf(u"/")->child(u"engine")->text(u"en-us"), u"The engine");
    spEngine = subAsset(*spPackage, u"engine");
    EXPECT_EQ(assetPaths(*spEngine), Names{"/engine/pi\u00DFton"});
    EXPECT_EQ(resourceNames(*spEngine), Names{"manual.txt"});
    ASSERT_TRUE(spEngine->reference(spReference, u"../supplier"));
    EXPECT_EQ(containerOf(*spReference)->text(u"en-us"), u"Who makes it");

    SharedPtr<data::ITypeEnum> spReferences;
    SharedPtr<data::IType> spFirst;
    // The same list also holds an asset and a resource, so the enumeration has to pass over them
    // and end after one.
    ASSERT_TRUE(spEngine->references(spReferences) && spReferences->current(spFirst));
    EXPECT_EQ(containerOf(*spFirst)->name(), u"../supplier");
    EXPECT_FALSE(spReferences->next());

    // The caller's only pointer to an asset may receive that asset's child.
    ASSERT_TRUE(spEngine->asset(spEngine, u"pi\u00DFton"));
    EXPECT_EQ(dynamicCast<IAsset>(spEngine)->name(), u"pi\u00DFton");
    EXPECT_EQ(dynamicCast<IAsset>(spEngine)->package(), spPackage);
    EXPECT_EQ(bytesOf(*spEngine, u"notes/today"), "oil it");
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(PlatformAsset, OpenAssetFollowsOnlyPathsThatLeadDown)
{
    addAsset(*addAsset(*addAsset(*spPackage, u"a"), u"b"), u"c");
    const SharedPtr<IAsset> spOther = addAsset(*spPackage, u"other");

    SharedPtr<IDataAsset> spAsset;
    ASSERT_TRUE(spPackage->openAsset(spAsset, u"a/b", u"c"));
    EXPECT_EQ(dynamicCast<IAsset>(spAsset)->path(), u"/a/b/c");
    EXPECT_FALSE(spPackage->openAsset(spAsset, u"a", u"c"));
    EXPECT_FALSE(spOther->openAsset(spAsset, u"../a", u"b"));
    // The earlier success filled spAsset, so a failed call has to clear it.
    EXPECT_FALSE(spAsset);
}

TEST_F(PlatformAsset, FilterMovesForwardOnlyAndRestarts)
{
    SharedPtr<IEnumeration<SharedPtr<IDataAsset>>> spAssets;
    EXPECT_FALSE(spPackage->assets(spAssets));
    // Asking for assets must not make the entry list.
    EXPECT_FALSE(root().part(u"/cnx.xml"));

    for (const char* zTag : {"a", "lost", "b"})
        addAsset(*spPackage, zTag);
    // Leaves the entry of lost in the list with no asset behind it; the enumeration has to report
    // it and go on to b.
    database().removePart(u"/lost", u"core.xml");
    const auto nameOf = [](const SharedPtr<IDataAsset>& spAsset) { return dynamicCast<IAsset>(spAsset)->name(); };

    ASSERT_TRUE(spPackage->assets(spAssets) && spAssets->next());
    EXPECT_FALSE(spAssets->previous());
    EXPECT_EQ(nameOf(spAssets->last()), u"b");
    // Stepping behind b leaves no current asset; first() starts over from a.
    EXPECT_FALSE(spAssets->next() || spAssets->current());
    EXPECT_EQ(nameOf(spAssets->first()), u"a");
    EXPECT_TRUE(reports.has(eError, "/lost/core.xml"));

    spPackage.reset();
    // The enumeration does not keep the package alive, so it runs dry once spPackage is let go.
    EXPECT_FALSE(spAssets->next() || spAssets->first());
}

TEST_F(PlatformAsset, TakenTagIsDeclinedAndMakesNothing)
{
    addAsset(*spPackage, u"a");
    addResource(*spPackage, u"r", u"r.txt", "");

    SharedPtr<IDataAsset> spAsset;
    // A tag taken by an asset gives false, yet hands out the asset that has it; a tag taken by a
    // resource, as below, hands out nothing.
    EXPECT_FALSE(spPackage->createAsset(spAsset, u"a", {}));
    EXPECT_TRUE(reports.has(eWarning, "Asset already exists"));
    EXPECT_EQ(dynamicCast<IAsset>(spAsset)->path(), u"/a");

    EXPECT_FALSE(spPackage->createAsset(spAsset, u"r", {}));
    EXPECT_FALSE(spAsset || root().folder(u"/r", false));

    SharedPtr<IXRef> spReference;
    EXPECT_FALSE(spPackage->createReference(spReference, u"a", {}));
    EXPECT_TRUE(reports.has(eWarning, "Cannot create xref - node already exists"));
}

TEST_F(PlatformAsset, NamesThatEscapeOrOverwriteAreRefused)
{
    const SharedPtr<IAsset> spAsset = addAsset(*spPackage, u"a");
    addAsset(*spAsset, u"sub");
    addResource(*spAsset, u"first", u"first.txt", "mine");
    // The refused calls are checked against this count, so even a stray part fails the test.
    const std::size_t nParts = root().partList(true).size();

    // Refused are names that leave the folder and names already used in it, compared without
    // regard to case: CNX.xml, FIRST.txt and SUB. The last one is built with its length, 9 + 1 + 1
    // = 11, because otherwise the string would end at the null and be plain first.txt.
    const WideString kNames[] = {u"",
                                 u".",
                                 u"..",
                                 u"x/y",
                                 u"../b",
                                 u"core.xml",
                                 u"CNX.xml",
                                 u"first.txt",
                                 u"FIRST.txt",
                                 u"SUB",
                                 WideString(u"first.txt\0x", 11)};
    for (const WideString& zName : kNames) {
        SharedPtr<IDataAsset> spNew;
        SharedPtr<IDataResource> spResource;
        EXPECT_FALSE(spAsset->createAsset(spNew, zName, {})) << zName;
        // The tag second stays the same in all eleven rounds; a refusal that left it taken would
        // make the addResource at the end fail.
        EXPECT_FALSE(spAsset->createResource(spResource, u"second", zName, u"text/plain", {})) << zName;
    }
    EXPECT_EQ(root().partList(true).size(), nParts);

    // No failed attempt has left an entry that would end the enumeration.
    addResource(*spAsset, u"third", u"third.txt", "");
    EXPECT_EQ(resourceNames(*spAsset), (Names{"first.txt", "third.txt"}));
    EXPECT_EQ(bytesOf(*spAsset, u"first"), "mine");

    ASSERT_TRUE(spAsset->removeResource(u"first"));
    addResource(*spAsset, u"second", u"first.txt", "free again");
}

TEST_F(PlatformAsset, NameThatIsAcceptedComesBackFromTheFile)
{
    // Some of these look like percent escapes or hold unpaired surrogates, and _rels and
    // [Content_Types].xml are names that Open Packaging Conventions files use themselves.
    const WideString kNames[] = {u"%41",     u"%",      u"a\\..",  u" x. ",       u"_rels",  u"[Content_Types].xml",
                                 u"[trash]", u"\x01\n", u"<&\"?#", u"\U0001F527", u"\uFFFE", u"a\xD800",
                                 u"\xDC00z"};
    const SharedPtr<IAsset> spFiles = addAsset(*spPackage, u"files");
    std::vector<WideString> accepted;
    for (const WideString& zName : kNames) {
        if (SharedPtr<IDataAsset> spAsset; spPackage->createAsset(spAsset, zName, {})) {
            // In an asset named _rels this makes the path _rels/.rels, which such a file uses for
            // its own relationships.
            addResource(*spAsset, u"r", u".rels", "nested");
            addResource(*spFiles, zName, zName, "beside");
            accepted.push_back(zName);
        }
    }
    // Eleven of the thirteen must be accepted; which two are refused is left open.
    EXPECT_EQ(accepted.size(), std::size(kNames) - 2);

    ASSERT_TRUE(reload()) << reports.isEmpty().message();
    for (const WideString& zName : accepted) {
        const SharedPtr<IAsset> spAsset = subAsset(*spPackage, zName);
        EXPECT_TRUE(spAsset && bytesOf(*spAsset, u"r") == "nested") << zName;
        EXPECT_EQ(bytesOf(*subAsset(*spPackage, u"files"), zName), "beside") << zName;
    }
}

TEST_F(PlatformAsset, StoredEntriesThatEscapeOrOverwriteAreRefused)
{
    addAsset(*addAsset(*spPackage, u"a"), u"b");
    addResource(*subAsset(*spPackage, u"a"), u"deep", u"deep.txt", "deep");
    for (const char* zTag : {"first", "twin", "core", "path", "nameless", "after"})
        addResource(*spPackage, zTag, zTag, zTag);
    {
        const SharedPtr<data::IContainer> spEntries = connectionsOf(u"/");
        // Forges an entry whose tag leads past a to the asset nested in it.
        spEntries->createChild(data::IContainer::eLink, u"a/b");
        setString(spEntries->child(u"twin"), u"name", u"first");
        setString(spEntries->child(u"core"), u"name", u"core.xml");
        setString(spEntries->child(u"path"), u"name", u"a/deep.txt");
        setString(spEntries->child(u"nameless"), u"name", u"");
    }
    ASSERT_TRUE(reload());

    EXPECT_EQ(assetPaths(*spPackage), Names{"/a"});
    // Removal is refused as well, since it would delete the nested asset through the forged entry.
    EXPECT_FALSE(subAsset(*spPackage, u"a/b") || spPackage->removeAsset(u"a/b"));
    for (const char* zTag : {"twin", "core", "path", "nameless"})
        EXPECT_FALSE(resourceOf(*spPackage, zTag) || spPackage->removeResource(zTag)) << zTag;
    // The refused twin ends the enumeration, so even the intact after is not listed.
    EXPECT_EQ(resourceNames(*spPackage), Names{"first"});
    for (const char* zPart : {"/first", "/core.xml", "/a/deep.txt", "/a/b/core.xml"})
        EXPECT_TRUE(root().part(zPart)) << zPart;
}

TEST_F(PlatformAsset, RemovalsCheckTheKindAndTakeTheEmptyListAlong)
{
    SharedPtr<IXRef> spReference;
    addAsset(*spPackage, u"a");
    addResource(*spPackage, u"r", u"r.txt", "");
    ASSERT_TRUE(spPackage->createReference(spReference, u"x", {}));

    // An unknown tag is a warning from all three removals. A tag of another kind is a warning from
    // removeAsset but an error from the other two.
    const struct {
        bool (IDataAsset::*remove)(const WideString&);
        const char* zTag;
        Reports::teKind eKind;
        const char* zText;
    } kRefusals[] = {
        {&IDataAsset::removeAsset, "none", eWarning, "The sub-asset was was not found"},
        {&IDataAsset::removeAsset, "r", eWarning, "Tagged entity was found but it's not a link to an asset"},
        {&IDataAsset::removeResource, "", eWarning, "Resource not found"},
        {&IDataAsset::removeResource, "x", eError, "Tagged entity found but it's not a resource"},
        {&IDataAsset::removeReference, "none", eWarning, "Reference not found"},
        {&IDataAsset::removeReference, "a", eError, "Tagged entity found but it's not a reference"},
    };
    for (const auto& refusal : kRefusals) {
        EXPECT_FALSE((*spPackage.*refusal.remove)(refusal.zTag));
        EXPECT_TRUE(reports.has(refusal.eKind, refusal.zText));
    }

    spReference.reset();
    ASSERT_TRUE(reload());
    // Succeeds only if the refused removals above left all three entries in place.
    EXPECT_TRUE(spPackage->removeResource(u"r") && spPackage->removeReference(u"x") && spPackage->removeAsset(u"a"));
    ASSERT_TRUE(reload());
    // With its last entry gone, cnx.xml is gone too, and the package's own core.xml is the only
    // part.
    ASSERT_EQ(root().partList(true).size(), 1U);
    EXPECT_TRUE(root().part(u"/core.xml"));
}

TEST_F(PlatformAsset, NamesakeOfARemovedAssetInheritsNothing)
{
    const SharedPtr<IAsset> spOld = addAsset(*addAsset(*spPackage, u"a"), u"b");
    setString(containerOf(*spOld), u"author", u"old");
    addResource(*spOld, u"r", u"r.txt", "old");
    // The path /a2 starts with the text /a, so a removal that compares bare prefixes would take it
    // along.
    addResource(*addAsset(*spPackage, u"a2"), u"r", u"r.txt", "neighbour");
    ASSERT_TRUE(spPackage->removeAsset(u"a"));

    const SharedPtr<IAsset> spNew = addAsset(*addAsset(*spPackage, u"a"), u"b");
    EXPECT_EQ(getString(containerOf(*spNew), u"author"), u"");
    EXPECT_EQ(resourceNames(*spNew), Names{});

    SharedPtr<IDataAsset> spGhost;
    // spOld still stands for the path /a/b, where spNew now lives, but must not write there.
    EXPECT_FALSE(spOld->createAsset(spGhost, u"ghost", {}));
    EXPECT_EQ(assetPaths(*spNew), Names{});
    ASSERT_TRUE(reload());
    EXPECT_EQ(bytesOf(*subAsset(*spPackage, u"a2"), u"r"), "neighbour");
}

TEST_F(PlatformAsset, OrphanKeepsItsPropertiesAndRefusesTheRest)
{
    const SharedPtr<IAsset> spAsset = addAsset(*spPackage, u"a");
    const SharedPtr<IResource> spResource = addResource(*spAsset, u"r", u"r.txt", "bytes");
    ASSERT_TRUE(spAsset->readOnly(true));

    // The next package may get a pooled database, but never the one that the orphan links to.
    spPackage.reset();
    ASSERT_TRUE(spBroker->open(spPackage, {}));
    EXPECT_FALSE(spAsset->commit());
    spPackage.reset();
    spBroker.reset();

    SharedPtr<IDataAsset> spChild;
    SharedPtr<IDataReader> spReader;
    // Each operand must be false for the next to run, so all six calls are made when the test
    // passes.
    EXPECT_FALSE(spAsset->createAsset(spChild, u"b", {}) || spAsset->removeResource(u"r") || spAsset->newIdentifier() ||
                 spAsset->child<ICamera>(u"camera") || spResource->reader(spReader) || spAsset->package());
    for (const Reports::Report& report : reports.all())
        EXPECT_EQ(report.zText, "Cannot perform operation on asset orphaned from deleted package!");
    // Seven calls are refused, commit() and the six above, but only six reports are expected.
    EXPECT_EQ(reports.all().size(), 6U);
    EXPECT_TRUE(spAsset->path() == u"/a" && spAsset->name() == u"a" && spAsset->readOnly());
}

TEST_F(PlatformAsset, IdentifierAndReadOnlyFlagAreWrittenOnce)
{
    const ZELUUID first;
    const SharedPtr<IAsset> spAsset = addAsset(*spPackage, u"a");
    // The casts give both pointers one type, which the braced list needs; asset and package then
    // go through the same steps.
    for (IDataAsset* pAsset : {static_cast<IDataAsset*>(spAsset.get()), static_cast<IDataAsset*>(spPackage.get())}) {
        ZELUUID found;
        EXPECT_FALSE(pAsset->identifier(found));
        EXPECT_TRUE(pAsset->identifier(first));
        EXPECT_FALSE(pAsset->identifier(ZELUUID()));
        // Returns true for the package only, and even there the next line still finds first.
        EXPECT_EQ(pAsset->newIdentifier(), pAsset == spPackage.get());
        EXPECT_TRUE(pAsset->identifier(found) && found == first);

        // Clearing the flag is accepted as long as it was never set; once true, it stays.
        EXPECT_TRUE(pAsset->readOnly(false) && pAsset->readOnly(true));
        EXPECT_FALSE(pAsset->readOnly(false));
        EXPECT_TRUE(pAsset->readOnly());
    }
    EXPECT_TRUE(reports.has(eWarning, "Cannot modify package identifier"));
    EXPECT_TRUE(reports.has(eWarning, "Cannot modify asset identifier"));
    EXPECT_TRUE(reports.has(eError, "Cannot modify read-only asset"));
}

TEST_F(PlatformAsset, CommitCountsOnlyRealUpdates)
{
    const auto updatesAfterCommit = [&] {
        const SharedPtr<IAsset> spAsset = subAsset(*spPackage, u"a");
        std::uint32_t nUpdates = 0;
        EXPECT_TRUE(spAsset->commit() && data::framework::getValue(containerOf(*spAsset), u"updates", nUpdates));
        return nUpdates;
    };
    addResource(*addAsset(*spPackage, u"a"), u"r", u"r.txt", "bytes");
    ASSERT_TRUE(reload());

    // Reading is no update, so the commit after it leaves the count at 1; setting the author
    // raises it to 2.
    EXPECT_EQ(bytesOf(*subAsset(*spPackage, u"a"), u"r"), "bytes");
    EXPECT_EQ(updatesAfterCommit(), 1U);
    setString(containerOf(*subAsset(*spPackage, u"a")), u"author", u"me");
    EXPECT_EQ(updatesAfterCommit(), 2U);
}

// PlatformFixture brings the test base, so only the parameter interface is added here. The
// parameter says whether identifiers are indexed, and searches must find the same assets either
// way.
class FindAsset : public PlatformFixture, public testing::WithParamInterface<unsigned> {
protected:
    std::string pathOf(const WideString& zIdentifier)
    {
        SharedPtr<IAsset> spAsset;
        return spPackage->findAsset(spAsset, zIdentifier) ? spAsset->path().utf8() : "(none)";
    }

    const Semantics semantics{Semantics::eReadWrite, GetParam()};
};

TEST_P(FindAsset, GivesTheBoundAssetThatCarriesTheIdentifier)
{
    start(semantics);
    const ZELUUID ofPackage, ofNested, refused;
    ASSERT_TRUE(spPackage->identifier(ofPackage));
    ASSERT_TRUE(addAsset(*addAsset(*spPackage, u"a"), u"b")->identifier(ofNested));
    ASSERT_TRUE(addAsset(*spPackage, u"c")->identifier(WideString(u"part 4711")));
    // A refused identifier must not become searchable either, which the second search below
    // checks.
    EXPECT_FALSE(subAsset(*spPackage, u"c")->identifier(refused));

    EXPECT_EQ(pathOf(u"part 4711"), "/c");
    EXPECT_EQ(pathOf(refused.text()), "(none)");
    // The asset a has no identifier, and an empty search must not match it.
    EXPECT_EQ(pathOf(u""), "(none)");

    SharedPtr<IAsset> spFound;
    ASSERT_TRUE(spPackage->findAsset(spFound, ofNested));
    EXPECT_EQ(spFound->package(), spPackage);
    EXPECT_EQ(addAsset(*spFound, u"d")->path(), u"/a/b/d");
    ASSERT_TRUE(spPackage->findAsset(spFound, ofPackage));
    EXPECT_EQ(assetPaths(*spFound), (Names{"/a", "/c"}));

    ASSERT_TRUE(spPackage->findAsset(spFound, ofNested) && spPackage->removeAsset(u"a"));
    // spFound still holds the removed asset, but the search no longer gives it.
    EXPECT_EQ(pathOf(ofNested.text()), "(none)");
}

TEST_P(FindAsset, SeesStoredAssetsWhileTheyAreInMemory)
{
    const ZELUUID identifier;
    ASSERT_TRUE(addAsset(*spPackage, u"stored")->identifier(identifier) && reload(semantics));
    addAsset(*spPackage, u"new");
    // After the reload, stored has not been opened yet, and the search does not load it.
    EXPECT_EQ(pathOf(identifier.text()), "(none)");

    // Opening it once is enough, though the returned pointer is dropped at once.
    subAsset(*spPackage, u"stored");
    EXPECT_EQ(pathOf(identifier.text()), "/stored");
    {
        // A committed asset lets go of its store as it is released, but not while it is the one that asks.
        SharedPtr<IAsset> spHeld = subAsset(*spPackage, u"stored");
        ASSERT_TRUE(spHeld->commit() && spPackage->findAsset(spHeld, identifier));
        EXPECT_EQ(spHeld->path(), u"/stored");
    }
    EXPECT_TRUE(reports.isEmpty());

    ASSERT_TRUE(spPackage->update());
    EXPECT_EQ(pathOf(identifier.text()), "(none)");
    EXPECT_EQ(pathOf(identifier.text()), "(none)");
    // After update() both searches miss. With the index they leave one report between them,
    // without it none, so the second miss is not reported again.
    EXPECT_EQ(reports.all().size(), GetParam() == Semantics::eIndexIdentifiers ? 1U : 0U);
}

INSTANTIATE_TEST_SUITE_P(Indexing, FindAsset, testing::Values(Semantics::eNoIndexing, Semantics::eIndexIdentifiers));

} // namespace
} // namespace zel::test
