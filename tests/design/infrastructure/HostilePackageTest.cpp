/*
 * Damages a sound design package on the level of its parts and relationships, or in the entries of
 * its ZIP file, and then checks what the design layer still finds, reports and saves. Most tests
 * start from the design that `SetUp` builds, tamper with it through `link`, `root()` or libzip,
 * write it with `store` or `save`, and `load` it again. Many then go round with `reload`, since
 * damage that a load survives must also survive the next save. `outline` flattens a package into
 * text lines, so that a damaged package can be compared with a sound one. The tests share `zPath`,
 * `pPackage` and `reports`, so a test with several cases resets these before each case.
 */
#include "client/zip/RawZip.h"
#include "support/DesignFixture.h"
#include "support/Threads.h"

#include <zel/design/RelationshipType.h>
#include <zel/design/services/IDesignComponentService.h>

#include <cstring>
#include <random>

#include <zip.h>

namespace zel::test {
namespace {

using logical::package::RelationshipSource;

// Types that the tests add by hand. The `parent` types sit on a child and lead to its owner,
// against the direction of `uri::kzResource` and `uri::kzSegment`, which lead from the owner to
// the child. A test can therefore make the two sides contradict each other.
const WideString kzComponentType = RelationshipType::make(u"component", u"1.0", u"design", u"K");
const WideString kzResourceParent = RelationshipType::make(u"association", u"1.0", u"parent", u"design-resource-1.0");
const WideString kzSegmentParent = RelationshipType::make(u"association", u"1.0", u"parent", u"design-segment-1.0");
const WideString kzBackLink = RelationshipType::make(u"association", u"1.0", u"target", u"design-resource-1.0");
// Stands for a link that a client draws between resources. It claims no ownership, so it may lead
// across components.
const WideString kzUses = u"urn:test:uses";

/// The names of the entries of a ZIP file, in its order.
Names entriesOf(const std::string& zPath)
{
    zip_t* pZip = zip_open(zPath.c_str(), ZIP_RDONLY, nullptr);
    Names entries;
    // The name belongs to the archive, so it must be copied into the list before `zip_discard`
    // frees it.
    for (zip_int64_t n = 0; n < zip_get_num_entries(pZip, 0); ++n)
        entries.push_back(zip_get_name(pZip, n, 0));
    // Discarding closes the archive without writing, so the file stays as it was.
    zip_discard(pZip);
    return entries;
}

/// Puts other bytes in an entry of a ZIP file, with a checksum that fits them.
void replaceEntry(const std::string& zPath, const std::string& zEntry, std::string_view zBytes)
{
    zip_t* pZip = zip_open(zPath.c_str(), 0, nullptr);
    // With a last argument of 0 libzip neither copies nor frees the bytes. It reads them when
    // `zip_close` writes the file, so `zBytes` must live until then.
    zip_source_t* pSource = zip_source_buffer(pZip, zBytes.data(), zBytes.size(), 0);
    // On success the archive takes over the source. Because libzip computes the checksum anew, a
    // reader gets past the ZIP layer and fails, if at all, on the content.
    EXPECT_EQ(zip_file_replace(pZip, zip_name_locate(pZip, zEntry.c_str(), 0), pSource, 0), 0) << zEntry;
    EXPECT_EQ(zip_close(pZip), 0);
}

/// The bytes of an entry of a ZIP file.
std::string entryBytes(const std::string& zPath, const std::string& zEntry)
{
    zip_t* pZip = zip_open(zPath.c_str(), ZIP_RDONLY, nullptr);
    zip_file_t* pFile = zip_fopen(pZip, zEntry.c_str(), 0);
    EXPECT_TRUE(pFile) << zEntry;
    std::string zBytes;
    char block[4096];
    // `zip_fread` gives 0 at the end and a negative number on failure, and both end the loop. An
    // entry that is not there fails the expectation above and yields an empty string instead of a
    // crash.
    for (zip_int64_t nRead = 0; pFile && (nRead = zip_fread(pFile, block, sizeof block)) > 0;)
        zBytes.append(block, static_cast<std::size_t>(nRead));
    if (pFile)
        zip_fclose(pFile);
    zip_discard(pZip);
    return zBytes;
}

/// The library's exceptions are a fair answer to a hostile package.
void tolerate(const std::function<void()>& action)
{
    // Swallows `Exception` and nothing else, so an exception of another kind still fails the test.
    // What follows the throwing call inside `action` is skipped, which is why callers wrap calls
    // one by one when each of them must run.
    try {
        action();
    } catch (const Exception&) {
    }
}

// Calls the readers of an asset and drops their results. Each call has its own guard, so a GUID
// that cannot be read does not keep the thumbnail or the links from being tried.
void visit(IDesignAsset& asset)
{
    tolerate([&] { asset.guid(); });
    tolerate([&] { own(asset.thumbnail()).reset(); });
    tolerate([&] { namesOf(asset.enumerateRelatedResources()); });
    tolerate([&] { namesOf(asset.findRelatedSegmentByType(kzUses)); });
}

// The enumerations are not guarded here, so an `Exception` from one of them ends the whole walk
// and goes to the caller. The recursion has no limit of its own: a segment that came back as its
// own child would never let it end.
void walk(IDesignFolder& folder)
{
    for (const auto& pResource : eachOwned(folder.enumerateResources()))
        visit(*pResource);
    for (const auto& pFolder : eachOwned(folder.enumerateFolders()))
        walk(*pFolder);
    for (const auto& pSegment : eachOwned(folder.enumerateSegments())) {
        visit(*pSegment);
        walk(*pSegment);
    }
}

// Declared ahead because `outline` and `outlineContents` call each other.
void outline(IDesignFolder& folder, Names& lines);

/// The lines of what a folder holds, or a line that says it cannot be read, so that it hides nothing beside it.
void outlineContents(const std::string& zURI, IDesignFolder& folder, Names& lines)
{
    // Lines added before the exception stay in the list, so a folder that fails halfway shows what
    // came first and then the line about the failure.
    try {
        outline(folder, lines);
    } catch (const Exception&) {
        lines.push_back(zURI + " holds what cannot be read");
    }
}

/// The URIs of every asset that can be reached below a folder, and the bytes of each resource.
void outline(IDesignFolder& folder, Names& lines)
{
    for (const auto& pResource : eachOwned(folder.enumerateResources())) {
        // Stays as it is when the reader is null, does not open or throws. A resource that cannot
        // be read thus still gets its line, such as "/K/c.assets/r unreadable".
        std::string zBytes = "unreadable";
        tolerate([&] {
            const auto pReader = own(pResource->createDataReader());
            if (pReader && pReader->open())
                zBytes = core::io::readToEnd(*pReader);
        });
        lines.push_back(pResource->URI().utf8() + " " + zBytes);
        // Guarded apart from the bytes, so that a resource whose links fail keeps the line it
        // already has.
        tolerate([&] {
            for (const auto& pTarget : eachOwned(pResource->enumerateRelatedResources()))
                lines.push_back(pResource->URI().utf8() + " uses " + pTarget->URI().utf8());
        });
    }
    // A plain folder gets no line of its own and no guard. It shows through the URIs of what it
    // holds, and a failure in it counts against the nearest segment or component above.
    for (const auto& pFolder : eachOwned(folder.enumerateFolders()))
        outline(*pFolder, lines);
    for (const auto& pSegment : eachOwned(folder.enumerateSegments())) {
        // Added before the contents are read, so the segment is listed even when nothing in it can
        // be.
        lines.push_back(pSegment->URI().utf8());
        outlineContents(pSegment->URI().utf8(), *pSegment, lines);
    }
}

/// The same for every component of a package, as far as each can be read.
Names outline(IDesignPackage& package)
{
    // The lines follow the order of the enumerations. Tests compare two outlines with `==`, so
    // they also require that this order survives a save and a load.
    Names lines;
    for (const auto& pComponent : eachOwned(package.enumerateComponents())) {
        lines.push_back(pComponent->URI().utf8());
        outlineContents(pComponent->URI().utf8(), *pComponent, lines);
    }
    return lines;
}

/// The lines that do not tell of an element or of what lies below it.
Names outside(Names lines, const std::string& zURI)
{
    // The character after the URI decides. For "/K/c.assets/r" the line "/K/c.assets/r unreadable"
    // goes, while "/K/c.assets/r.png named after r" stays. The bare line of a component or segment
    // stays too, so a test still demands that a damaged one is listed.
    std::erase_if(lines, [&](const std::string& zLine) {
        return zLine.starts_with(zURI + ' ') || zLine.starts_with(zURI + ".assets/");
    });
    return lines;
}

/// Starts with a sound design, whose relationships the tests then tamper with on the logical side.
class HostilePackageTest : public DesignFixture {
protected:
    // Builds component `c` with resource `r` and segment `s`. In `s` lie folder `f` and segment
    // `t`, each with an `r` of its own, and beside `c` stands component `d` with another `r`. The
    // equal names would expose a lookup that confuses owners. Tests that put a fresh design in
    // `pPackage` call this again to fill it.
    void SetUp() override
    {
        const auto pComponent = addComponent();
        const auto pSegment = own(pComponent->createSegment(u"s"));
        // Asking for the GUID is what gives this resource its part "/K/c.assets/r.guid", which
        // many tests tamper with. The other assets are not asked here.
        addResource(*pComponent, u"r")->guid();
        addResource(*own(pSegment->createFolder(u"f")), u"r");
        addResource(*own(pSegment->createSegment(u"t")), u"r");
        addResource(*addComponent(u"d"), u"r");
    }

    /// Relates a part, or the package for "/", to a name. `store` leaves it dangling when no part had that name.
    void link(const WideString& zSource, const WideString& zType, const WideString& zTarget)
    {
        const SharedPtr<Root> spRoot = root();
        if (!spRoot->part(zTarget))
            standIns.push_back(addPart(*spRoot, zTarget)->name().substr(1).utf8());

        // "/" names no part, so the lookup gives null and the package itself becomes the source.
        // The same happens with any other source name that no part has, so a name must be spelled
        // exactly.
        const SharedPtr<Part> spSource = spRoot->part(zSource);
        RelationshipSource& source = spSource ? static_cast<RelationshipSource&>(*spSource) : *spRoot;
        source.addRelationship(spRoot->part(zTarget), zType);
    }

    /// Writes the logical side as it stands, behind the back of the design layer.
    void store()
    {
        client::ZipRoot::of(root()).save(zPath);
        zip_t* pZip = zip_open(zPath.c_str(), 0, nullptr);
        for (const std::string& zEntry : std::exchange(standIns, {}))
            EXPECT_EQ(zip_delete(pZip, zip_name_locate(pZip, zEntry.c_str(), 0)), 0);
        EXPECT_EQ(zip_close(pZip), 0);
    }

    // ZIP entry names, without the leading slash, that the next `store` deletes.
    Names standIns;
    // Collects the messages that the tests look for. A test with several cases clears it before
    // each load, or a message from an earlier case could satisfy a later one.
    Reports reports;
};

TEST_F(HostilePackageTest, ALoadReportsWhatIsNotTheOwnersAndKeepsTheRest)
{
    // No part has this name, so after `store` the relationship leads nowhere.
    link(u"/K/c", uri::kzResource, u"/K/c.assets/missing");
    link(u"/K/c", uri::kzResource, u"/K/d.assets/r");
    // Makes the component a segment of itself. Together with the two links from `s` below, this
    // gives circles that a load must not follow.
    link(u"/K/c", uri::kzSegment, u"/K/c");
    // Repeats a relationship that `c` already has. The resource must still be listed once.
    link(u"/K/c", uri::kzResource, u"/K/c.assets/r");
    link(u"/K/c.assets/s", uri::kzSegment, u"/K/c.assets/s");
    link(u"/K/c.assets/s", uri::kzSegment, u"/K/c");
    store();
    load();

    EXPECT_EQ(namesOf(component()->enumerateResources()), Names{"r"});
    EXPECT_EQ(namesOf(component()->enumerateSegments()), Names{"s"});
    EXPECT_EQ(namesOf(own(component()->findSegment(u"s"))->enumerateSegments()), Names{"t"});
    EXPECT_TRUE(reports.has(Reports::eError, "The part [/K/c.assets/missing] that [/K/c] holds is missing."));
    EXPECT_TRUE(reports.has(Reports::eError, "The part [/K/d.assets/r] that [/K/c] holds is left out: (slashPos"));

    // Destroying `c` must not take the resource of `d` with it, although a stored relationship
    // claims it for `c`.
    pBroker->requestComponentService()->destroyComponent(component().get());
    EXPECT_EQ(namesOf(component(u"d")->enumerateResources()), Names{"r"});
}

TEST_F(HostilePackageTest, WhatLiesInTheFolderOfASegmentIsThatSegments)
{
    // The folder has the very name that would hold the contents of an element called `r`. The part
    // "/K/c.assets/r.assets/in" must still count as lying in a folder of `c`, not as something
    // that resource `r` owns.
    addResource(*own(component()->createFolder(u"r.assets")), u"in", "in");
    // Two claims that reach too far down: `c` claims a resource in a folder of `s`, and `s` claims
    // one that belongs to `t`. The nearest segment above a part wins, so both claims are refused.
    link(u"/K/c", uri::kzResource, u"/K/c.assets/s.assets/f/r");
    link(u"/K/c.assets/s", uri::kzResource, u"/K/c.assets/s.assets/t.assets/r");
    store();
    const Names stored = partNames(*root());
    load();

    EXPECT_EQ(namesOf(component()->enumerateFolders()), Names{"r.assets"});
    EXPECT_EQ(namesOf(own(component()->findFolder(u"r.assets"))->enumerateResources()), Names{"in"});
    const auto pSegment = own(component()->findSegment(u"s"));
    EXPECT_EQ(namesOf(pSegment->enumerateFolders()), Names{"f"});
    EXPECT_EQ(namesOf(own(pSegment->findFolder(u"f"))->enumerateResources()), Names{"r"});
    EXPECT_EQ(namesOf(own(pSegment->findSegment(u"t"))->enumerateResources()), Names{"r"});
    EXPECT_TRUE(reports.has(Reports::eError, "[/K/c.assets/s.assets/f/r] that [/K/c] holds is left out"));
    EXPECT_TRUE(reports.has(Reports::eError, "[/K/c.assets/s.assets/t.assets/r] that [/K/c.assets/s] holds is left"));

    reload();
    // `std::ranges::includes` needs both lists sorted, so this rests on `partNames` giving them in
    // order. It allows new parts but no lost ones.
    EXPECT_TRUE(std::ranges::includes(partNames(*root()), stored));
    // The refused relationship is still saved, and once only: a load leaves it out of the design
    // but does not erase it from the package.
    EXPECT_EQ(root()->part(u"/K/c")->relationshipsTo(u"/K/c.assets/s.assets/f/r").size(), 1u);
}

TEST_F(HostilePackageTest, PartsThatNameAnImpossibleOwnerDoNotResolve)
{
    for (const char* zName : {"/a", "/a.assets/b", "/K/c.assets/r.assets/x", "/gone.assets/y"})
        addPart(*root(), zName);
    // Each of the two parts calls the other its owner, so a search for the topmost owner would go
    // round for ever.
    link(u"/a", kzSegmentParent, u"/a.assets/b");
    link(u"/a.assets/b", kzSegmentParent, u"/a");
    // Here the named owner exists but is a resource, which holds no children. In the next line the
    // owner does not exist at all.
    link(u"/K/c.assets/r.assets/x", kzResourceParent, u"/K/c.assets/r");
    link(u"/gone.assets/y", kzResourceParent, u"/gone");
    store();
    load();

    // The circle is an error and throws, while an owner of the wrong kind or a missing one just
    // gives null. Callers can tell the two outcomes apart.
    EXPECT_TRUE(throws<SideEffectException>([&] { std::ignore = pPackage->URIToAsset(u"/a.assets/b"); }));
    EXPECT_FALSE(pPackage->URIToAsset(u"/K/c.assets/r.assets/x"));
    EXPECT_FALSE(pPackage->URIToAsset(u"/gone.assets/y"));
    EXPECT_TRUE(reports.has(Reports::eWarning, "The owner of [/gone.assets/y] is no component or segment"));
}

TEST_F(HostilePackageTest, ALinkToAPartThatCannotResolveHidesNoOther)
{
    for (const char* zName : {"/a", "/a.assets/b"})
        addPart(*root(), zName);
    link(u"/a", kzSegmentParent, u"/a.assets/b");
    link(u"/a.assets/b", kzSegmentParent, u"/a");
    // For the package and for the component alike, the link that cannot resolve is added before
    // the good one. Code that gave up at the first failure would lose the second.
    for (const char16_t* zSource : {u"/", u"/K/c"}) {
        link(zSource, kzUses, u"/a.assets/b");
        link(zSource, kzUses, u"/K/c.assets/r");
    }
    store();
    load();

    const auto pComponent = component();
    EXPECT_EQ(namesOf(pPackage->enumerateRelatedResources()), Names{"r"});
    EXPECT_EQ(namesOf(pPackage->findRelatedResourceByType(kzUses)), Names{"r"});
    EXPECT_EQ(namesOf(pComponent->enumerateRelatedResources()), Names{"r"});
    EXPECT_EQ(namesOf(pComponent->findRelatedResourceByType(kzUses)), Names{"r"});
    EXPECT_TRUE(reports.has(Reports::eError, "slashPos != childURI.npos"));

    const auto pResource = assetAt(*pPackage, u"/K/c.assets/r");
    // Removing a link has to get past the one that cannot resolve as well, and must take away the
    // good one.
    EXPECT_TRUE(pPackage->removeRelationship(pResource.get(), kzUses));
    EXPECT_EQ(namesOf(pPackage->enumerateRelatedResources()), Names{});
}

TEST_F(HostilePackageTest, ALinkToAPartThatIsNoAssetIsReportedAndLeftOut)
{
    for (const char16_t* zSource : {u"/", u"/K/c"}) {
        // This part exists and can be read, but it only carries the GUID of `r`. That calls for a
        // warning, where a part that cannot be resolved calls for an error.
        link(zSource, kzUses, u"/K/c.assets/r.guid");
        link(zSource, kzUses, u"/K/d.assets/r");
    }
    store();
    load();

    EXPECT_EQ(namesOf(pPackage->enumerateRelatedResources()), Names{"r"});
    EXPECT_EQ(namesOf(component()->findRelatedResourceByType(kzUses)), Names{"r"});
    EXPECT_TRUE(reports.has(Reports::eWarning, "The link to [/K/c.assets/r.guid] leads to no asset"));
    reload();
    // The link is left out of the results but stays in the package through a save.
    EXPECT_EQ(root()->relationshipsTo(u"/K/c.assets/r.guid").size(), 1u);
}

TEST_F(HostilePackageTest, APartBuriedTooDeepIsRefused)
{
    WideString zURI = u"/K/c.assets";
    // Adds one step for each level that is allowed. A limit of 3 would give "/K/c.assets/f/f/f".
    for (std::size_t i = 0; i < infrastructure::PackageDriver::knMaxDepth; ++i)
        zURI += u"/f";
    // The part is added to the package in memory with no save or load after it, so it is the
    // resolving of the URI that has to refuse it.
    addPart(*root(), zURI);
    link(zURI, kzResourceParent, u"/K/c");

    EXPECT_TRUE(
        throws<SideEffectException>([&] { std::ignore = pPackage->URIToAsset(zURI); }, "too many folders deep"));
    // The refusal must come before folders are made for the path, or some of them would remain.
    EXPECT_EQ(namesOf(component()->enumerateFolders()), Names{});
}

TEST_F(HostilePackageTest, OneBadGuidPartDoesNotHideTheOthers)
{
    const ZELUUID guid = assetAt(*pPackage, u"/K/d.assets/r")->guid();
    // Two kinds of damage at once: a GUID part with text that is no UUID, and a GUID relationship
    // of `c` that leads nowhere.
    writePart(root()->part(u"/K/c.assets/r.guid"), "no UUID");
    link(u"/K/c", uri::kzGuid, u"/nowhere");
    store();
    load();

    EXPECT_TRUE(own(pPackage->findResourceByGUID(guid)));
    // Text that cannot be parsed must not be filed under the nil UUID, where a search for nil
    // would find its owner.
    EXPECT_FALSE(pPackage->findResourceByGUID(ZELUUID::nil()));
    // The stored relationship of `c` dangles, so it gets a new GUID here. The new one must be the
    // one that is read after a save.
    const ZELUUID fresh = component()->guid();
    reload();
    EXPECT_EQ(component()->guid(), fresh);
}

TEST_F(HostilePackageTest, APackageGuidPartThatLostItsRelationshipIsTakenBack)
{
    const ZELUUID guid = driverOf(*pPackage).guid();
    // Only the relationship goes. The part "/package.guid" stays in the package, and the GUID must
    // be recovered from it.
    root()->removeRelationship(root()->firstRelationship(uri::kzGuid));
    store();
    load();

    reload();
    EXPECT_EQ(driverOf(*pPackage).guid(), guid);
    const auto guidLinks = std::ranges::count_if(root()->relationshipList(),
                                                 [](const auto& spLink) { return spLink->type() == uri::kzGuid; });
    // Taking the part back means relating it again, but a further save must not add a second
    // relationship.
    EXPECT_EQ(guidLinks, 1);
}

TEST_F(HostilePackageTest, APackageGuidThatIsNoUUIDFailsAloneAndStaysAsStored)
{
    // Goes through both ways of reaching the part, by its relationship and by its name alone,
    // since the second takes the path that recovers a lost GUID.
    for (const bool bLinked : {true, false}) {
        SCOPED_TRACE(bLinked ? "linked" : "lost its relationship");
        pPackage = client::createDesign(*pBroker);
        SetUp();
        // A true UUID with a line break behind it. It must be refused as it stands, not trimmed
        // and accepted.
        const std::string zStored = driverOf(*pPackage).guid().uuid() + "\n";
        writePart(root()->part(u"/package.guid"), zStored);
        if (!bLinked)
            root()->removeRelationship(root()->firstRelationship(uri::kzGuid));
        store();
        reports.clear();
        load();

        EXPECT_TRUE(throws<Exception>([&] { driverOf(*pPackage).guid(); }));
        // Gives the save a change to write, so the test shows that work on the design goes on
        // despite the bad GUID.
        addResource(*component(), u"new");
        for (int i = 0; i < 2; ++i) {
            ASSERT_NO_THROW(reload());
            EXPECT_EQ(namesOf(component()->enumerateResources()), (Names{"new", "r"}));
            EXPECT_TRUE(reports.has(Reports::eError, "[/package.guid]"));
            // Compares all bytes, the line break included, so neither a new GUID nor a tidied one
            // may take the place of the stored text.
            EXPECT_EQ(readPart(root()->part(u"/package.guid")), zStored);
        }
    }
}

TEST_F(HostilePackageTest, AGuidRelationshipToAnotherPartTakesNothingFromIt)
{
    struct Case {
        const char16_t* zOwner;
        const char16_t* zTarget;
    };
    // The false targets are a component, the GUID part of another asset, and the owner itself or a
    // stranger to it. None of them is the GUID part that its owner should have.
    const Case cases[] = {{u"/", u"/K/c"},
                          {u"/", u"/K/c.assets/r.guid"},
                          {u"/K/c", u"/K/c.assets/r"},
                          {u"/K/c.assets/s", u"/K/c.assets/r.guid"},
                          {u"/K/c.assets/r", u"/K/d"}};
    for (const auto& [zOwner, zTarget] : cases) {
        SCOPED_TRACE(WideString(zOwner).utf8() + " to " + WideString(zTarget).utf8());
        pPackage = client::createDesign(*pBroker);
        SetUp();
        const ZELUUID packageGuid = driverOf(*pPackage).guid();
        const ZELUUID resourceGuid = assetAt(*pPackage, u"/K/c.assets/r")->guid();
        // Saved and loaded first, so that `sound` describes a package that came from a file, as
        // the damaged one will.
        save();
        load();
        const Names sound = outline(*pPackage);
        const SharedPtr<Part> spOwner = root()->part(zOwner);
        RelationshipSource& owner = spOwner ? static_cast<RelationshipSource&>(*spOwner) : *root();
        // The true relationship has to go, or the owner could find its GUID through it and the
        // false one would not be put to the test.
        for (const auto& spLink : owner.relationshipList())
            if (spLink->type() == uri::kzGuid)
                owner.removeRelationship(spLink);
        link(zOwner, uri::kzGuid, zTarget);
        const std::string zBytes = readPart(root()->part(zTarget));
        store();
        reports.clear();
        load();

        // Remains empty when the reading throws, which is accepted for an asset but not for the
        // package, whose own GUID part can be recovered.
        std::optional<ZELUUID> guid;
        tolerate(
            [&] { guid = spOwner ? assetAt<IDesignAsset>(*pPackage, zOwner)->guid() : driverOf(*pPackage).guid(); });
        if (!spOwner) {
            EXPECT_EQ(guid, packageGuid) << "the package GUID part that lost its relationship is taken back";
        } else if (guid) {
            // A new GUID is fine, but not the one that belongs to resource `r`, even where the
            // relationship leads straight to the part that holds it.
            EXPECT_NE(guid, resourceGuid);
        }
        EXPECT_TRUE(reports.has(Reports::eError, "[" + WideString(zTarget).utf8() + "], which is not its GUID part"));
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(outline(*pPackage), sound);
            // A new GUID must not be written into the part that the false relationship names, or
            // that part would lose its content.
            EXPECT_EQ(readPart(root()->part(zTarget)), zBytes);
            const auto pResource = own(pPackage->findResourceByGUID(resourceGuid));
            // Resource `r` must be found under its old GUID unless it is the owner that was
            // tampered with. In that case its own GUID relationship was taken away above.
            EXPECT_TRUE(WideString(zOwner) == u"/K/c.assets/r" || (pResource && pResource->URI() == u"/K/c.assets/r"));
            ASSERT_NO_THROW(reload());
        }
    }
}

TEST_F(HostilePackageTest, AChildRelationshipToACompanionOrIntoASegmentTakesNothing)
{
    // Asking for these GUIDs, and adding the primitive below, gives the cases companion parts to
    // aim at.
    for (const char16_t* zURI : {u"/K/c", u"/K/c.assets/s", u"/K/c.assets/s.assets/t"})
        assetAt<IDesignAsset>(*pPackage, zURI)->guid();
    own(assetAt<IDesignSegment>(*pPackage, u"/K/c.assets/s")->createPrimitive(u"mass", IDesignProperty::eDouble))
        .reset();
    save();
    // A copy of the sound file. Each case writes it back first, so the damage of one case does not
    // reach the next.
    const std::string zSound = readFile(zPath);
    load();
    const Names sound = outline(*pPackage);

    struct Case {
        const char16_t* zSource;
        WideString zType;
        const char16_t* zTarget;
    };
    // The first five targets are companions that only serve an asset. The next two lie inside
    // segment `s`, which `c` may not claim, and the last two call a segment a resource.
    const Case cases[] = {{u"/K/c", uri::kzResource, u"/K/c.assets/r.guid"},
                          {u"/K/c", uri::kzSegment, u"/K/c.assets/s.guid"},
                          {u"/K/c.assets/s", uri::kzResource, u"/K/c.assets/s.assets/t.guid"},
                          {u"/", kzComponentType, u"/K/c.guid"},
                          {u"/K/c", uri::kzResource, u"/K/c.assets/s.assets/s.user.xml"},
                          {u"/K/c", uri::kzResource, u"/K/c.assets/s.assets/f/r"},
                          {u"/K/c", uri::kzSegment, u"/K/c.assets/s.assets/t"},
                          {u"/K/c", uri::kzResource, u"/K/c.assets/s"},
                          {u"/K/c.assets/s", uri::kzResource, u"/K/c.assets/s.assets/t"}};
    // Asks `root()` afresh on each call, because every load puts another package in place.
    const auto linksOf = [&](const WideString& zSource, const WideString& zTarget) {
        const SharedPtr<Part> spSource = root()->part(zSource);
        RelationshipSource& source = spSource ? static_cast<RelationshipSource&>(*spSource) : *root();
        return source.relationshipsTo(zTarget).size();
    };
    for (const auto& [zSource, zType, zTarget] : cases) {
        SCOPED_TRACE(WideString(zSource).utf8() + " to " + WideString(zTarget).utf8());
        writeFile(zPath, zSound);
        load();
        // Some cases add a second relationship to a target that the source already holds. From `c`
        // to its segment `s` the count goes from 1 to 2, while from `c` to "/K/c.assets/r.guid" it
        // goes from 0 to 1. A save must keep exactly that number.
        const std::size_t nLinks = linksOf(zSource, zTarget) + 1;
        link(zSource, zType, zTarget);
        store();
        reports.clear();
        load();

        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(outline(*pPackage), sound);
            const std::string zNamed = "[" + WideString(zTarget).utf8() + "]";
            EXPECT_TRUE(reports.has(Reports::eError, zNamed) || reports.has(Reports::eWarning, zNamed));
            EXPECT_EQ(linksOf(zSource, zTarget), nLinks);
            ASSERT_NO_THROW(reload());
        }
    }
}

TEST_F(HostilePackageTest, AGuidPartThatCannotBeReadHidesOnlyItsOwner)
{
    const ZELUUID lost = assetAt(*pPackage, u"/K/c.assets/r")->guid();
    const ZELUUID kept = assetAt(*pPackage, u"/K/d.assets/r")->guid();
    save();
    std::string zBytes = readFile(zPath);
    // The UUID can be found in the raw file only while the entry is stored uncompressed. The
    // assertion stops the test if that changes.
    const std::size_t nAt = zBytes.find(lost.uuid());
    ASSERT_NE(nAt, std::string::npos);
    // Puts one valid digit in place of another, so the text is still a well-formed UUID. What no
    // longer fits is the checksum of the entry, so the failure comes from reading the part, not
    // from parsing it.
    zBytes[nAt] = zBytes[nAt] == '0' ? '1' : '0';
    writeFile(zPath, zBytes);
    load();

    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(own(pPackage->findResourceByGUID(kept)));
        EXPECT_FALSE(own(pPackage->findResourceByGUID(lost)));
    }
    // Counts the message over all four lookups in the loop above. More than one would mean that a
    // failed entry makes the whole index be built again.
    const auto readings = std::ranges::count_if(reports.all(), [](const Reports::Report& report) {
        return report.zText.find("not found by GUID") != std::string::npos;
    });
    EXPECT_EQ(readings, 1) << "the index is built once";
}

TEST_F(HostilePackageTest, AReceiverOfAGuidsMessagesMayAskForGuidsOnTheReportingThread)
{
    const ZELUUID lost = assetAt(*pPackage, u"/K/c.assets/r")->guid();
    const ZELUUID kept = assetAt(*pPackage, u"/K/d.assets/r")->guid();
    save();
    const std::string zSound = readFile(zPath);
    // What a receiver does in the middle of a report: it searches by GUID and reads a GUID, and
    // both lead back into the code that is just reporting.
    const auto ask = [&] {
        own(pPackage->findResourceByGUID(kept)).reset();
        tolerate([&] { assetAt(*pPackage, u"/K/c.assets/r")->guid(); });
    };

    // While the index is built, and while a GUID is read: what they have so far is found.
    std::string zBytes = zSound;
    // Damages the UUID in the raw file, so that reading this part fails while the index is being
    // built.
    zBytes.replace(zBytes.find(lost.uuid()), 1, "x");
    writeFile(zPath, zBytes);
    load();
    {
        const AtReport asking("not found by GUID", ask);
        // A lock held during the report would block the call that `ask` makes on the same thread.
        // `withoutHanging` is there to turn that into a failure.
        withoutHanging([&] { EXPECT_FALSE(own(pPackage->findResourceByGUID(lost))); });
    }
    EXPECT_TRUE(own(pPackage->findResourceByGUID(kept)));

    // The second half starts again from the sound file and aims at the other path, where the GUID
    // of one asset is read through a relationship that leads to the wrong part.
    writeFile(zPath, zSound);
    load();
    const SharedPtr<Part> spOwner = root()->part(u"/K/c.assets/r");
    spOwner->removeRelationship(spOwner->firstRelationship(uri::kzGuid));
    link(u"/K/c.assets/r", uri::kzGuid, u"/K/d");
    store();
    load();
    {
        const AtReport asking("which is not its GUID part", ask);
        withoutHanging([&] { tolerate([&] { assetAt(*pPackage, u"/K/c.assets/r")->guid(); }); });
    }
    // The nested calls must leave the index complete: the GUID of the other resource is still
    // found.
    EXPECT_TRUE(own(pPackage->findResourceByGUID(kept)));
}

TEST_F(HostilePackageTest, AReceiverOfAGuidsMessagesMayDestroyItsAssetOnTheReportingThread)
{
    assetAt(*pPackage, u"/K/c.assets/r")->guid();
    save();
    // Takes the entry out of the file but leaves the relationship to it, so the GUID has to be
    // reported as missing.
    editEntry(zPath, "K/c.assets/r.guid", std::nullopt);
    load();

    // The lookup that comes first tells of the missing part once, and the reading of the new GUID once more.
    const auto pResource = assetAt(*pPackage, u"/K/c.assets/r");
    // Filled from inside the first report, so the destroying starts at the second. It lives out
    // here because a receiver made as a local of the first callback would be gone when that
    // callback returned.
    std::optional<AtReport> destroying;
    const AtReport looking("is missing",
                           [&] { destroying.emplace("is missing", [&] { component()->destroyResource(u"r"); }); });
    // The resource is destroyed while its own `guid()` is still running, and `pResource` outlives
    // that. The call may throw, but it must come back.
    withoutHanging([&] { tolerate([&] { pResource->guid(); }); });
    // Stops listening before the next lookup, so that no later message destroys anything.
    destroying.reset();
    EXPECT_FALSE(own(component()->findResource(u"r")));
}

TEST_F(HostilePackageTest, AGuidThatSeveralAssetsHoldHidesNoneOfThem)
{
    const ZELUUID guid = assetAt(*pPackage, u"/K/c.assets/r")->guid();
    component(u"d")->guid();
    assetAt(*pPackage, u"/K/d.assets/r")->guid();
    // Three assets now hold one GUID: resource `r` of `c`, component `d` and resource `r` of `d`.
    for (const char16_t* zCopy : {u"/K/d.guid", u"/K/d.assets/r.guid"})
        writePart(root()->part(zCopy), guid.uuid());
    store();
    load();

    // A search for a component must pass over the resources that share the GUID.
    EXPECT_EQ(own(pPackage->findComponentByGUID(guid))->URI(), u"/K/d");
    // Two resources hold the GUID. Each pass destroys the one it finds, and the next must bring up
    // the other, so an index that kept a single holder for each GUID would fail in the second
    // pass.
    for (int nLeft = 2; nLeft > 0; --nLeft) {
        SCOPED_TRACE(nLeft);
        const auto pFound = own(pPackage->findResourceByGUID(guid));
        ASSERT_TRUE(pFound);
        EXPECT_EQ(pFound->guid(), guid);
        component(pFound->URI().startsWith(u"/K/c") ? u"c" : u"d")->destroyResource(u"r");
    }
    EXPECT_FALSE(own(pPackage->findResourceByGUID(guid)));
    EXPECT_TRUE(reports.has(Reports::eError, "] holds the GUID of ["));
}

TEST_F(HostilePackageTest, APartBelowItsOwnerInAnotherCaseBelongsToIt)
{
    addResource(*own(component()->createFolder(u"f")), u"deep", "deep");
    store();
    zip_t* pZip = zip_open(zPath.c_str(), 0, nullptr);
    // Renames the entries in the file itself: once the name of the component changes case, once
    // the ".assets" part of the path. Part names are compared without regard to case, so both
    // still belong to `c`.
    for (const auto& [zFrom, zTo] :
         {std::pair{"K/c.assets/r", "K/C.assets/r"}, {"K/c.assets/f/deep", "K/c.ASSETS/f/deep"}})
        EXPECT_EQ(zip_file_rename(pZip, zip_name_locate(pZip, zFrom, 0), zTo, 0), 0);
    EXPECT_EQ(zip_close(pZip), 0);
    load();

    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(namesOf(component()->enumerateResources()), Names{"r"});
        const auto pFolder = own(component()->findFolder(u"f"));
        ASSERT_TRUE(pFolder);
        EXPECT_EQ(namesOf(pFolder->enumerateResources()), Names{"deep"});
        for (const auto& pResource : eachOwned(pFolder->enumerateResources()))
            EXPECT_EQ(readResource(*pResource), "deep");
        EXPECT_EQ(namesOf(component(u"d")->enumerateResources()), Names{"r"});
        reload();
    }
    // The odd spelling must come through the saves as it was stored.
    EXPECT_TRUE(root()->part(u"/K/C.assets/r"));
    pBroker->requestComponentService()->destroyComponent(component().get());
    // Destroying the component also has to take the parts that are spelled in another case. What
    // remains belongs to `d` or to the package.
    EXPECT_EQ(partNames(*root()), (Names{"/K/d", "/K/d.assets/r", "/package.guid"}));
}

TEST_F(HostilePackageTest, AMissingPartOrRelationshipsPartFailsAloneAndTakesNothingWithIt)
{
    store();
    const Names stored = partNames(*root());
    const std::string zSound = readFile(zPath);
    struct Case {
        const char* zEntry;
        const char* zNamed;
        const char16_t* zRecordHolder;
    };
    // The first three cases delete a part, and the holder named last must keep its relationship to
    // it. The other two delete a relationships part, where the record itself is what is gone, so
    // there is no holder to ask.
    const Case cases[] = {{"K/c.assets/r", "[/K/c.assets/r]", u"/K/c"},
                          {"K/c.assets/s", "[/K/c.assets/s]", u"/K/c"},
                          {"K/c", "[/K/c]", u"/"},
                          {"K/_rels/c.rels", "/K/c", nullptr},
                          {"K/c.assets/_rels/s.rels", "/K/c.assets/s", nullptr}};
    for (const auto& [zEntry, zNamed, zRecordHolder] : cases) {
        SCOPED_TRACE(zEntry);
        writeFile(zPath, zSound);
        zip_t* pZip = zip_open(zPath.c_str(), 0, nullptr);
        EXPECT_EQ(zip_delete(pZip, zip_name_locate(pZip, zEntry, 0)), 0);
        EXPECT_EQ(zip_close(pZip), 0);
        reports.clear();
        load();

        // Reads everything and adds a resource, so that damage which shows only on access is met
        // as well. The guard is put around each component, so one that fails does not keep the
        // next from its turn.
        for (const auto& pComponent : eachOwned(pPackage->enumerateComponents()))
            tolerate([&] { visit(*pComponent), walk(*pComponent), addResource(*pComponent, u"new"); });
        EXPECT_TRUE(reports.has(Reports::eError, zNamed) || reports.has(Reports::eException, zNamed));
        EXPECT_EQ(namesOf(component(u"d")->enumerateResources()), (Names{"new", "r"}));

        // Everything except the deleted entry must come through two rounds of saving and loading.
        // Additions such as the new resources are allowed.
        Names kept = stored;
        std::erase(kept, std::string("/") + zEntry);
        for (int i = 0; i < 2; ++i) {
            reload();
            const Names names = partNames(*root());
            EXPECT_TRUE(std::ranges::includes(names, kept));
        }
        if (zRecordHolder) {
            const SharedPtr<Part> spHolder = root()->part(zRecordHolder);
            RelationshipSource& holder = spHolder ? static_cast<RelationshipSource&>(*spHolder) : *root();
            // Cuts the brackets off: "[/K/c]" has 6 characters, and the 4 from the second on give
            // "/K/c".
            EXPECT_EQ(holder.relationshipsTo(std::string(zNamed).substr(1, std::strlen(zNamed) - 2)).size(), 1u);
        }
    }
}

TEST_F(HostilePackageTest, ChildrenThatTheirOwnerNoLongerHoldsAreReportedAndKept)
{
    addResource(*component(), u"r2", "two");
    const SharedPtr<Part> spOwner = root()->part(u"/K/c");
    // Takes away the owner's side only. Both children still name `c` as their owner through
    // relationships of their own, and that must be enough to find them.
    for (const char16_t* zChild : {u"/K/c.assets/r2", u"/K/c.assets/s"}) {
        for (const auto& spLink : spOwner->relationshipsTo(zChild))
            spOwner->removeRelationship(spLink);
    }
    store();
    load();

    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(namesOf(component()->enumerateResources()), (Names{"r", "r2"}));
        const auto pKept = own(component()->findResource(u"r2"));
        ASSERT_TRUE(pKept);
        EXPECT_EQ(readResource(*pKept), "two");
        EXPECT_EQ(namesOf(component()->enumerateSegments()), Names{"s"});
        EXPECT_EQ(namesOf(own(component()->findSegment(u"s"))->enumerateSegments()), Names{"t"});
        for (const char* zChild : {"[/K/c.assets/r2]", "[/K/c.assets/s]"})
            EXPECT_TRUE(reports.has(Reports::eError, std::string("The part ") + zChild + " names [/K/c] as its owner"));
        // Cleared so that the message has to come again after the reload. A save leaves the lost
        // relationship lost and does not quietly mend it.
        reports.clear();
        reload();
    }
}

// Found by its name alone, a part is taken at its own word only when it holds nothing that its owner could hide.
TEST_F(HostilePackageTest, ASegmentThatCallsItselfAResourceIsNoResourceWhenFoundByName)
{
    save();
    const std::string zSound = readFile(zPath);
    // In the first case the segment still has its relationships to what it holds. In the second
    // these go too, and only the parts in its folder show that it holds anything.
    for (const bool bKeepsItsLinks : {true, false}) {
        SCOPED_TRACE(bKeepsItsLinks ? "with its links to what it holds" : "with only its folder");
        writeFile(zPath, zSound);
        load();
        const SharedPtr<Part> spSegment = root()->part(u"/K/c.assets/s");
        for (const auto& spLink : spSegment->relationshipList()) {
            if (spLink->type() == kzSegmentParent || !bKeepsItsLinks)
                spSegment->removeRelationship(spLink);
        }
        // The segment now claims to be a resource of `c`, while `c` still relates to it as a
        // segment. The word of the owner decides.
        link(u"/K/c.assets/s", kzResourceParent, u"/K/c");
        store();
        load();

        EXPECT_FALSE(own(component()->findResource(u"s")));
        EXPECT_EQ(namesOf(component()->enumerateResources()), Names{"r"});
        EXPECT_EQ(namesOf(component()->enumerateSegments()), Names{"s"});
    }
}

TEST_F(HostilePackageTest, ARelationshipsPartThatCannotBeReadIsSavedAsStoredAndHoldsNoOtherSaveBack)
{
    save();
    const Entries sound = readZip(zPath);
    const std::pair<const char*, const char*> cases[] = {
        {"K/_rels/c.rels", "The component [/K/c] is saved as it is stored"},
        {"K/c.assets/_rels/s.rels",
         "The relationships of [/K/c.assets/s] cannot be read and are saved as they are stored"},
        {"K/c.assets/_rels/r.rels",
         "The relationships of [/K/c.assets/r] cannot be read and are saved as they are stored"}};
    for (const auto& [zEntry, zReport] : cases) {
        SCOPED_TRACE(zEntry);
        Entries entries = sound;
        std::string& zDocument = entries.at(zEntry);
        // Gives two relationships of one part the same Id. The Open Packaging Conventions require
        // unique Ids, so the document is well-formed XML that is refused all the same. `zDocument`
        // refers into `entries`, so the change is in the file that is written next.
        zDocument.replace(zDocument.find("Id=\"R2\""), 7, "Id=\"R1\"");
        writeZip(zPath, entries);
        reports.clear();
        load();

        for (const auto& pComponent : eachOwned(pPackage->enumerateComponents()))
            tolerate([&] { visit(*pComponent), walk(*pComponent); });
        EXPECT_TRUE(reports.has(Reports::eException, zEntry));
        // A change in the other component must still be saved while the damaged one is carried
        // along as stored.
        addResource(*component(u"d"), u"new", "new");
        reload();
        EXPECT_EQ(namesOf(component(u"d")->enumerateResources()), (Names{"new", "r"}));
        // The bytes must be the damaged ones, duplicate Id included. Writing out what little could
        // be read would lose relationships for good.
        EXPECT_EQ(readZip(zPath).at(zEntry), zDocument);
        EXPECT_TRUE(reports.has(Reports::eError, zReport));
    }
}

TEST_F(HostilePackageTest, AMalformedRelationshipsPartFailsItsOwnerAloneAndStaysAsStored)
{
    // A neighbour whose name starts with that of `r`. Damage to `r` must not reach it, and
    // `outside` must not leave it out of the comparison.
    addResource(*component(), u"r.png", "named after r");
    store();
    const std::string zSound = readFile(zPath);
    load();
    const Names sound = outline(*pPackage);
    // Breaks off inside an attribute, so the XML itself cannot be parsed.
    const std::string zMalformed = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/";
    struct Case {
        const char* zEntry;
        const char* zOwner;
        const char* zFailure;
    };
    // A component or segment that fails shows as a line about its contents, a resource as one
    // without readable bytes. The last column is the exact line that `outline` then gives.
    const Case cases[] = {{"K/_rels/c.rels", "/K/c", "/K/c holds what cannot be read"},
                          {"K/c.assets/_rels/s.rels", "/K/c.assets/s", "/K/c.assets/s holds what cannot be read"},
                          {"K/c.assets/s.assets/_rels/t.rels", "/K/c.assets/s.assets/t",
                           "/K/c.assets/s.assets/t holds what cannot be read"},
                          {"K/c.assets/_rels/r.rels", "/K/c.assets/r", "/K/c.assets/r unreadable"}};
    for (const auto& [zEntry, zOwner, zFailure] : cases) {
        SCOPED_TRACE(zEntry);
        writeFile(zPath, zSound);
        // The checksum fits the new bytes, so it is the parsing that fails and not the ZIP layer.
        replaceEntry(zPath, zEntry, zMalformed);
        reports.clear();
        load();

        for (int i = 0; i < 3; ++i) {
            const Names damaged = outline(*pPackage);
            EXPECT_EQ(outside(damaged, zOwner), outside(sound, zOwner));
            // Exactly one such line: the owner is neither dropped from the outline nor listed
            // twice.
            EXPECT_EQ(std::ranges::count(damaged, zFailure), 1) << testing::PrintToString(damaged);
            EXPECT_TRUE(reports.has(Reports::eException, zEntry));
            // Looks in the file itself, first as it was damaged and then after each save, so a
            // repair or a loss in writing would show.
            EXPECT_EQ(entryBytes(zPath, zEntry), zMalformed);
            ASSERT_NO_THROW(reload());
        }
    }
}

TEST_F(HostilePackageTest, EachMissingEntryIsReportedAndTakesNothingElse)
{
    {
        // Adds a client link, content, a primitive and a thumbnail, so that the file has entries
        // of more kinds to lose. The block lets go of the resource before the package is saved and
        // loaded again.
        const auto pResource = assetAt(*pPackage, u"/K/c.assets/r");
        pResource->addRelationship(assetAt(*pPackage, u"/K/c.assets/s.assets/f/r").get(), kzUses);
        writeResource(*pResource, "top");
        own(component()->createPrimitive(u"mass", IDesignProperty::eDouble)).reset();
        component()->thumbnail(own(pPackage->createThumbnail(u"image/png")).get());
    }
    save();
    const std::string zSound = readFile(zPath);
    const auto describeAll = [&] { return outline(*pPackage); };
    load();
    const Names sound = describeAll();
    const Names stored = partNames(*root());

    // Taken from the file and not from the list of parts, so that entries which are no parts, such
    // as relationships, are deleted in their turn as well.
    const Names entries = entriesOf(zPath);

    for (const std::string& zEntry : entries) {
        SCOPED_TRACE(zEntry);
        writeFile(zPath, zSound);
        zip_t* pZip = zip_open(zPath.c_str(), 0, nullptr);
        EXPECT_EQ(zip_delete(pZip, zip_name_locate(pZip, zEntry.c_str(), 0)), 0);
        EXPECT_EQ(zip_close(pZip), 0);
        reports.clear();
        try {
            load();
        } catch (const Exception& failure) {
            // A load may refuse the package as a whole, but its message must then name at least
            // the start of the entry's path. An entry without a slash must be named in full, since
            // `substr` with `npos` takes the whole string.
            EXPECT_TRUE(std::string(failure.what()).find(zEntry.substr(0, zEntry.find('/'))) != std::string::npos)
                << failure.what();
            continue;
        }
        const Names damaged = describeAll();
        const bool bReported = reports.has(Reports::eError, "") || reports.has(Reports::eException, "");
        // Loss is accepted but not in silence: either the outline is unchanged or something was
        // reported.
        EXPECT_TRUE(damaged == sound || bReported) << testing::PrintToString(damaged);

        Names kept = stored;
        std::erase(kept, '/' + zEntry);
        ASSERT_NO_THROW(reload());
        EXPECT_TRUE(std::ranges::includes(partNames(*root()), kept)) << testing::PrintToString(partNames(*root()));
        // A save must not make matters worse, so what could be read after the damage reads the
        // same after a round through the file.
        EXPECT_EQ(describeAll(), damaged);
    }
}

TEST_F(HostilePackageTest, EachEntryNamedInAnotherCaseReadsAsBefore)
{
    assetAt(*pPackage, u"/K/c.assets/r")
        ->addRelationship(assetAt(*pPackage, u"/K/c.assets/s.assets/f/r").get(), kzUses);
    save();
    const std::string zSound = readFile(zPath);
    // The URIs may come back in the changed spelling, so both sides are put in capitals before
    // they are compared. The lambda takes an `unsigned char` because `std::toupper` is undefined
    // for negative values.
    const auto upperOutline = [&] {
        Names lines = outline(*pPackage);
        for (std::string& zLine : lines)
            std::ranges::transform(zLine, zLine.begin(), [](unsigned char c) { return std::toupper(c); });
        return lines;
    };
    load();
    const Names sound = upperOutline();

    const Names entries = entriesOf(zPath);
    for (const std::string& zEntry : entries) {
        SCOPED_TRACE(zEntry);
        std::string zUpper = zEntry;
        std::ranges::transform(zUpper, zUpper.begin(), [](unsigned char c) { return std::toupper(c); });
        writeFile(zPath, zSound);
        zip_t* pZip = zip_open(zPath.c_str(), 0, nullptr);
        // One entry at a time, so its name differs in case from each reference to it elsewhere in
        // the package. "K/c.assets/r", for one, becomes "K/C.ASSETS/R".
        EXPECT_EQ(zip_file_rename(pZip, zip_name_locate(pZip, zEntry.c_str(), 0), zUpper.c_str(), 0), 0);
        EXPECT_EQ(zip_close(pZip), 0);
        reports.clear();

        load();
        EXPECT_EQ(upperOutline(), sound);
        ASSERT_NO_THROW(reload());
        EXPECT_EQ(upperOutline(), sound);
    }
}

TEST_F(HostilePackageTest, ARelationshipLedElsewhereIsReportedAndTakesNothingElse)
{
    assetAt(*pPackage, u"/K/c.assets/r")
        ->addRelationship(assetAt(*pPackage, u"/K/c.assets/s.assets/f/r").get(), kzUses);
    save();
    const std::string zSound = readFile(zPath);
    load();
    const Names sound = outline(*pPackage);
    const Names stored = partNames(*root());

    // Each relationship is noted as the name of its source and its place in the list. Pointers
    // would not do, since every case loads the package anew.
    std::vector<std::pair<WideString, std::size_t>> links;
    Names sources = stored;
    // No part is called "/", so the lookups below fall back to the package, whose own
    // relationships are then tried too.
    sources.push_back("/");
    for (const std::string& zName : sources) {
        const SharedPtr<Part> spPart = root()->part(WideString(zName));
        RelationshipSource& source = spPart ? static_cast<RelationshipSource&>(*spPart) : *root();
        for (std::size_t n = 0; n < source.relationshipList().size(); ++n)
            links.emplace_back(WideString(zName), n);
    }
    for (const auto& [zSource, nLink] : links) {
        // The three new targets are a resource of another component, the source itself and an
        // address outside the package.
        for (const WideString& zTarget :
             std::initializer_list<WideString>{u"/K/d.assets/r", zSource, u"https://example.com/x"}) {
            SCOPED_TRACE(zSource.utf8() + " #" + std::to_string(nLink) + " to " + zTarget.utf8());
            writeFile(zPath, zSound);
            load();
            const SharedPtr<Part> spPart = root()->part(zSource);
            RelationshipSource& source = spPart ? static_cast<RelationshipSource&>(*spPart) : *root();
            const SharedPtr<logical::package::Relationship> spLink = source.relationshipList().at(nLink);
            source.removeRelationship(spLink);
            // When the source is the package, its own name "/" leads to no part, so that case
            // becomes an external relationship as well.
            if (zTarget.startsWith(u"https:") || !root()->part(zTarget))
                source.addExternalRelationship(zTarget, spLink->type());
            else
                source.addRelationship(root()->part(zTarget), spLink->type());
            client::ZipRoot::of(root()).save(zPath);
            reports.clear();

            try {
                // Refusing the whole package is a fair outcome, and the case ends there.
                load();
            } catch (const Exception&) {
                continue;
            }
            // A client's link may lead anywhere.
            const Names damaged = outline(*pPackage);
            const bool bReported = reports.has(Reports::eError, "") || reports.has(Reports::eException, "") ||
                                   reports.has(Reports::eWarning, "");
            // Silent loss is allowed for the client's own link alone. For any other type a changed
            // outline needs a message.
            EXPECT_TRUE(damaged == sound || bReported || spLink->type() == kzUses) << testing::PrintToString(damaged);
            ASSERT_NO_THROW(reload());
            EXPECT_TRUE(std::ranges::includes(partNames(*root()), stored));
            EXPECT_EQ(outline(*pPackage), damaged);
        }
    }
}

TEST_F(HostilePackageTest, RandomRelationshipsNeverCrashOrHang)
{
    const WideString types[] = {uri::kzResource, uri::kzSegment,   uri::kzGuid,     uri::kzThumbnail, uri::kzMetadata,
                                kzComponentType, kzResourceParent, kzSegmentParent, kzBackLink,       kzUses};
    // Drawn once from the sound design, which `SetUp` builds alike for each seed, so the names fit
    // every round.
    const Names names = partNames(*root());

    for (unsigned nSeed = 0; nSeed < 60; ++nSeed) {
        SCOPED_TRACE(nSeed);
        // The standard fixes the numbers that this generator gives for a seed, and `any` reduces
        // them by a plain remainder. A seed that the trace names can therefore be run again with
        // the same choices.
        std::mt19937 random(nSeed);
        const auto any = [&](const auto& choices) { return choices[random() % std::size(choices)]; };
        pPackage = client::createDesign(*pBroker);
        SetUp();
        for (int i = 0; i < 4; ++i) {
            const SharedPtr<Part> spPart = root()->part(any(names));
            // Parts without relationships are passed over, so a round may remove fewer than four.
            if (spPart && !spPart->relationshipList().empty())
                spPart->removeRelationship(any(spPart->relationshipList()));
        }
        for (int i = 0; i < 25; ++i) {
            // The package is the source for 5 of the 25 links, at 0, 6, 12, 18 and 24.
            const WideString zSource = i % 6 ? any(names) : "/";
            const WideString zType = any(types);
            // At 0, 8, 16 and 24 the target gets a name that no part has, such as "/K/dmissing",
            // and dangles once stored.
            link(zSource, zType, any(names) + (i % 8 ? "" : "missing"));
        }
        store();

        // The outer guard lets a load refuse the package, and the round then ends. The inner ones
        // let the other calls go on after one has failed. Nothing is expected of the results: a
        // crash, a hang or a foreign exception is what fails here.
        tolerate([&] {
            load();
            tolerate([&] { own(pPackage->URIToAsset(any(names))).reset(); });
            tolerate([&] { own(pPackage->findResourceByGUID(ZELUUID())).reset(); });
            tolerate([&] { namesOf(pPackage->enumerateRelatedResources()); });
            for (const auto& pComponent : eachOwned(pPackage->enumerateComponents())) {
                tolerate([&] { visit(*pComponent), walk(*pComponent); });
                tolerate([&] {
                    // Moving segments and destroying components changes the design while its
                    // relationships contradict each other, which reading alone would not test.
                    for (const auto& pSegment : eachOwned(pComponent->enumerateSegments()))
                        pSegment->move(own(pComponent->createFolder(u"to-" + pSegment->name())).get());
                });
                tolerate([&] { pBroker->requestComponentService()->destroyComponent(pComponent.get()); });
            }
            save();
        });
    }
}

TEST_F(HostilePackageTest, AThumbnailThatCannotResolveIsReportedAndLeftOutAndStaysAsStored)
{
    for (const char* zName : {"/a", "/a.assets/b"})
        addPart(*root(), zName);
    // The same circle of owners as in the tests above, so "/a.assets/b" exists but cannot be
    // resolved to an asset.
    link(u"/a", kzSegmentParent, u"/a.assets/b");
    link(u"/a.assets/b", kzSegmentParent, u"/a");
    // Set on the part and not through the design layer, which would have to resolve the asset
    // first.
    root()->part(u"/K/c.assets/r")->thumbnail(root()->part(u"/a.assets/b"));
    root()->thumbnail(root()->part(u"/a.assets/b"));
    store();
    const std::string zLeftOut = "would be [/a.assets/b], which cannot be resolved, so it is left out";

    for (int i = 0; i < 2; ++i) {
        load();
        EXPECT_EQ(own(pPackage->packageThumbnail()), nullptr);
        EXPECT_TRUE(reports.has(Reports::eError, "The package thumbnail " + zLeftOut));
        EXPECT_EQ(own(assetAt(*pPackage, u"/K/c.assets/r")->thumbnail()), nullptr);
        EXPECT_TRUE(reports.has(Reports::eError, "The thumbnail of [/K/c.assets/r] " + zLeftOut));
        // Cleared so that the second pass must report the thumbnails again, which shows that the
        // first save kept the links.
        reports.clear();
        save();
        EXPECT_EQ(root()->part(u"/K/c.assets/r")->relationshipsTo(u"/a.assets/b").size(), 1u);
        EXPECT_EQ(root()->thumbnail()->name(), u"/a.assets/b");
    }

    const auto pOther = client::createDesign(*pBroker);
    // The move has to take the component along although the thumbnail of its resource cannot be
    // resolved.
    pBroker->requestComponentService()->moveComponent(pOther.get(), component().get());
    EXPECT_EQ(namesOf(assetAt<IDesignComponent>(*pOther, u"/K/c")->enumerateResources()), Names{"r"});
    EXPECT_EQ(namesOf(pPackage->enumerateComponents()), Names{"d"});
}

TEST_F(HostilePackageTest, AGuidPartThatIsMissingIsReportedByNameAndItsNewGuidIsKept)
{
    const ZELUUID lost = assetAt(*pPackage, u"/K/c.assets/r")->guid();
    writeResource(*assetAt(*pPackage, u"/K/c.assets/r"), "kept");
    save();
    // Removes the GUID part from the file, while the relationship of the resource still leads to
    // it.
    editEntry(zPath, "K/c.assets/r.guid", std::nullopt);
    load();

    const ZELUUID given = assetAt(*pPackage, u"/K/c.assets/r")->guid();
    EXPECT_NE(given, lost);
    EXPECT_TRUE(reports.has(Reports::eError, "The GUID part [/K/c.assets/r.guid] of [/K/c.assets/r] is missing"));
    EXPECT_EQ(readResource(*assetAt(*pPackage, u"/K/c.assets/r")), "kept");
    reload();
    EXPECT_EQ(assetAt(*pPackage, u"/K/c.assets/r")->guid(), given);
    // The new GUID must use the relationship that is already there. A second one beside it would
    // leave the resource with two GUID relationships.
    EXPECT_EQ(root()->part(u"/K/c.assets/r")->relationshipsTo(u"/K/c.assets/r.guid").size(), 1u);
}

TEST_F(HostilePackageTest, APackageThumbnailThatIsMissingIsReportedAndItsLinkStays)
{
    const auto pImage = own(pPackage->createThumbnail(u"image/png"));
    writeResource(*pImage, "image");
    pPackage->packageThumbnail(pImage.get());
    const std::string zName = pImage->URI().utf8();
    save();
    // The entry name is the URI without its leading slash.
    editEntry(zPath, zName.substr(1), std::nullopt);

    for (int i = 0; i < 2; ++i) {
        load();
        EXPECT_FALSE(own(pPackage->packageThumbnail()));
        EXPECT_TRUE(reports.has(Reports::eError, "The package thumbnail [" + zName + "] is missing"));
        EXPECT_EQ(readResource(*assetAt(*pPackage, u"/K/d.assets/r")), "");
        reports.clear();
        // The second pass loads what is written here, so a save that dropped the dangling link
        // would leave nothing to report.
        save();
    }
}

TEST_F(HostilePackageTest, AGuidThatTwoComponentsHoldIsReportedWhenTheSecondIsRead)
{
    const ZELUUID guid = component()->guid();
    component(u"d")->guid();
    save();
    // Gives `d` the GUID of `c` in the file, behind the back of the library.
    editEntry(zPath, "K/d.guid", guid.uuid());
    load();

    Names holders;
    for (const auto& pComponent : eachOwned(pPackage->enumerateComponents())) {
        // Both components keep the GUID that is stored for them. The clash is reported, but
        // neither is given a new one.
        EXPECT_EQ(pComponent->guid(), guid);
        holders.push_back(pComponent->URI().utf8());
    }
    EXPECT_EQ(holders, (Names{"/K/c", "/K/d"}));
    EXPECT_TRUE(reports.has(Reports::eError, "The GUID part [/K/d.guid] holds the GUID of [/K/c] as well"));
    EXPECT_TRUE(own(pPackage->findComponentByGUID(guid)));
}

TEST_F(HostilePackageTest, AComponentThatThePackageNoLongerHoldsIsReportedAndKeptWithAllItHolds)
{
    writeResource(*assetAt(*pPackage, u"/K/c.assets/r"), "held");
    // Takes away what makes `c` a component of the package. Its part and all that lies below it
    // stay in the file.
    for (const auto& spLink : root()->relationshipsTo(u"/K/c"))
        root()->removeRelationship(spLink);
    store();

    for (int i = 0; i < 2; ++i) {
        load();
        Names components = namesOf(pPackage->enumerateComponents());
        // Sorted because a component that is recovered need not come in its old place.
        std::ranges::sort(components);
        EXPECT_EQ(components, (Names{"c", "d"}));
        EXPECT_EQ(readResource(*assetAt(*pPackage, u"/K/c.assets/r")), "held");
        EXPECT_EQ(namesOf(own(component()->findSegment(u"s"))->enumerateSegments()), Names{"t"});
        EXPECT_TRUE(reports.has(Reports::eError, "The component [/K/c] holds contents, but the package holds no"));
        // The message must come again in the second pass, after a save, so the package must still
        // be missing its relationship then.
        reports.clear();
        save();
    }
}

} // namespace
} // namespace zel::test
