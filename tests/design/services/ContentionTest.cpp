// Operations that meet at one element. Either may be refused, but what one of them was told it had done stays done.

#include "design/services/ServicesFixture.h"

#include <zel/design/metadata/IDesignPropertyTable.h>
#include <zel/design/reference/IDesignReference.h>

#include <random>

namespace zel::test {
namespace {

using Edit = std::function<void()>;

/// Lets another thread in at the last moment before an asset goes.
struct LastMoment final : infrastructure::DriverAttachment {
    void beforeDestroy(IDesignAsset&) override
    {
        // The exchange empties the slot first, so the intruder runs once, at the first asset to
        // go. The temporary jthread joins in its destructor at the end of the statement, so the
        // destroy waits until the other thread has finished. An exception must not leave the
        // intruder, as that would end the program.
        if (const Edit once = std::exchange(intruder, {}))
            std::jthread{once};
    }

    Edit intruder;
};

/// Whether the edit went through.
bool attempt(const Edit& edit)
{
    // Only the library's refusals count as false; other exceptions pass through to the caller.
    try {
        edit();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

bool tryToWrite(IDataWriter& writer, const std::string& zBytes)
{
    // Stops at the first step that fails. The result is true only if the close succeeds as well,
    // and only then do the tests count the bytes as stored.
    return writer.open() && writer.writeAll(zBytes.data(), zBytes.size()) && writer.close();
}

template <class Visit>
void forEachResource(IDesignFolder& folder, const Visit& visit)
{
    for (const auto& pResource : eachOwned(folder.enumerateResourcesByType(u"text/plain")))
        visit(*pResource);
    for (const auto& pFolder : eachOwned(folder.enumerateFolders()))
        forEachResource(*pFolder, visit);
    for (const auto& pSegment : eachOwned(folder.enumerateSegments()))
        forEachResource(*pSegment, visit);
}

/// Picks among a few names, so that threads keep meeting.
class Picker {
public:
    Picker(IDesignComponent& component, unsigned nSeed) : _component(component), _random(nSeed) {}

    // Gives 0 to nCount - 1, so nCount must not be 0. With below(2), name('f') is either f0 or f1.
    unsigned below(unsigned nCount) { return _random() % nCount; }
    WideString name(char cKind) { return cKind + std::to_string(below(2)); }

    /// A folder or segment at any depth; null when the component has none just now.
    std::unique_ptr<IDesignFolder> folder()
    {
        // Null if the drawn name is missing, for example f1 where only f0 exists.
        std::unique_ptr<IDesignFolder> pFound = _child(_component);
        // A draw of 1 goes one level deeper if the child drawn there exists; otherwise the last
        // folder found is kept.
        while (auto pDeeper = pFound && below(2) ? _child(*pFound) : nullptr)
            pFound = std::move(pDeeper);
        return pFound;
    }

private:
    std::unique_ptr<IDesignFolder> _child(IDesignFolder& parent)
    {
        return own(below(2) ? parent.findFolder(name('f')) : parent.findSegment(name('s')));
    }

    IDesignComponent& _component;
    std::mt19937 _random;
};

class ContentionTest : public ServicesFixture {
protected:
    static constexpr int knThreads = 4;

    /// Each thread makes its steps with a folder to work on and another, either of which may be the component.
    void contend(int nSteps, const std::function<void(Picker&, IDesignFolder& one, IDesignFolder& other)>& step)
    {
        onThreads(knThreads, [&](int nThread) {
            // Threads share the package but not the component object or the picker, whose state
            // has no lock.
            const auto pComponent = component();
            // The thread's number is the seed, and a seed fixes the sequence of draws, so runs
            // differ in how the threads interleave.
            Picker pick(*pComponent, nThread);
            for (int nStep = 0; nStep < nSteps; ++nStep) {
                // The picks are inside as well, since a lookup may be refused like an edit. A
                // refused step is dropped and the loop goes on.
                attempt([&] {
                    const auto pOne = pick.folder(), pOther = pick.folder();
                    // The component stands in for a missed pick, so both references are valid;
                    // they may name the same folder.
                    step(pick, pOne ? *pOne : *pComponent, pOther ? *pOther : *pComponent);
                });
            }
        });
    }

    void atLastMoment(Edit intruder) { driverOf(*pPackage).attachment<LastMoment>()->intruder = std::move(intruder); }

    /// Each resource with its bytes and its links.
    Names contents()
    {
        Names lines;
        forEachResource(*component(), [&](IDesignResource& resource) {
            lines.push_back(resource.URI().utf8() + " holds " + readResource(resource));
            for (const std::string& zTarget : urisOf(resource.enumerateRelatedResources()))
                lines.push_back(resource.URI().utf8() + " uses " + zTarget);
        });
        for (const std::string& zTarget : urisOf(pPackage->enumerateRelatedResources()))
            lines.push_back("/ uses " + zTarget);
        std::ranges::sort(lines);
        return lines;
    }
};

TEST_F(ContentionTest, AnEditThatAMoveWouldLoseIsRefused)
{
    const auto pComponent = addComponent();
    const auto pFolder = own(pComponent->createFolder(u"f"));
    const auto pMoving = addResource(*pFolder, u"r", "old");
    const auto pStaying = addResource(*pComponent, u"staying");
    const auto pWriter = own(pMoving->createDataWriter());

    // This runs within the move, when an old asset is about to go. An edit let through now would
    // land on the old asset and vanish with it, so each one has to be refused.
    atLastMoment([&] {
        const Edit edits[] = {[&] { addResource(*pFolder, u"late"); },
                              [&] { pMoving->addRelationship(pStaying.get(), kzUses); },
                              [&] { pStaying->addRelationship(pMoving.get(), kzUses); },
                              [&] { pPackage->addRelationship(pMoving.get(), kzUses); },
                              [&] { pMoving->thumbnail(pStaying.get()); },
                              [&] { pStaying->thumbnail(pMoving.get()); },
                              [&] { pMoving->compression(2); }};
        for (const Edit& edit : edits)
            EXPECT_TRUE(throws<ThreadException>(edit)) << "edit " << &edit - edits;
        EXPECT_FALSE(tryToWrite(*pWriter, "new"));
    });
    pFolder->move(own(pComponent->createFolder(u"to")).get());

    EXPECT_FALSE(tryToWrite(*pWriter, "new"));
    // No line with "uses" may appear, and r keeps its old bytes at the new place. The resource
    // named staying has no bytes, hence the space at the end of its line.
    EXPECT_EQ(contents(), (Names{"/K/c.assets/staying holds ", "/K/c.assets/to/f/r holds old"}));
}

TEST_F(ContentionTest, ADestroyLeavesNoCompanionThatCameLate)
{
    const auto pComponent = addComponent();
    const auto pResource = addResource(*pComponent, u"r");

    atLastMoment([&] {
        // Both calls would add a part that belongs to the resource. After the destroy only the
        // component's own part, /K/c, may be left.
        EXPECT_TRUE(throws<ThreadException>([&] { pResource->guid(); }));
        EXPECT_TRUE(throws<ThreadException>([&] { own(pResource->createTable(u"late")).reset(); }));
    });
    pComponent->destroyResource(u"r");
    EXPECT_EQ(partNames(*root()), Names{"/K/c"});
}

TEST_F(ContentionTest, FoldersMovedIntoEachOtherKeepEveryResourceOnce)
{
    const auto pComponent = addComponent();
    for (const std::string zNumber : {"0", "1"}) {
        own(pComponent->createFolder("f" + zNumber)).reset();
        own(pComponent->createSegment("s" + zNumber)).reset();
    }

    Mutex mutex;
    Names written;
    // Counts over all threads, so each new resource gets a name of its own, with the same text as
    // its bytes.
    std::atomic<int> nNext = 0;
    contend(60, [&](Picker& pick, IDesignFolder& one, IDesignFolder& other) {
        // Two draws in three are moves, unless the pick is the component itself, in which case a
        // resource is made.
        if (pick.below(3) > 0 && !dynamic_cast<IDesignComponent*>(&one))
            return one.move(&other);

        const std::string zName = std::to_string(nNext++);
        if (tryToWrite(*own(own(one.createResource(zName, u"text/plain", 0))->createDataWriter()), zName)) {
            const Mutex::ScopedLock lock(mutex);
            written.push_back(zName);
        }
    });
    reload();

    Names found;
    forEachResource(*component(), [&](IDesignResource& resource) { found.push_back(readResource(resource)); });
    // A resource whose write was refused may stay behind empty, and that is no loss.
    std::erase(found, "");
    std::ranges::sort(found);
    std::ranges::sort(written);
    // Equal sorted lists rule out both losses and doubles: a 7 found twice would not match a 7
    // written once.
    EXPECT_EQ(found, written);
}

TEST_F(ContentionTest, AnyEditsOfTheSameNamesLeaveAPackageThatSavesAsItStands)
{
    addResource(*own(addComponent()->createSegment(u"s0")), u"r0");
    reload();

    contend(500, [&](Picker& pick, IDesignFolder& one, IDesignFolder& other) {
        // Either may be null. A missing pResource is handled by the choice below, while a missing
        // pTarget is passed on to the calls as it is.
        const auto pResource = own(one.findResource(pick.name('r'))), pTarget = own(other.findResource(pick.name('r')));
        const Edit folderEdits[] = {[&] { own(one.createFolder(pick.name('f'))).reset(); },
                                    [&] { own(one.createSegment(pick.name('s'))).reset(); },
                                    [&] { own(one.createResource(pick.name('r'), u"text/plain", 0)).reset(); },
                                    [&] { one.destroyFolder(pick.name('f')); },
                                    [&] { segments().destroySegment(own(one.findSegment(pick.name('s'))).get()); },
                                    [&] { resources().moveFolder(&one, own(other.findFolder(pick.name('f'))).get()); },
                                    [&] { forEachResource(one, [](IDesignResource& each) { each.length(); }); }};
        const Edit resourceEdits[] = {[&] { resources().destroyResource(pResource.get()); },
                                      [&] { resources().moveResource(&other, pResource.get()); },
                                      [&] { pResource->addRelationship(pTarget.get(), kzUses); },
                                      [&] { pResource->removeRelationship(pTarget.get(), kzUses); },
                                      [&] { pPackage->addRelationship(pResource.get(), kzUses); },
                                      [&] { pPackage->removeRelationship(pResource.get(), kzUses); },
                                      [&] { pResource->thumbnail(pTarget.get()); },
                                      [&] { own(pPackage->findResourceByGUID(pResource->guid())).reset(); },
                                      [&] { own(pResource->createTable(u"t")).reset(); },
                                      [&] { own(pResource->createReference(u"x")).reset(); },
                                      [&] { tryToWrite(*own(pResource->createDataWriter()), "bytes"); },
                                      [&] { urisOf(pResource->enumerateRelatedResources()); }};
        // Resource edits need a resource, and then take two steps in three; with none, the step is
        // a folder edit. The array sizes set the range of the draw, so a new entry joins it by
        // itself.
        if (pResource && pick.below(3) > 0)
            resourceEdits[pick.below(std::size(resourceEdits))]();
        else
            folderEdits[pick.below(std::size(folderEdits))]();
    });

    // What stands after the last edit must be what a reload brings back, links included.
    const Names before = contents();
    reload();
    EXPECT_EQ(contents(), before);

    // A part that belongs to no asset would stand in a namesake's way for good.
    const Names parts = partNames(*root());
    for (const std::string& zPart : parts) {
        // The search for the dot starts at the last slash, which skips the one in c.assets:
        // /K/c.assets/s0/r0.x gives /K/c.assets/s0/r0. A name with no dot there gives npos, and
        // substr() then keeps it whole, as with /K/c.
        const std::size_t nDot = zPart.find('.', zPart.rfind('/'));
        EXPECT_TRUE(zPart == "/package.guid" || own(pPackage->URIToAsset(zPart.substr(0, nDot)))) << zPart;
    }
}

} // namespace
} // namespace zel::test
