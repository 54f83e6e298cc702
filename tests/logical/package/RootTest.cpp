#include "FailingAllocation.h"
#include "logical/datasource/Sources.h"
#include "support/Reports.h"

#include <zel/logical/package/RelationshipContainer.h>
#include <zel/logical/package/Root.h>

#include <algorithm>
#include <map>
#include <new>
#include <utility>
#include <vector>

namespace zel::test {
namespace {

using namespace logical::package;

/// A back end that holds the part /dir/a, counts what it is asked, and can fail once.
class CountingBackEnd final : public bridge::IPackage, public bridge::IBridgeFactory {
public:
    // Calls by name, failed ones included, since _count raises the number before it throws.
    std::map<std::string, int> calls;
    std::string zFailOnce;

    bool setCoreProperty(const char16_t* zName, const char16_t*) override { return WideString(zName) != u"refused"; }
    bool partExists(const WideString& zName) override { return zName == u"/dir/a"; }
    unsigned compressionMode(const WideString&) override { return eMax; }
    // _count returns true whenever it returns, so joining it with && only records the call. The
    // answer is true for the root "/" alone; the part /dir/a has no relationships.
    bool hasRelationships(const WideString& zName) override { return _count("hasRelationships") && zName == u"/"; }
    WideString contentType(const WideString&) override { return u"a/b"; }
    void enumerateParts(PartCallback pCallback, void* pContext) override
    {
        // The name is handed over before the call is counted, so an injected failure strikes when
        // the caller already holds a part. A retry must then list one part, not two.
        pCallback(u"/dir/a", pContext);
        _count("enumerateParts");
    }
    void loadCoreProperties(bool) override {}
    void removePart(const WideString&) override {}
    bool isOpenForWriting() override { return false; }
    bool reOpenForWriting() override { return _count("reOpenForWriting"); }
    bool reOpenForReading() override { return true; }
    SharedPtr<IDataSource> dataSource(const WideString&) override { return {}; }
    WideString corePropertiesName() override { return {}; }
    WideString corePropertiesContentType() override { return {}; }
    SharedPtr<IDataSource> corePropertiesDataSource() override { return {}; }

    // The back end is a plain member of the fixture, so whoever receives this pointer must not
    // delete it.
    IPackage* createPackage(const SharedPtr<Root>&, DataSourceSet*) override { return this; }
    bridge::IFolder* createFolderBridge(const SharedPtr<Folder>&) override { return new bridge::IFolder; }
    bridge::IPart* createPartBridge(const SharedPtr<Part>&) override { return new bridge::IPart; }
    bridge::IRelationship* createRelationshipBridge(Relationship&) override { return new bridge::IRelationship; }
    bridge::IRelationshipContainer* createContainerBridge(const SharedPtr<RelationshipContainer>& spContainer) override
    {
        return new Loader(*this, *spContainer);
    }

private:
    struct Loader final : bridge::IRelationshipContainer {
        // Keeps plain references, so the back end and the container must both outlive the loader.
        Loader(CountingBackEnd& backEnd, RelationshipContainer& container) : backEnd(backEnd), container(container) {}

        void load() override
        {
            // Added before the count for the same reason as in enumerateParts: a failing load has
            // already filled the container, and the retry must still end with one relationship.
            container.addStored(makeShared<Relationship>(WideString(u"/dir/a"), u"urn:test", eInternal));
            backEnd._count("load");
        }

        CountingBackEnd& backEnd;
        RelationshipContainer& container;
    };

    bool _count(const std::string& zCall)
    {
        ++calls[zCall];
        // The exchange clears the name while handing it to the exception as its text, so the next
        // call of that kind succeeds.
        if (zCall == zFailOnce)
            throw std::runtime_error(std::exchange(zFailOnce, {}));
        return true;
    }
};

class RootTest : public testing::Test {
protected:
    // Declared before spRoot, which holds its address: members are destroyed in reverse order, so
    // the back end is still there while the root goes.
    CountingBackEnd backEnd;
    const SharedPtr<Root> spRoot =
        makeShared<Root>(&backEnd, std::make_unique<ReadThroughSet>(), std::make_unique<MemBufDataSourceSet>());
};

TEST_F(RootTest, ANewPackageNeverAsksForStoredNames)
{
    EXPECT_FALSE(spRoot->isOpenForWriting());
    spRoot->open();
    spRoot->folder(u"/x/y", true);
    // The back end would name /dir/a if asked, so an empty list shows that the root did not ask
    // it.
    EXPECT_TRUE(spRoot->partList(true).empty());
    EXPECT_EQ(backEnd.calls["enumerateParts"], 0);
    EXPECT_TRUE(throws<IllegalStateException>([&] { spRoot->open(); }));
}

TEST_F(RootTest, TheBackEndIsAskedLateAndOnce)
{
    spRoot->openStored();
    const SharedPtr<Part> spPart = spRoot->part(u"/dir/a");
    EXPECT_TRUE(spPart->bridge() && !spPart->isModified());
    EXPECT_TRUE(backEnd.calls.empty());

    // The second pass must be answered from what the first one learned. Its three questions add
    // nothing to the counts compared below: one enumeration, one load and two hasRelationships
    // calls, which fits one for the part and one for the root.
    for (int nPass = 0; nPass < 2; ++nPass) {
        EXPECT_EQ(spPart->relationships(), nullptr);
        EXPECT_EQ(spRoot->relationshipList().size(), 1u);
        EXPECT_EQ(spRoot->partList(true).size(), 1u);
    }
    EXPECT_EQ(spPart->compressionMode(), eMax);
    EXPECT_EQ(backEnd.calls, (std::map<std::string, int>{{"enumerateParts", 1}, {"hasRelationships", 2}, {"load", 1}}));
    EXPECT_TRUE(spPart->addRelationship(spPart, u"urn:test")->bridge());
}

TEST_F(RootTest, AFailedLoadLeavesNothingAndIsTriedAgain)
{
    spRoot->openStored();
    backEnd.zFailOnce = "load";
    EXPECT_THROW(spRoot->relationshipList(), std::runtime_error);
    // Exactly one: zero would mean the failure was remembered as an empty answer, two that the
    // half-done load was kept.
    EXPECT_EQ(spRoot->relationshipList().size(), 1u);

    backEnd.zFailOnce = "enumerateParts";
    EXPECT_THROW(spRoot->partList(true), std::runtime_error);
    EXPECT_EQ(spRoot->partList(true).size(), 1u);
}

TEST_F(RootTest, ReopeningForWritingEndsCachingUnlessASourceIsInUse)
{
    spRoot->openStored();
    const SharedPtr<Part> spPart = spRoot->part(u"/dir/a");
    EXPECT_FALSE(spPart->prepareForReadWrite()) << "the working set is not file-backed";
    {
        // The reader lives until the end of this block. While it does, reopening is refused before
        // the back end is even asked, hence the count of zero.
        const auto spReader = spPart->dataSource()->reader();
        EXPECT_FALSE(spRoot->reOpenForWriting());
        EXPECT_EQ(backEnd.calls["reOpenForWriting"], 0);
    }
    EXPECT_TRUE(spRoot->reOpenForWriting());
    EXPECT_TRUE(spPart->dataSource()->isWritable());
    // Reopening a root that is already open for writing succeeds as well.
    EXPECT_TRUE(spRoot->reOpenForWriting());
}

TEST_F(RootTest, PropertiesHoldWhatTheBackEndAccepts)
{
    spRoot->open();
    EXPECT_EQ(spRoot->properties(false), nullptr);
    RootProperties& properties = *spRoot->properties(true);
    // The back end refuses this name, so the value must be neither kept nor counted as a change.
    properties.set(u"refused", u"x");
    EXPECT_FALSE(properties.isChanged());

    properties.set(u"title", u"Pump");
    EXPECT_TRUE(properties.isChanged());
    EXPECT_EQ(spRoot->properties(false)->get(u"title"), u"Pump");
    // Setting an empty value removes the entry. The map is then wholly empty, which also shows
    // that the refused property left nothing behind.
    properties.set(u"title", u"");
    EXPECT_TRUE(properties.values().empty());
}

// Each allocation of making a part, then of removing it, fails in turn, over enough parts for the tables to grow
// several times: a part is listed exactly while it can be found.
TEST_F(RootTest, APartWhoseMakingOrRemovalRunsOutOfMemoryLeavesThePartsWhole)
{
    spRoot->open();
    const SharedPtr<Folder> spFolder = spRoot->folder(u"/f", true);
    std::vector<WideString> names;
    // Answers whether an allocation failed.
    const auto make = [&](const WideString& zName, long nBefore) {
        // Built before the countdown is armed, so that its own allocation is not among those made
        // to fail.
        const WideString zType = u"a/b";
        bool bMade = false;
        tnAllocationsBeforeFailure = nBefore;
        try {
            bMade = spFolder->createPart(zName, zType) != nullptr;
        } catch (const std::bad_alloc&) {
        } catch (const MemoryException&) {
        }
        // A negative count means that an allocation failed; zero or more means that the call ended
        // before the countdown did. Writing -1 disarms it, which must come before push_back, or
        // the test's own allocations could fail.
        const bool bFailed = std::exchange(tnAllocationsBeforeFailure, -1) < 0;
        if (bMade)
            names.push_back(u"/f/" + zName);
        return bFailed;
    };
    for (int nPart = 0; nPart < 40; ++nPart) {
        long nBefore = 0;
        // Each attempt uses its own name, such as 3.0, then 3.1, so a part that was made in spite
        // of a failed allocation cannot clash with the next attempt. The loop ends with the first
        // attempt in which nothing failed.
        while (make(WideString(std::to_string(nPart) + '.' + std::to_string(nBefore)), nBefore))
            ++nBefore;
    }

    for (const WideString& zName : names) {
        ASSERT_TRUE(spRoot->part(zName)) << zName;
        // A failed removal may leave the part or take it away; both are accepted as long as list
        // and lookup agree. If it is already gone, the next round calls removePart for a missing
        // name, which must do no harm.
        for (long nBefore = 0;; ++nBefore) {
            tnAllocationsBeforeFailure = nBefore;
            try {
                spRoot->removePart(zName);
            } catch (const std::bad_alloc&) {
            }
            const bool bFailed = std::exchange(tnAllocationsBeforeFailure, -1) < 0;
            const std::vector<SharedPtr<Part>> parts = spRoot->partList(true);
            const bool bListed =
                std::ranges::any_of(parts, [&](const auto& spPart) { return spPart->name() == zName; });
            EXPECT_EQ(bListed, spRoot->part(zName) != nullptr) << zName << " after " << nBefore;
            if (!bFailed)
                break;
        }
        EXPECT_FALSE(spRoot->part(zName)) << zName;
    }
    EXPECT_TRUE(spRoot->partList(true).empty());
    // Making each part again shows that no leftover entry blocks its name. substr(3) drops the
    // folder prefix "/f/", so "/f/3.0" becomes "3.0".
    for (const WideString& zName : names)
        EXPECT_TRUE(spFolder->createPart(WideString(zName.view().substr(3)), u"a/b")) << zName;
}

} // namespace
} // namespace zel::test
