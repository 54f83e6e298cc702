/*
 * Checks the typed asset of a design component: how its objects are stored in parts, read back,
 * refused, and cut off when the component or package goes away. A typical test changes objects,
 * commits, reloads the package and asks for the asset again, because objects taken before an
 * unload stop answering. The threaded tests let one thread remove the component or package while
 * others keep calling, and raise a flag after the removal so that calls begun later have a known
 * answer. Commits, moves and cleanup are checked for what happens to changes that were not yet
 * written.
 */
#include "design/security/SecurityFixture.h"
#include "package/driver/AssetFixture.h"
#include "package/driver/DriverRegistry.h"
#include "support/Threads.h"

#include <veltrix/core/storage/datastore/IDataStore.h>
#include <veltrix/data/type/IDriver.h>
#include <veltrix/package/framework/Bindings.h>
#include <zel/design/services/IDesignComponentService.h>

#include <atomic>
#include <functional>
#include <thread>

namespace zel::test {
namespace {

// Starts each test with a fresh component and its typed asset. The helpers work on `spAsset`, so a
// test that replaces the package or component has to assign it again before using them.
class DesignAsset : public DesignFixture {
protected:
    // While data of the asset is still held, this leads to the same data store with its
    // uncommitted changes. After a reload it is built from the stored parts.
    SharedPtr<IAsset> reopened() { return IDriverFrontEnd::GetAsset(component().get()); }
    // Null when the component has no resource of that name, which tests use to ask whether a part
    // exists.
    std::unique_ptr<IDesignResource> part(const WideString& zName) { return own(component()->findResource(zName)); }

    // Answers null when the creation is refused, so callers can test the pointer instead of the
    // dropped result.
    SharedPtr<IResource> addResource(const WideString& zTag, const WideString& zFile, bool bInterop = false)
    {
        SharedPtr<IResource> spResource;
        spAsset->createResource(spResource, zTag, zFile, u"text/plain", u"A resource", bInterop);
        return spResource;
    }

    SharedPtr<IXRef> addReference(const WideString& zTag)
    {
        SharedPtr<IXRef> spReference;
        spAsset->createReference(spReference, zTag, u"A reference");
        return spReference;
    }

    // Keeps two cases apart: "none" means that the lookup itself failed, an empty string that it
    // succeeded and found no reference.
    std::string references()
    {
        SharedPtr<ITypeEnum> spReferences;
        return spAsset->references(spReferences) ? namesOf(*spReferences) : "none";
    }

    /// A sub-asset "wheel", a resource "notes" and an interop resource "interop".
    void addObjects()
    {
        ASSERT_TRUE(spAsset->createAsset(spWheel, u"wheel", {}));
        spNotes = addResource(u"notes", u"notes.txt");
        spInterop = addResource(u"interop", u"interop.xml", true);
    }

    /// Makes every call of the typed view on the objects of `addObjects`, and answers whether one that needs the
    /// package succeeded. Only the creations may throw: what the design layer throws when the component goes meanwhile
    /// reaches their caller.
    bool useAll(const WideString& zTag)
    {
        SharedPtr<IAsset> spFound;
        SharedPtr<IResource> spResource;
        SharedPtr<IDataReader> spReader;
        SharedPtr<IDataWriter> spWriter;
        SharedPtr<IXRef> spReference;
        SharedPtr<ITypeEnum> spReferences;
        // The single `|` makes each call run even after an earlier one has answered true. With
        // `||` the first success would skip the rest.
        bool bAnswered = spAsset->asset(spFound, u"wheel") | spAsset->resource(spResource, u"notes") |
                         spAsset->createReference(spReference, zTag, {}) | spAsset->references(spReferences) |
                         spNotes->reader(spReader) | spNotes->writer(spWriter) | spWheel->commit() | spAsset->commit();
        try {
            // If this throws, the resource is not tried and `bAnswered` keeps the value it had
            // from the calls above.
            bAnswered |= spAsset->createAsset(spFound, zTag, {});
            bAnswered |= spAsset->createResource(spResource, zTag, zTag + u".txt", {}, {}, false);
        } catch (const Exception&) {
        }
        // The results of `child()` are not counted, because a child can be made in the object's
        // fields without the package.
        spInterop->child<ICamera>(zTag);
        spAsset->child<ICamera>(zTag);
        IDriverFrontEnd::Cleanup();
        return bAnswered;
    }

    SharedPtr<IAsset> spAsset = IDriverFrontEnd::GetAsset(addComponent().get());
    SharedPtr<IAsset> spWheel;
    SharedPtr<IResource> spNotes;
    SharedPtr<IResource> spInterop;
};

// Stores one object of several kinds, then checks after a reload that fields, resource bytes,
// references, relations and mesh data all come back from the parts.
TEST_F(DesignAsset, EverythingReadsBackAfterCommitSaveAndLoad)
{
    const Points positions{{0.1f, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const Points normals(3, {0, 0, 1});
    const std::uint32_t triangle[] = {0, 1, 2};
    const WideString zPoint = declarePoint(IDriverFrontEnd::GetLocator());

    SharedPtr<IAsset> spWheel;
    ASSERT_TRUE(spAsset->createAsset(spWheel, u"wheel", u"Front wheel"));
    setString(fieldsOf(spWheel), u"author", u"Ada");
    SharedPtr<IDataWriter> spWriter;
    ASSERT_TRUE(addResource(u"notes", u"notes.txt")->writer(spWriter));
    ASSERT_TRUE(spWriter->open() && spWriter->writeAll("torque", 6) && spWriter->close());
    addReference(u"library")->child<IXRefTarget>(u"bolt");

    auto spScene = spAsset->child<IScene>(u"scene");
    spScene->objects()->child<IRenderingNode>(u"frame");
    spScene->objects()->child<IRenderingNode>(u"fork");
    spScene->relate(IScene::eParenting, u"frame", u"fork");
    // With an empty link the values stay among the mesh's own fields, and with a link they go to
    // the part it names. Three normals of three 4-byte floats fill normals.bin with the 36 bytes
    // that are checked below.
    spScene->geometry()->addChannel(zPoint, {})->write(positions.data(), 0, 3);
    spScene->geometry()->addChannel(zPoint, u"normals.bin")->write(normals.data(), 0, 3);
    // One tessellation element is a tuple of three indices, so the count of 1 writes the whole
    // triangle, and reading it back gives 12 bytes.
    spScene->geometry()->addTessellation(3, u"faces", {})->write(triangle, 0, 1);

    ASSERT_TRUE(spWheel->commit() && spAsset->commit());
    reload();
    spAsset = reopened();

    std::uint32_t nUpdates = 0;
    EXPECT_TRUE(getValue(fieldsOf(spAsset), u"updates", nUpdates));
    EXPECT_EQ(nUpdates, 2u);
    EXPECT_NE(getString(fieldsOf(spAsset), u"created"), u"");
    EXPECT_NE(getString(fieldsOf(spAsset), u"last edited"), u"");
    ASSERT_TRUE(spAsset->asset(spWheel, u"wheel"));
    EXPECT_EQ(getString(fieldsOf(spWheel), u"author"), u"Ada");

    SharedPtr<IResource> spNotes;
    SharedPtr<IDataReader> spReader;
    ASSERT_TRUE(spAsset->resource(spNotes, u"notes") && spNotes->reader(spReader) && spReader->open());
    EXPECT_EQ(core::io::readToEnd(*spReader), "torque");
    // The content type given at creation is kept in the resource's "type" field, while the part
    // itself is stored as application/xml.
    EXPECT_EQ(getString(fieldsOf(spNotes), u"type"), u"text/plain");
    EXPECT_EQ(fieldsOf(spNotes)->text(u"en-us"), u"A resource");
    EXPECT_EQ(part(u"notes.txt")->type(), u"application/xml");

    SharedPtr<IXRef> spLibrary;
    EXPECT_EQ(references(), "library ");
    ASSERT_TRUE(spAsset->reference(spLibrary, u"library"));
    EXPECT_TRUE(spLibrary->find<IXRefTarget>(u"bolt"));

    spScene = spAsset->find<IScene>(u"scene");
    EXPECT_TRUE(spScene->relation(IScene::eParenting, u"frame", u"fork"));
    EXPECT_EQ(read(*spScene->geometry()->channel(0)), positions);
    EXPECT_EQ(read(*spScene->geometry()->channel(1)), normals);
    EXPECT_EQ(part(u"normals.bin")->length(), 36);
    IRenderingMesh::Tessellation& faces = *spScene->geometry()->tessellation(0);
    ASSERT_EQ(faces.read(0), sizeof triangle);
    EXPECT_TRUE(std::equal(triangle, std::end(triangle), faces.data()));
}

// Lets four threads ask for the same component's asset at once. They must meet in one data store,
// and the component must end up with one part of each kind instead of duplicates from the race.
TEST_F(DesignAsset, AllObjectsOfAComponentShareOneRelatedPart)
{
    std::vector<std::jthread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            EXPECT_EQ(fieldsOf(reopened())->dataStore(), fieldsOf(spAsset)->dataStore());
            EXPECT_EQ(references(), "");
            IDriverFrontEnd::Cleanup();
        });
    }
    // Clearing the vector joins the threads, so none of them still uses the captured fixture when
    // the checks go on.
    threads.clear();
    // A part that belongs to the asset is not given an asset of its own, and a null pointer is
    // answered with null.
    EXPECT_FALSE(IDriverFrontEnd::GetAsset(part(u"core.xml").get()));
    EXPECT_FALSE(IDriverFrontEnd::GetAsset(nullptr));

    // Nothing was committed, so the parts are saved empty.
    reload();
    EXPECT_TRUE(reopened());
    Names related;
    // Other relationships of the component are skipped. Comparing the whole list shows a part that
    // was related twice as well as one that is absent.
    for (const auto& spRelationship : root()->part(u"/K/c")->relationshipList()) {
        if (spRelationship->type() == uri::kzMetadata)
            related.push_back(root()->part(spRelationship->target())->shortName().utf8());
    }
    EXPECT_EQ(related, (Names{"core.xml", "cnx.xml"}));
}

// Tries creations with a taken tag, a taken file name or an empty tag, and compares the part names
// before and after. A part made before the refusal would show up as a difference.
TEST_F(DesignAsset, ARefusedCreationLeavesNothingBehind)
{
    SharedPtr<IAsset> spSubAsset;
    SharedPtr<IResource> spResource;
    // The name cnx.xml belongs to the asset's own part for references, and is refused even before
    // the first reference is made.
    EXPECT_FALSE(addResource(u"early", u"cnx.xml"));
    ASSERT_TRUE(addResource(u"notes", u"notes.txt") && addReference(u"library"));
    // Made through the design layer, this segment takes the name "plain" without being a typed
    // sub-asset. So `createAsset()` finds the name in use, while `asset()` finds nothing to open.
    ASSERT_TRUE(own(component()->createSegment(u"plain")));
    const Names parts = partNames(*root());

    // First a new tag with a used file, then used tags with new files. Resources and references
    // share one set of tags, so "library" is refused for a resource and "notes" for a reference.
    EXPECT_FALSE(addResource(u"other", u"notes.txt"));
    EXPECT_FALSE(addResource(u"notes", u"renamed.txt"));
    EXPECT_FALSE(addResource(u"library", u"other.txt"));
    EXPECT_FALSE(addResource(u"", u"other.txt"));
    EXPECT_FALSE(addReference(u"notes"));
    EXPECT_FALSE(addReference(u""));
    for (const char* zTag : {"plain", "notes", "library", ""}) {
        EXPECT_FALSE(spAsset->createAsset(spSubAsset, zTag, {})) << zTag;
        EXPECT_FALSE(spAsset->asset(spSubAsset, zTag)) << zTag;
    }
    EXPECT_FALSE(spAsset->resource(spResource, u"library"));
    EXPECT_EQ(partNames(*root()), parts);

    // The tag is still recorded, but its part is gone. The lookup must then fail and leave the
    // pointer null.
    component()->destroyResource(u"notes.txt");
    EXPECT_FALSE(spAsset->resource(spResource, u"notes"));
    EXPECT_FALSE(spResource);
}

// Both threads use the same tag but different files, t0.a and t0.b in the first round. A loser
// that made its part before noticing the taken tag would leave a second file behind. The race is
// repeated because one round may not make the calls overlap.
TEST_F(DesignAsset, OfTwoThreadsCreatingUnderOneTagOneGetsItAndTheOtherMakesNothing)
{
    for (int nRound = 0; nRound < 20; ++nRound) {
        const WideString zTag = u"t" + WideString(std::to_string(nRound));
        std::atomic<int> nMade = 0;
        onThreads(2,
                  [&](int nThread) { nMade += addResource(zTag, zTag + (nThread == 0 ? u".a" : u".b")) != nullptr; });

        SharedPtr<IResource> spResource;
        ASSERT_TRUE(spAsset->resource(spResource, zTag));
        const WideString zFile = getString(fieldsOf(spResource), u"file");
        // One creation succeeded, and one of the two files exists. The file name is read just to
        // explain a failure.
        EXPECT_EQ(nMade, 1);
        EXPECT_EQ(bool(part(zTag + u".a")) + bool(part(zTag + u".b")), 1) << "bound to " << zFile;
    }
}

// Compares three resources: a plain one keeps its child outside its content, an interop one keeps
// it inside, and an interop one without children keeps the bytes that the client wrote.
TEST_F(DesignAsset, InteropContentHoldsTheResourcesChildren)
{
    addResource(u"plain", u"plain.xml")->child<ICamera>(u"in the connections");
    addResource(u"interop", u"interop.xml", true)->child<ICamera>(u"in the content");
    addResource(u"imported", u"imported.xml", true);
    writeResource(*part(u"imported.xml"), "written by the client");
    ASSERT_TRUE(spAsset->commit());
    reload();

    EXPECT_EQ(readResource(*part(u"plain.xml")), "");
    EXPECT_EQ(readResource(*part(u"imported.xml")), "written by the client");
    SharedPtr<IResource> spInterop;
    ASSERT_TRUE(reopened()->resource(spInterop, u"interop"));
    // The camera lies in the part's content, so the resource's own container stays empty although
    // `find()` reaches the child.
    EXPECT_TRUE(fieldsOf(spInterop)->isEmpty());
    EXPECT_TRUE(spInterop->find<ICamera>(u"in the content"));
    EXPECT_TRUE(spInterop->remove(ICamera::_kID, u"in the content"));
}

// A linked value is read from the part it names. Reading must not mark that part as modified, or a
// mere look at the value would cause it to be saved again.
TEST_F(DesignAsset, ReadingALinkedValueLeavesItsPartAsStored)
{
    data::IURIResolver* pResolver = spAsset->typeInfo()->driver()->uriResolver();
    const auto spNotes = fieldsOf(spAsset)->createPrimitive(u"notes", eString);
    spNotes->link(u"notes.bin");
    // The count is in characters: the six of "linked" go to notes.bin and not into the primitive.
    ASSERT_TRUE(ValueBinding(*spNotes, pResolver).write(u"linked", 0, 6));
    ASSERT_TRUE(spAsset->commit());
    reload();

    spAsset = reopened();
    EXPECT_EQ(ValueBinding(*findPrimitive(fieldsOf(spAsset), u"notes"), pResolver).text(), u"linked");
    EXPECT_FALSE(root()->part(part(u"notes.bin")->URI())->isModified());
}

// When the content cannot be parsed, children go into the resource's own container instead. They
// can be found, listed and removed there, and the unreadable bytes stay as they are.
TEST_F(DesignAsset, InteropContentThatDoesNotParseLeavesTheChildrenInTheResource)
{
    addResource(u"interop", u"interop.xml", true);
    ASSERT_TRUE(spAsset->commit());
    writeResource(*part(u"interop.xml"), "<store");
    reload();

    SharedPtr<IResource> spInterop;
    ASSERT_TRUE(reopened()->resource(spInterop, u"interop"));
    ASSERT_TRUE(spInterop->child<ICamera>(u"camera"));
    EXPECT_TRUE(spInterop->find<ICamera>(u"camera"));
    SharedPtr<ITypeEnum> spCameras;
    ASSERT_TRUE(spInterop->children(spCameras, ICamera::_kID));
    EXPECT_EQ(namesOf(*spCameras), "camera ");
    // Shows where the camera went: into the container behind the resource, which is empty when the
    // content can hold the children.
    EXPECT_TRUE(fieldsOf(spInterop)->hasChild(u"camera"));
    // The commit reports failure instead of replacing content it could not read, as the next check
    // of the bytes shows.
    EXPECT_FALSE(reopened()->commit());
    EXPECT_EQ(readResource(*part(u"interop.xml")), "<store");
    EXPECT_TRUE(spInterop->remove(ICamera::_kID, u"camera"));
}

// Stores an interop resource whose "file" field names one of the asset's own parts. Treating that
// part as content would let a caller list or remove the asset's references and children through
// the resource.
TEST_F(DesignAsset, InteropContentIsNeverOneOfTheAssetsOwnParts)
{
    addReference(u"library");
    spAsset->child<ICamera>(u"camera");
    for (const char* zOwnPart : {"cnx.xml", "core.xml"}) {
        // Creation refuses such a file name, so the resource is made with another one and the
        // field is overwritten afterwards.
        setString(fieldsOf(addResource(zOwnPart, u"hostile.xml", true)), u"file", zOwnPart);
        ASSERT_TRUE(spAsset->commit());
        reload();

        spAsset = reopened();
        SharedPtr<IResource> spHostile;
        SharedPtr<ITypeEnum> spChildren;
        ASSERT_TRUE(spAsset->resource(spHostile, zOwnPart) && spHostile->children(spChildren, IXRef::_kID));
        EXPECT_EQ(namesOf(*spChildren), "") << zOwnPart;
        EXPECT_FALSE(spHostile->remove(IXRef::_kID, u"library") || spHostile->remove(ICamera::_kID, u"asset"));
        EXPECT_EQ(references(), "library ");
        EXPECT_TRUE(spAsset->find<ICamera>(u"camera"));
        // Frees the file name for the second round, where creating hostile.xml would be refused
        // while the part exists.
        component()->destroyResource(u"hostile.xml");
    }
}

// The resolver makes a resource that is asked for by name, but refuses a foreign data store, a
// missing resource without the create flag, and the asset's own parts.
TEST_F(DesignAsset, TheResolverCreatesResourcesButSparesTheAssetsOwnParts)
{
    data::IURIResolver& resolver = *spAsset->typeInfo()->driver()->uriResolver();
    data::IDataStore* pStore = fieldsOf(spAsset)->dataStore().get();
    SharedPtr<IDataReader> spReader;
    SharedPtr<IDataStream> spStream;

    // This new store belongs to no asset, so there is no component in which the name could be
    // looked up.
    EXPECT_FALSE(resolver.read(spReader, data::IDataStore::make().get(), u"read"));
    EXPECT_FALSE(resolver.readwrite(spStream, pStore, u"edited", false, u"text/plain"));
    EXPECT_FALSE(resolver.readwrite(spStream, pStore, u"core.xml", true, {}));
    EXPECT_FALSE(spReader || spStream);

    // Reading makes a missing resource too. The two ways differ in the type they give it when the
    // caller names none.
    ASSERT_TRUE(resolver.read(spReader, pStore, u"read") && resolver.readwrite(spStream, pStore, u"edited", true, {}));
    EXPECT_EQ(part(u"read")->type(), u"application/binary");
    EXPECT_EQ(part(u"edited")->type(), u"application/octet-stream");

    SharedPtr<IDataWriter> spWriter;
    const auto spResource = addResource(u"notes", u"notes.txt");
    // The name is checked when the resource is opened as well as when it is created, so a changed
    // field does not lead to a writer on cnx.xml.
    setString(fieldsOf(spResource), u"file", u"cnx.xml");
    EXPECT_FALSE(spResource->writer(spWriter) || spResource->stream(spStream));
}

// A component can leave by being destroyed, by being moved, or with its package. After each, a new
// component at the same path must start empty, and objects of the old one must answer false
// instead of reaching the new one.
TEST_F(DesignAsset, ANamesakeStartsCleanAndOrphansFailQuietly)
{
    IDesignComponentService& components = *pBroker->requestComponentService();
    const auto pOtherPackage = client::createDesign(*pBroker);
    const std::function<void()> departures[] = {
        [&] { components.destroyComponent(component().get()); },
        [&] { components.moveComponent(pOtherPackage.get(), component().get()); },
        [&] {
            // The reset comes first so that the old package is gone before the new one is made. A
            // plain assignment would create the new one first.
            pPackage.reset();
            pPackage = client::createDesign(*pBroker);
        }};

    for (const auto& depart : departures) {
        SharedPtr<IAsset> spWheel;
        ASSERT_TRUE(spAsset->createAsset(spWheel, u"wheel", {}));
        const auto spResource = addResource(u"notes", u"notes.txt");
        spAsset->child<ICamera>(u"camera");
        ASSERT_TRUE(spAsset->commit());

        depart();
        // The new asset is made before the old pointer is handed over, so for a moment both exist.
        // That is when a mix-up of the two would show.
        const auto spOrphan = std::exchange(spAsset, IDriverFrontEnd::GetAsset(addComponent().get()));
        EXPECT_TRUE(fieldsOf(spAsset)->isEmpty());

        SharedPtr<IDataWriter> spWriter;
        // What is already in memory can still be found, while the calls after this one need the
        // component and fail.
        EXPECT_TRUE(spOrphan->find<ICamera>(u"camera"));
        EXPECT_FALSE(spOrphan->commit() || spWheel->commit() || spOrphan->asset(spWheel, u"wheel"));
        EXPECT_FALSE(spResource->writer(spWriter));
        // True means that an asset is still kept, here because `spAsset` is held.
        EXPECT_TRUE(IDriverFrontEnd::Cleanup());
    }

    // The second departure moved the component here together with the camera that was committed
    // before.
    const auto pMoved = assetAt<IDesignComponent>(*pOtherPackage, u"/K/c");
    EXPECT_TRUE(IDriverFrontEnd::GetAsset(pMoved.get())->find<ICamera>(u"camera"));
}

// Three threads look the component up by its path, change it and clean up, while this thread
// destroys and recreates it 20 times. The test passes when nothing crashes and the last component
// still commits and loads.
TEST_F(DesignAsset, ThreadsMayUseAnAssetWhileItIsDestroyedAndMadeAgain)
{
    std::atomic<bool> bDone = false;
    std::vector<std::jthread> threads;
    for (int i = 0; i < 3; ++i) {
        threads.emplace_back([&] {
            while (!bDone) {
                // Between the destruction and the new creation there is nothing at this path, so
                // null is expected here. The result of the commit is dropped for a like reason:
                // the component may go at any time.
                const auto pComponent = own(pPackage->URIToAsset(u"/K/c"));
                if (const auto spTyped = pComponent ? IDriverFrontEnd::GetAsset(pComponent.get()) : nullptr) {
                    spTyped->child<ICamera>(u"camera");
                    spTyped->commit();
                }
                IDriverFrontEnd::Cleanup();
            }
        });
    }
    for (int i = 0; i < 20; ++i) {
        pBroker->requestComponentService()->destroyComponent(component().get());
        addComponent();
    }
    // Has to come before the join, as the threads leave their loop only when they see it.
    bDone = true;
    threads.clear();

    ASSERT_TRUE(reopened()->commit());
    reload();
    EXPECT_TRUE(reopened());
}

// Deletes the package in one thread while three others make the calls of `useAll()`. A call that
// overlaps the deletion may succeed or fail, but one begun afterwards must fail.
TEST_F(DesignAsset, TypedObjectsAnswerFalseOnceTheirPackageIsDeleted)
{
    for (int nRound = 0; nRound < 20; ++nRound) {
        addObjects();
        std::atomic<bool> bDeleted = false;
        onThreads(4, [&](int nThread) {
            if (nThread == 0) {
                pPackage.reset();
                // Set after the deletion has returned, so a thread that reads true knows that the
                // package is gone.
                bDeleted = true;
                return;
            }
            for (bool bGone = false; !bGone;) {
                // Read before the call, not after it. If it is true, the whole of `useAll()` ran
                // after the deletion and its success is an error. The loop ends after that one
                // call.
                bGone = bDeleted;
                EXPECT_FALSE(useAll(WideString(std::to_string(nThread))) && bGone);
            }
        });
        // The next round needs a package and an asset again, because `addObjects()` works on
        // `spAsset`.
        pPackage = client::createDesign(*pBroker);
        spAsset = IDriverFrontEnd::GetAsset(addComponent().get());
    }
}

// Narrows the race to the two lookups and demands that they do not throw, even when the component
// vanishes in the middle of one.
TEST_F(DesignAsset, AssetAndResourceAnswerFalseWhileTheComponentIsDestroyed)
{
    for (int nRound = 0; nRound < 20; ++nRound) {
        addObjects();
        std::atomic<bool> bDestroyed = false;
        onThreads(4, [&](int nThread) {
            if (nThread == 0) {
                pBroker->requestComponentService()->destroyComponent(component().get());
                bDestroyed = true;
                return;
            }
            for (bool bGone = false; !bGone;) {
                bGone = bDestroyed;
                SharedPtr<IAsset> spFound;
                SharedPtr<IResource> spFoundNotes;
                // Both lookups run each time because of the single `|`, and the flag stands last
                // so that it cannot skip them.
                EXPECT_NO_THROW(EXPECT_FALSE(
                    (spAsset->asset(spFound, u"wheel") | spAsset->resource(spFoundNotes, u"notes")) && bGone));
            }
        });
        spAsset = IDriverFrontEnd::GetAsset(addComponent().get());
    }
}

// Odd rounds try to move the component and even rounds destroy it, while three threads make the
// typed calls. Their answers are not judged here, just that no exception leaves them.
TEST_F(DesignAsset, EveryTypedCallIsSafeWhileTheComponentIsDestroyedOrMoved)
{
    const auto pOtherPackage = client::createDesign(*pBroker);
    IDesignComponentService& components = *pBroker->requestComponentService();
    for (int nRound = 0; nRound < 20; ++nRound) {
        addObjects();
        std::atomic<bool> bGone = false;
        onThreads(4, [&](int nThread) {
            if (nThread == 0) {
                try {
                    if (nRound % 2 != 0)
                        components.moveComponent(pOtherPackage.get(), component().get());
                } catch (const IOException&) {
                    // A part that another thread writes cannot be copied, and the move is refused.
                }
                // Covers both the even rounds and a refused move. After a move that went through,
                // nothing is left at this path and the step is skipped.
                if (const auto pLeft = own(pPackage->URIToAsset(u"/K/c")))
                    components.destroyComponent(dynamic_cast<IDesignComponent*>(pLeft.get()));
                bGone = true;
                return;
            }
            for (bool bAfter = false; !bAfter;) {
                bAfter = bGone;
                EXPECT_NO_THROW(useAll(WideString(std::to_string(nThread))));
            }
        });
        // Clears the target package, so that the same path is free there for the next move.
        if (const auto pMoved = own(pOtherPackage->URIToAsset(u"/K/c")))
            components.destroyComponent(dynamic_cast<IDesignComponent*>(pMoved.get()));
        spAsset = IDriverFrontEnd::GetAsset(addComponent().get());
    }
}

// Unloading and loading again brings the component back at its path, but objects from before must
// not come back to life with it.
TEST_F(DesignAsset, TypedObjectsAnswerFalseOnceTheirPackageIsUnloaded)
{
    addObjects();
    ASSERT_TRUE(spAsset->commit());
    reload();
    for (int nRound = 0; nRound < 10; ++nRound) {
        // The objects of the last round are dead, so they are taken anew from the loaded package.
        spAsset = reopened();
        ASSERT_TRUE(spAsset->asset(spWheel, u"wheel") && spAsset->resource(spNotes, u"notes") &&
                    spAsset->resource(spInterop, u"interop"));
        std::atomic<bool> bDone = false;
        onThreads(4, [&](int nThread) {
            if (nThread == 0) {
                pPackage->unload();
                pPackage->load();
                bDone = true;
                return;
            }
            for (bool bAfter = false; !bAfter;) {
                bAfter = bDone;
                EXPECT_NO_THROW(useAll(WideString(std::to_string(nThread))));
            }
        });
        // Runs when the package is loaded again. A success here would mean that an old object had
        // attached itself to the new component.
        EXPECT_FALSE(useAll(u"late"));
    }
}

// Asks for an asset in the middle of closing, both when the package is deleted and when it is
// unloaded. An asset handed out then would refer to a package that is about to go.
TEST_F(DesignAsset, NoTypedObjectIsHadWhileItsPackageCloses)
{
    /// Asks for the component's typed asset once the registry has been told that the package closes.
    struct LateUser : infrastructure::DriverAttachment {
        // Keeps references, so the component and the pointer must outlive the closing. That is why
        // the test holds both in local variables.
        LateUser(IDesignComponent& component, SharedPtr<IAsset>& spLate) : component(component), spLate(spLate) {}
        void beforeClose() override { spLate = IDriverFrontEnd::GetAsset(&component); }

        IDesignComponent& component;
        SharedPtr<IAsset>& spLate;
    };

    const std::array<std::function<void()>, 2> closings{[&] { pPackage.reset(); }, [&] { pPackage->unload(); }};
    for (const auto& close : closings) {
        const auto pComponent = component();
        // Shows that the asset can be had before the closing, so a null afterwards is due to the
        // closing.
        ASSERT_TRUE(reopened());
        SharedPtr<IAsset> spLate;
        driverOf(*pPackage).attachment<LateUser>(*pComponent, spLate);
        close();
        EXPECT_FALSE(spLate);
        // In the second case the unloaded package still exists and is replaced here.
        pPackage = client::createDesign(*pBroker);
        spAsset = IDriverFrontEnd::GetAsset(addComponent().get());
    }
}

// A message handler may delete the package while the lookup that reported the message is still
// running. As closing waits for calls that use the package, such a lookup could end up waiting for
// itself.
TEST_F(DesignAsset, AReceiverOfALookupsMessagesMayCloseThePackageOnTheReportingThread)
{
    // The asset's own store, which does not parse.
    ASSERT_TRUE(spAsset->commit());
    // Lets go of the asset before its part is overwritten, so that the lookup after the reload has
    // to read the broken document.
    spAsset.reset();
    writeResource(*part(u"core.xml"), "<unclosed");
    reload();
    {
        // Keeps the component object for the caller while the handler deletes its package during
        // the call.
        const auto pComponent = component();
        const AtReport closing("Cannot read the data store from XML", [&] { pPackage.reset(); });
        withoutHanging([&] { EXPECT_FALSE(IDriverFrontEnd::GetAsset(pComponent.get())); });
        EXPECT_FALSE(pPackage);
    }

    // A resource that a stored document names by a name that none can have, while the asset is lent for the call.
    pPackage = client::createDesign(*pBroker);
    spAsset = IDriverFrontEnd::GetAsset(addComponent().get());
    data::IURIResolver& resolver = *spAsset->typeInfo()->driver()->uriResolver();
    const AtReport closing("Not a valid name", [&] { pPackage.reset(); });
    SharedPtr<IDataReader> spReader;
    // The slash makes the name invalid, which triggers the message. The call must return false,
    // and the package must be gone by then.
    withoutHanging([&] { EXPECT_FALSE(resolver.read(spReader, fieldsOf(spAsset)->dataStore().get(), u"a/b")); });
    EXPECT_FALSE(pPackage);
}

// Holds a use of the asset while another thread deletes the package. The deletion has to wait for
// that use to end, and should sleep meanwhile instead of spinning.
TEST_F(DesignAsset, AClosingPackageWaitsAsleepForTheCallThatUsesIt)
{
    using veltrix::platform::package::driver::DriverRegistry;
    // Serves as a key after the package is gone as well. `spAsset` is still held, so the store
    // behind the address stays alive.
    const data::IDataStore* pStore = fieldsOf(spAsset)->dataStore().get();
    const Hold lend = [&](const std::function<void()>& work) {
        // The use lasts until the end of the lambda and so spans the whole of `work()`.
        const DriverRegistry::AssetUse use = DriverRegistry::instance().designAssetOf(pStore);
        ASSERT_TRUE(use);
        work();
    };
    // With one waiting thread, a busy loop would give a share near 1, while a sleeping one stays
    // below a tenth.
    EXPECT_LT(busyShareOfWaiters(
                  lend, [&](int) { pPackage.reset(); }, 1),
              0.1);
    // Once the package has closed, no new use is given out, although the store itself still
    // exists.
    EXPECT_FALSE(DriverRegistry::instance().designAssetOf(pStore));
}

// Takes readers, streams, an enumeration and a linked value first, then deletes the package and
// tries them one by one.
TEST_F(DesignAsset, HeldReadersAndEnumerationsOutliveThePackage)
{
    addObjects();
    SharedPtr<IDataWriter> spWriter;
    ASSERT_TRUE(spNotes->writer(spWriter) && spWriter->open() && spWriter->writeAll("torque", 6) && spWriter->close());
    const auto spText = fieldsOf(spAsset)->createPrimitive(u"notes", eString);
    spText->link(u"linked.bin");
    ASSERT_TRUE(ValueBinding(*spText, spAsset->typeInfo()->driver()->uriResolver()).write(u"linked", 0, 6));
    addReference(u"library");
    ASSERT_TRUE(spAsset->commit());
    reload();
    spAsset = reopened();
    SharedPtr<IResource> spFound;
    ASSERT_TRUE(spAsset->resource(spFound, u"notes"));
    SharedPtr<IDataReader> spOpened, spUnopened;
    SharedPtr<IDataStream> spStream;
    SharedPtr<IDataReadStream> spReadStream;
    ASSERT_TRUE(spFound->stream(spStream));
    // One reader is opened before the package goes and the other is not, because opening late is a
    // case of its own.
    ASSERT_TRUE(spFound->reader(spOpened) && spOpened->open() && spFound->reader(spUnopened) &&
                spFound->readStream(spReadStream));
    SharedPtr<ITypeEnum> spReferences;
    ASSERT_TRUE(spAsset->references(spReferences));
    // The binding is given the primitive by reference, so this pointer is kept for as long as the
    // binding is used.
    const auto spLinked = findPrimitive(fieldsOf(spAsset), u"notes");
    ValueBinding binding(*spLinked, spAsset->typeInfo()->driver()->uriResolver());

    // A part outlasts its package: what was handed out can still be read, but nothing can be written or newly had.
    pPackage.reset();
    EXPECT_EQ(core::io::readToEnd(*spOpened), "torque");
    ASSERT_TRUE(spUnopened->open() && spReadStream->open());
    EXPECT_EQ(core::io::readToEnd(*spUnopened), "torque");
    EXPECT_EQ(core::io::readToEnd(*spReadStream), "torque");
    // This stream could also write, so it is refused, unlike the read stream above.
    EXPECT_FALSE(spStream->open());
    EXPECT_EQ(namesOf(*spReferences), "library ");
    // The linked text has to be fetched through the resolver, which no longer finds the asset, so
    // it reads as empty instead of "linked".
    EXPECT_EQ(binding.text(), u"");
    EXPECT_FALSE(binding.write(u"x", 0, 1));
    SharedPtr<IDataReader> spLate;
    EXPECT_FALSE(spFound->reader(spLate));
}

// A move writes typed changes first, without a call of `commit()`. If it cannot write them, it is
// refused as a whole, so that no change is lost on the way.
TEST_F(DesignAsset, AMoveTakesUncommittedChangesAlongOrIsRefused)
{
    SharedPtr<IAsset> spWheel;
    ASSERT_TRUE(spAsset->createAsset(spWheel, u"wheel", {}));
    spWheel->child<ILight>(u"lamp");
    addResource(u"interop", u"interop.xml", true)->child<ICamera>(u"camera");

    const auto pOtherPackage = client::createDesign(*pBroker);
    const auto move = [&] {
        pBroker->requestComponentService()->moveComponent(pOtherPackage.get(), component().get());
    };
    {
        // The open reader blocks writing to interop.xml, where the camera has to go. It is
        // released at the end of this block, which lets the second move succeed.
        const auto pReader = own(part(u"interop.xml")->createDataReader());
        ASSERT_TRUE(pReader->open());
        EXPECT_TRUE(throws<IOException>(move, "typed changes could not be written"));
    }
    move();

    SharedPtr<IResource> spInterop;
    // The lamp of the sub-asset and the camera in the interop content must both be found in the
    // other package.
    spAsset = IDriverFrontEnd::GetAsset(assetAt<IDesignComponent>(*pOtherPackage, u"/K/c").get());
    ASSERT_TRUE(spAsset->asset(spWheel, u"wheel") && spAsset->resource(spInterop, u"interop"));
    EXPECT_TRUE(spWheel->find<ILight>(u"lamp"));
    EXPECT_TRUE(spInterop->find<ICamera>(u"camera"));
}

// Without core.xml the asset has nowhere to write the new sub-asset, so neither a commit nor a
// move can go through.
TEST_F(DesignAsset, AMoveIsRefusedWhileChangesCannotBeWritten)
{
    component()->destroyResource(u"core.xml");
    SharedPtr<IAsset> spWheel;
    ASSERT_TRUE(spAsset->createAsset(spWheel, u"wheel", {}));
    EXPECT_FALSE(spAsset->commit());

    const auto pOtherPackage = client::createDesign(*pBroker);
    const auto move = [&] {
        pBroker->requestComponentService()->moveComponent(pOtherPackage.get(), component().get());
    };
    EXPECT_TRUE(throws<IOException>(move, "typed changes could not be written: /K/c"));
    // A refused move changes neither side: the component is still in its package, and the other
    // package has none.
    EXPECT_TRUE(component());
    EXPECT_EQ(own(pOtherPackage->enumerateComponents())->first(), nullptr);

    // Once they are given up, the move goes through.
    spWheel.reset();
    spAsset.reset();
    IDriverFrontEnd::Cleanup();
    move();
    EXPECT_TRUE(assetAt<IDesignComponent>(*pOtherPackage, u"/K/c"));
}

// When a part is destroyed, the data read from it must go too. Otherwise the old reference would
// still be listed, or a commit would write to a part that no longer exists.
TEST_F(DesignAsset, ADestroyedPartTakesItsStoreAlong)
{
    addReference(u"old");
    component()->destroyResource(u"cnx.xml");
    EXPECT_EQ(references(), "");

    component()->destroyResource(u"core.xml");
    // The held asset has lost its part and cannot commit, while asking again gives an asset that
    // can.
    EXPECT_FALSE(spAsset->commit());
    EXPECT_TRUE(reopened()->commit());
}

// An asset can be kept alive by its own pointer or by an enumeration of its references alone.
// Uncommitted changes last until both are gone and cleanup has run.
TEST_F(DesignAsset, CleanupSparesAnAssetWhileAnyOfItsDataIsHeld)
{
    addReference(u"uncommitted");
    EXPECT_TRUE(IDriverFrontEnd::Cleanup());

    SharedPtr<ITypeEnum> spFilter;
    spAsset->references(spFilter);
    // From here on the enumeration alone holds the data.
    spAsset.reset();
    EXPECT_TRUE(IDriverFrontEnd::Cleanup());
    EXPECT_EQ(namesOf(*spFilter), "uncommitted ");
    spAsset = reopened();
    EXPECT_EQ(references(), "uncommitted ");

    spAsset.reset();
    spFilter.reset();
    // False means that no asset is kept any more. The uncommitted reference went with it, as the
    // empty list below shows.
    EXPECT_FALSE(IDriverFrontEnd::Cleanup());
    spAsset = reopened();
    EXPECT_EQ(references(), "");
}

// Makes a commit fail twice, first because of an open reader and then because of a limit on the
// file size. Neither may damage the stored part or lose the camera, which the third commit writes.
TEST_F(DesignAsset, ACommitThatCannotWriteSaysSoAndCanBeRepeated)
{
    ASSERT_TRUE(spAsset->commit());
    const std::string zCommitted = readResource(*part(u"core.xml"));
    spAsset->child<ICamera>(u"camera");
    {
        const auto pReader = own(part(u"core.xml")->createDataReader());
        ASSERT_TRUE(pReader->open());
        EXPECT_FALSE(spAsset->commit());
    }
    {
        // Half the committed size is too small for the new document: with 600 bytes stored,
        // writing would stop at 300.
        const FileSizeLimit fullDisk(zCommitted.size() / 2);
        EXPECT_FALSE(spAsset->commit());
    }
    EXPECT_EQ(readResource(*part(u"core.xml")), zCommitted);

    EXPECT_TRUE(spAsset->commit());
    reload();
    EXPECT_TRUE(reopened()->find<ICamera>(u"camera"));
}

// A document that cannot be read must not be overwritten with an empty one. Lookups, creations and
// commits fail until the part can be parsed again.
TEST_F(DesignAsset, APartThatDoesNotParseKeepsItsBytes)
{
    addReference(u"library");
    ASSERT_TRUE(spAsset->commit());
    const std::string zSound = readResource(*part(u"cnx.xml"));
    // Cuts the document before its last closing tag, so most of it looks right but it is not
    // well-formed.
    const std::string zCut = zSound.substr(0, zSound.rfind("</container>"));
    writeResource(*part(u"cnx.xml"), zCut);
    reload();

    spAsset = reopened();
    EXPECT_EQ(references(), "none");
    EXPECT_FALSE(addReference(u"new"));
    EXPECT_FALSE(spAsset->commit());
    EXPECT_EQ(readResource(*part(u"cnx.xml")), zCut);

    // Repairing the part is enough for the asset already held, with no need to open it again.
    writeResource(*part(u"cnx.xml"), zSound);
    EXPECT_EQ(references(), "library ");
    EXPECT_TRUE(spAsset->commit());

    writeResource(*part(u"core.xml"), "<store");
    reload();
    // Broken references still leave an asset to work with, but without a readable core.xml there
    // is none at all.
    EXPECT_FALSE(reopened());
    EXPECT_EQ(readResource(*part(u"core.xml")), "<store");
}

using ProtectedDesignAsset = SecurityFixture;

// Works on a segment in a protected collection. While it is locked no asset is given and no part
// is made, and once unlocked the typed data is saved in encrypted form.
TEST_F(ProtectedDesignAsset, IsLeftAloneWhileLockedAndSavedEncryptedOnceUnlocked)
{
    const auto open = [&] {
        return IDriverFrontEnd::GetAsset(assetAt<IDesignSegment>(*pPackage, u"/K/c.assets/f/s").get());
    };
    protect();
    reload();
    EXPECT_FALSE(open());
    // The refused attempt must not have left an unencrypted part behind.
    EXPECT_EQ(partsEndingIn("core.xml"), Names{});

    unlock();
    // No pointer holds the asset between these two statements. The camera is still there for the
    // commit, because an asset that is not held stays until cleanup.
    open()->child<ICamera>(u"camera");
    ASSERT_TRUE(open()->commit());
    reload();
    EXPECT_EQ(partsEndingIn("core.xml.pwd").size(), 1u);
    // The reload has locked the package again, so it must be unlocked before the camera can be
    // read.
    unlock();
    EXPECT_TRUE(open()->find<ICamera>(u"camera"));
}

} // namespace
} // namespace zel::test
