/*
 * Checks that a stored package loads its nodes on demand, and that demands made at the same time
 * still end in one complete network. SetUp stores a design, reloads it and clears the reports, so
 * a test sees only what its own lookups cause. The first test probes the driver's network between
 * lookups, while the later ones let threads or pool tasks race and then compare counts. Since a
 * walk itself loads nodes, the order of lookups and probes matters.
 */
#include "support/DesignFixture.h"
#include "support/Threads.h"

#include <veltrix/core/thread/Task.h>
#include <zel/design/infrastructure/Resource.h>

namespace zel::test {
namespace {

using namespace infrastructure;

constexpr std::size_t knResources = 60;
// Six threads give each of the three kinds of lookup chosen by nThread % 3 two threads: 0 and 3, 1
// and 4, 2 and 5.
constexpr int knThreads = 6;
constexpr const char16_t* kzUses = u"urn:test:uses";

/// A stored component c with resources in itself, in its folder f/g and in its segment s, to which both c and the
/// package are related; more segments in f/g; and a component "other".
class LazyLoadingTest : public DesignFixture {
protected:
    void SetUp() override
    {
        const auto pComponent = addComponent();
        const auto pFolder = own(own(pComponent->createFolder(u"f"))->createFolder(u"g"));
        const auto pSegment = own(pComponent->createSegment(u"s"));
        for (std::size_t i = 0; i < knResources; ++i) {
            addResource(*pComponent, std::to_string(i));
            addResource(*pFolder, std::to_string(i));
            const auto pResource = addResource(*pSegment, std::to_string(i));
            // The GUIDs kept are those of the segment's resources, so guids[0] belongs to
            // /K/c.assets/s.assets/0 and not to the resources named 0 in c or f/g.
            guids.push_back(pResource->guid());
            pComponent->addRelationship(pResource.get(), kzUses);
            pPackage->addRelationship(pResource.get(), kzUses);
        }
        for (int i = 0; i < 8; ++i)
            addResource(*own(pFolder->createSegment("t" + std::to_string(i))), u"r");
        addResource(*addComponent(u"other"), u"r");
        reload();
        reports.clear();
    }

    bool inNetwork(const WideString& zURI) { return driverOf(*pPackage).findNode(ElementKey::asset(zURI)) != nullptr; }

    // Fetches its own component and folders on each call, so that several threads can run it at
    // once. A lost node makes a count fall below 60, and a doubled one can push it above.
    void expectWholeContents()
    {
        const auto pComponent = component();
        const auto pOuter = own(pComponent->findFolder(u"f"));
        EXPECT_EQ(namesOf(pComponent->enumerateResources()).size(), knResources);
        EXPECT_EQ(namesOf(pOuter->enumerateFolders()), Names{"g"});
        EXPECT_EQ(namesOf(own(pOuter->findFolder(u"g"))->enumerateResources()).size(), knResources);
        EXPECT_EQ(namesOf(own(pOuter->findFolder(u"g"))->enumerateSegments()).size(), 8u);
        EXPECT_EQ(namesOf(own(pComponent->findSegment(u"s"))->enumerateResources()).size(), knResources);
        EXPECT_EQ(namesOf(pComponent->enumerateRelatedResources()).size(), knResources);
        EXPECT_EQ(namesOf(pPackage->enumerateRelatedResources()).size(), knResources);
    }

    std::vector<ZELUUID> guids;
    Reports reports;
};

TEST_F(LazyLoadingTest, ATouchCostsOnlyWhatIsTouched)
{
    const auto pComponent = component();
    pComponent->guid();
    pComponent->compression();
    EXPECT_FALSE(inNetwork(u"/K/c.assets/0"));

    // This resource lies in segment s, so finding it brings in s but leaves out resource 0 of the
    // component itself.
    EXPECT_TRUE(own(pPackage->findResourceByGUID(guids[0])));
    EXPECT_TRUE(inNetwork(u"/K/c.assets/s"));
    EXPECT_FALSE(inNetwork(u"/K/c.assets/0"));

    EXPECT_EQ(own(pComponent->findResource(u"1"))->URI(), u"/K/c.assets/1");
    EXPECT_FALSE(inNetwork(u"/K/c.assets/0"));
    // There is an s, but it is a segment, so the search for a resource gives null just as for an
    // absent name.
    EXPECT_FALSE(own(pComponent->findResource(u"s")));
    EXPECT_FALSE(own(pComponent->findResource(u"none")));

    // Enumerating the component's resources reaches down through its folders to f/g, but neither
    // enters segment s nor touches the component "other".
    EXPECT_TRUE(own(pComponent->enumerateResources()));
    EXPECT_TRUE(inNetwork(u"/K/c.assets/f/g/0"));
    EXPECT_FALSE(inNetwork(u"/K/c.assets/s.assets/1"));
    EXPECT_FALSE(inNetwork(u"/K/other.assets/r"));
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(LazyLoadingTest, ThreadsThatComeAtOnceEachSeeTheWhole)
{
    // A load() stands between the two groups of threads and another ends the round, so neither
    // group relies on what the one before it had loaded.
    for (int nRound = 0; nRound < 3; ++nRound, load()) {
        onThreads(knThreads,
                  [&](int) { EXPECT_EQ(namesOf(pPackage->enumerateRelatedResources()).size(), knResources); });
        load();
        onThreads(knThreads, [&](int) { expectWholeContents(); });
    }
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(LazyLoadingTest, PoolTasksThatAllWaitForOneLoadDoNotStarveIt)
{
    // If waiting tasks held all the pool's threads while the load needed one, this call would not
    // return, so failure shows as a hang.
    core::thread::parallelFor(32, [&](std::size_t) { expectWholeContents(); });
}

TEST_F(LazyLoadingTest, LookupsThatRaceALoadMakeNoSecondNode)
{
    onThreads(knThreads, [&](int nThread) {
        for (std::size_t i = 0; i < knResources; ++i) {
            if (nThread % 3 == 0)
                EXPECT_TRUE(own(pPackage->findResourceByGUID(guids[i])));
            else if (nThread % 3 == 1)
                EXPECT_TRUE(own(pPackage->URIToAsset("/K/c.assets/f/g/" + std::to_string(i))));
            else
                EXPECT_TRUE(own(component()->findResource(std::to_string(i))));
        }
    });
    expectWholeContents();
}

TEST_F(LazyLoadingTest, LookupsThatRaceCreatingAndDestroyingLeaveNoStrayNode)
{
    std::atomic<bool> bDone = false;
    onThreads(knThreads, [&](int nThread) {
        // Threads 1 to 5 look up until thread 0 has finished its 100 rounds; either loop is
        // skipped by the threads it is not meant for. A lookup may or may not hit the resource, so
        // its result is just released.
        while (nThread > 0 && !bDone)
            own(pPackage->URIToAsset(u"/K/other.assets/fleeting")).reset();
        for (int i = 0; nThread == 0 && i < 100; ++i) {
            addResource(*component(u"other"), u"fleeting");
            component(u"other")->destroyResource(u"fleeting");
        }
        bDone = true;
    });
    EXPECT_EQ(namesOf(component(u"other")->enumerateResources()), Names{"r"});
}

TEST_F(LazyLoadingTest, ThreadsThatAskForANewGuidGetTheSameOne)
{
    // Each thread writes to its own slot, so the answers need no lock.
    std::vector<ZELUUID> answers(knThreads);
    onThreads(knThreads, [&](int nThread) { answers[nThread] = assetAt(*pPackage, u"/K/other.assets/r")->guid(); });
    EXPECT_EQ(answers, std::vector(knThreads, answers[0]));
}

TEST_F(LazyLoadingTest, ANodeThatALoadingServiceFiledJoinsItsFolderWhenItsSegmentComes)
{
    PackageDriver& driver = driverOf(*pPackage);
    const WideString zURI = u"/K/c.assets/s.assets/0";
    const auto spNode = driver.network().buildNode(makeShared<ResourceNode>(root()->part(zURI)));
    spNode->insert();
    driver.tagObject(zURI, spNode);

    // The walk loads the segment around the node already filed. A second node for the same URI
    // could make 61 resources in s instead of 60.
    expectWholeContents();
    EXPECT_TRUE(parentNode(*spNode));
}

} // namespace
} // namespace zel::test
