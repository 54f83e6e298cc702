#include "support/PropertyFixture.h"

#include <zel/design/RelationshipType.h>
#include <zel/design/services/ClientServices.h>
#include <zel/design/services/DesignPackageServiceBroker.h>
#include <zel/design/services/IDesignSecurityService.h>
#include <zel/design/services/LogicalPackageService.h>
#include <zel/logical/datasource/DataSourceSet.h>
#include <zel/logical/datasource/DecompressionWriter.h>
#include <zel/logical/datasource/PartStreams.h>
#include <zel/logical/package/Root.h>

#include <array>
#include <span>

namespace zel::test {
namespace {

using infrastructure::DriverAttachment;
using infrastructure::PackageDriver;
using package::CacheSettings;

/// Counts its living instances.
struct CountedLocator : package::Locator {
    // In the initializer nAlive is the parameter, so this raises the caller's counter and then
    // binds the member to that same int. The counter must outlive the locator, whose destructor
    // lowers it.
    explicit CountedLocator(int& nAlive) : nAlive(++nAlive) {}
    ~CountedLocator() override { --nAlive; }
    int& nAlive;
};

/// Loads and unloads by throwing the driver away.
struct DriverlessService : IDesignPackageLoadingService {
    void loadPackage(IDesignPackage* pPackage, void*) override
    {
        // Leaves the package without a driver, which is how the tests reach the checks on
        // _spDriver. Unloading takes the same path.
        dynamic_cast<DesignPackage*>(pPackage)->driver(nullptr);
    }
    IDesignPackage* loadPackage(const package::Locator*, const package::Semantics*) override { return nullptr; }
    void unloadPackage(IDesignPackage* pPackage, void* pContext) override { loadPackage(pPackage, pContext); }
};

/// Writes down what it is told.
struct Diary : DriverAttachment {
    // Holds references only. The destructor still writes to entries, so the list must outlive the
    // driver that the diary is attached to.
    Diary(Names& entries, IDesignPackage& package) : entries(entries), package(package) {}
    ~Diary() override { entries.push_back("gone"); }

    void beforeMove(IDesignAsset& source) override { entries.push_back("moving " + source.URI().utf8()); }
    void afterMove(IDesignAsset&, IDesignAsset& copy) override { entries.push_back("moved to " + copy.URI().utf8()); }
    void beforeDestroy(IDesignAsset& asset) override { entries.push_back("destroying " + asset.URI().utf8()); }
    void beforeClose() override
    {
        // Listing the components here shows that the contents can still be reached while the
        // driver closes; at(0) would throw if the list were empty.
        entries.push_back("closing with " + namesOf(package.enumerateComponents()).at(0));
        // Thrown on purpose: closing must go on after an attachment fails, and the message must
        // end up in the reports.
        throw std::runtime_error("the diary is full");
    }

    Names& entries;
    IDesignPackage& package;
};

class DesignPackageTest : public DesignFixture {
protected:
    // Needs a living pPackage, so it must not be called after a test has reset it.
    DesignPackage& package() { return dynamic_cast<DesignPackage&>(*pPackage); }

    Reports reports;
};

TEST_F(DesignPackageTest, LoadAndUnloadCheckTheBindingAndTheDriver)
{
    EXPECT_EQ(&package().requireDriver(), package().driver());
    EXPECT_EQ(&package().network(), &package().driver()->network());
    pBroker->registerLoadingService(new DriverlessService, true);
    pPackage->load();
    // Without a binding, load reports the failure instead of throwing and does not get as far as
    // the service, so the driver is still there afterwards.
    EXPECT_TRUE(
        reports.has(Reports::eError, "Precondition violated: _spBindingToken != 0, function __func__ returning void"));
    EXPECT_NE(package().driver(), nullptr);

    // The missing token is reported, yet the service still runs and drops the driver. That is why
    // the second unload complains about _spDriver instead.
    pPackage->unload();
    EXPECT_TRUE(reports.has(Reports::eError, "Invariant violated: _spBindingToken != 0"));
    pPackage->unload();
    EXPECT_TRUE(reports.has(Reports::eError, "Precondition violated: _spDriver != 0"));

    package().binding(new package::BindToken(nullptr));
    // With a token set, load does reach the service, which leaves no driver behind. The check
    // after the call then throws, and so does each operation below that needs a driver.
    EXPECT_TRUE(throws<PostconditionException>([&] { pPackage->load(); }, "_spDriver != 0"));
    EXPECT_TRUE(throws<PreconditionException>([&] { pPackage->update(); }, "_spDriver != 0"));
    EXPECT_TRUE(
        throws<PreconditionException>([&] { std::ignore = pPackage->createComponent(u"c", u"K"); }, "_spDriver != 0"));
    EXPECT_TRUE(throws<PreconditionException>([&] { package().network(); }, "_spDriver != 0"));
    EXPECT_TRUE(throws<PreconditionException>([&] { package().requireDriver(); }, "_spDriver != 0"));
    try {
        std::ignore = pPackage->findComponentByGUID(ZELUUID());
        FAIL();
    } catch (const PreconditionException& failure) {
        EXPECT_EQ(WideString(failure.function()), u"zel::DesignPackage::findComponentByGUID");
        EXPECT_EQ(failure.line(), 512u);
    }
}

TEST_F(DesignPackageTest, FixedFailuresKeepTheirFunctionPathAndLine)
{
    // One call that must throw, with the function, path and line that its exception has to carry.
    // These are compared literally, so a change to any of them in the library has to be matched
    // here.
    struct Case {
        std::function<void()> fail;
        std::string_view zFunction;
        std::string_view zPath;
        unsigned nLine;
    };
    constexpr std::string_view kzPackage = "src/design/package/infrastructure/DesignPackage";
    constexpr std::string_view kzDriver = "src/design/package/infrastructure/PackageDriver";
    constexpr std::string_view kzType = "src/design/utility/RelationshipType";
    constexpr std::string_view kzSecurity = "src/design/package/services/infrastructure/DesignSecurityService";
    // The backslashes are part of the expected text, since paths are compared character by
    // character.
    constexpr std::string_view kzCompression = "src\\logical\\datasource\\CompressUtils";
    IDesignPackage& p = *pPackage;
    const auto pComponent = addComponent();
    const auto pResource = addResource(*pComponent, u"r");
    // Kept open until the end of the test, because the save() case below counts on a resource that
    // is still being written.
    const auto pWriter = own(addResource(*pComponent, u"busy")->createDataWriter());
    ASSERT_TRUE(pWriter->open());
    logical::datasource::MemBufDataSourceSet memory;

    // Building the table runs nothing; the lambdas run in expectAll, in this order and on the same
    // package, so what one case adds is there for the next.
    const Case withDriver[] = {
        {[&] { RelationshipType(u""); }, "zel::RelationshipType::RelationshipType", kzType, 391},
        {[&] { RelationshipType(u"", u"1.0", u"design", u""); }, "zel::RelationshipType::RelationshipType", kzType,
         383},
        {[&] { root()->addSignatureRequest(nullptr); }, "zel::logical::package::Root::addSignatureRequest",
         "src/logical/Package/Root", 1941},
        {[&] {
             addPart(*root(), u"/package/services/digital-signature/origin.psdsor");
             root()->findDSOriginPart(true);
         },
         "zel::logical::package::Root::findDSOriginPart", "src/logical/Package/Root", 2183},
        {[&] { root()->self()->createFolder(u"K"); }, "zel::logical::package::Folder::_createFolder",
         "src/logical/Package/Folder", 782},
        {[&] { p.addRelationship(pResource.get(), uri::kzResource); },
         "zel::infrastructure::PackageDriver::addRelationship", kzDriver, 981},
        {[&] { p.removeRelationship(pResource.get(), uri::kzResource); },
         "zel::infrastructure::PackageDriver::removeRelationship", kzDriver, 1049},
        {[&] { p.packageThumbnail(pResource.get()); }, "zel::infrastructure::PackageDriver::packageThumbnail", kzDriver,
         623},
        {[&] { save(); }, "zel::DesignAssetService::prepare",
         "src/design/package/services/infrastructure/DesignAssetService", 1496},
        {[&] { logical::datasource::DecompressionWriter(memory.createDataSource()).write("\x07garbage", 8); },
         "zel::logical::datasource::DecompressionWriter::write", kzCompression, 153},
        {[&] { std::ignore = pBroker->requestSecurityService()->createPackagePolicy(nullptr); },
         "zel::DesignSecurityService::createPackagePolicy", kzSecurity, 467},
        {[&] { std::ignore = pBroker->requestSecurityService()->createComponentPolicy(nullptr); },
         "zel::DesignSecurityService::createComponentPolicy", kzSecurity, 488}};
    // Null arguments are enough here because the driver is checked first. The same addRelationship
    // call that fails inside PackageDriver above must now fail in DesignPackage itself.
    const Case withoutDriver[] = {
        {[&] { p.save(nullptr); }, "zel::DesignPackage::save", kzPackage, 361},
        {[&] { p.update(); }, "zel::DesignPackage::update", kzPackage, 389},
        {[&] { std::ignore = p.enumerateComponents(); }, "zel::DesignPackage::enumerateComponents", kzPackage, 454},
        {[&] { std::ignore = p.findComponentByName(u"c", u"K"); }, "zel::DesignPackage::findComponentByName", kzPackage,
         469},
        {[&] { std::ignore = p.findComponentsByClass(u"K"); }, "zel::DesignPackage::findComponentsByClass", kzPackage,
         484},
        {[&] { std::ignore = p.findComponentsByName(u"c"); }, "zel::DesignPackage::findComponentsByName", kzPackage,
         498},
        {[&] { std::ignore = p.findComponentByGUID(ZELUUID()); }, "zel::DesignPackage::findComponentByGUID", kzPackage,
         512},
        {[&] { std::ignore = p.findSegmentByGUID(ZELUUID()); }, "zel::DesignPackage::findSegmentByGUID", kzPackage,
         526},
        {[&] { std::ignore = p.findResourceByGUID(ZELUUID()); }, "zel::DesignPackage::findResourceByGUID", kzPackage,
         540},
        {[&] { std::ignore = p.getPackageProperties(); }, "zel::DesignPackage::getPackageProperties", kzPackage, 553},
        {[&] { std::ignore = p.createThumbnail(u"image/png"); }, "zel::DesignPackage::createThumbnail", kzPackage, 569},
        {[&] { p.packageThumbnail(nullptr); }, "zel::DesignPackage::packageThumbnail", kzPackage, 583},
        {[&] { std::ignore = p.packageThumbnail(); }, "zel::DesignPackage::packageThumbnail", kzPackage, 592},
        {[&] { p.addRelationship(nullptr, u"urn:uses"); }, "zel::DesignPackage::addRelationship", kzPackage, 622},
        {[&] { p.removeRelationship(nullptr, u"urn:uses"); }, "zel::DesignPackage::removeRelationship", kzPackage, 635},
        {[&] { std::ignore = p.enumerateRelatedResources(); }, "zel::DesignPackage::enumerateRelatedResources",
         kzPackage, 646},
        {[&] { std::ignore = p.findRelatedResourceByType(u"urn:uses"); },
         "zel::DesignPackage::findRelatedResourceByType", kzPackage, 660},
        {[&] { std::ignore = p.enumerateRelatedSegments(); }, "zel::DesignPackage::enumerateRelatedSegments", kzPackage,
         674},
        {[&] { std::ignore = p.findRelatedSegmentByType(u"urn:uses"); }, "zel::DesignPackage::findRelatedSegmentByType",
         kzPackage, 688},
        {[&] { std::ignore = p.findRelatedComponentByType(u"urn:uses"); },
         "zel::DesignPackage::findRelatedComponentByType", kzPackage, 702},
        {[&] { std::ignore = p.URIToAsset(u"/K/c"); }, "zel::DesignPackage::URIToAsset", kzPackage, 716},
        {[&] { std::ignore = p.enumerateSignatures(); }, "zel::DesignPackage::enumerateSignatures", kzPackage, 729},
        {[&] { p.load(); }, "zel::DesignPackage::load", kzPackage, 343}};

    // ADD_FAILURE lets the loop go on to the next case, where FAIL would leave the lambda. An
    // exception of another kind than Exception is not caught here and ends the test.
    const auto expectAll = [](std::span<const Case> cases) {
        for (const Case& test : cases) {
            SCOPED_TRACE(test.zFunction);
            try {
                test.fail();
                ADD_FAILURE() << "nothing was thrown";
            } catch (const Exception& failure) {
                EXPECT_EQ(failure.function(), test.zFunction);
                EXPECT_EQ(failure.path(), test.zPath);
                EXPECT_EQ(failure.line(), test.nLine);
            }
        }
    };
    // Must run before the driver is dropped below, since these cases need one to reach the deeper
    // checks.
    expectAll(withDriver);

    // The token lets load get past its binding check, and this service then leaves it without a
    // driver, which the load() case expects.
    pBroker->registerLoadingService(new DriverlessService, true);
    package().binding(new package::BindToken(nullptr));
    package().driver(nullptr);
    expectAll(withoutDriver);
}

TEST_F(DesignPackageTest, AMissingServiceIsNamed)
{
    // Created first, because no component can be made once the component service is gone.
    const auto pComponent = addComponent();
    pBroker->registerStorageService(nullptr, false);
    pBroker->registerComponentService(nullptr, false);
    pBroker->registerMetadataService(nullptr, false);

    // All three services are absent at once, so each operation has to name the one that it needs
    // itself.
    EXPECT_TRUE(throws<IllegalStateException>([&] { save(); }, "storage"));
    EXPECT_TRUE(throws<IllegalStateException>([&] { addComponent(u"d"); }, "component"));
    EXPECT_TRUE(throws<IllegalStateException>([&] { std::ignore = pComponent->findProperty(u"p"); }, "metadata"));
}

TEST_F(DesignPackageTest, ATokenAndItsCopiesDeleteEachLocatorOnce)
{
    int nAlive = 0;
    {
        package::BindToken token(new CountedLocator(nAlive));
        // Handing a token its own locator must not delete it. The count goes 1, stays 1 here, and
        // is 1 again after the next line has replaced the first locator with a second.
        token.locator(token.locator());
        token.locator(new CountedLocator(nAlive));
        EXPECT_EQ(nAlive, 1);
        package().binding(new package::BindToken(token));
    }
    // The local token is gone, but its copy in the package still holds the locator. If each copy
    // deleted it, the count would already be 0 here and would end below zero.
    EXPECT_EQ(nAlive, 1);
    pPackage.reset();
    EXPECT_EQ(nAlive, 0);
}

TEST_F(DesignPackageTest, MinusOneRestoresTheMemoryThreshold)
{
    // The setter returns the value that it replaces: setting 0 gives back 8192, setting -1 gives
    // back that 0, and the threshold then reads 8192 again.
    EXPECT_EQ(pPackage->resourceMemoryThreshold(0), 8192);
    EXPECT_EQ(pPackage->resourceMemoryThreshold(-1), 0);
    EXPECT_EQ(package().resourceMemoryThreshold(), 8192);
}

TEST_F(DesignPackageTest, AKeyIsClaimedByOneOperationAtATimeThroughTheDriver)
{
    using namespace infrastructure;
    PackageDriver& driver = driverOf(*pPackage);
    // The same name and class as the component that addComponent() makes by default, so claiming
    // this key gets in the way of that call.
    const auto key = ElementKey::component(u"c", u"K").hash();

    EXPECT_FALSE(driver._leaveState(key));
    EXPECT_TRUE(driver._enterState(key, eCreating));
    // Refused, but it still counts: each _enterState, successful or not, has to be paired with a
    // _leaveState. That is why two of them succeed below before the key can be claimed for
    // destruction.
    EXPECT_FALSE(driver._enterState(key, eDestroying));
    // Only a destruction counts, whatever state is asked.
    EXPECT_FALSE(driver._isInState(key, eCreating));
    EXPECT_FALSE(driver._isInState(key));
    // The failed creation must also give up its own attempt on the key; otherwise the claim for
    // eDestroying further down would be refused.
    EXPECT_TRUE(throws<ThreadException>([&] { addComponent(); }));
    // Claims are held per key, so a component with another name is not affected.
    EXPECT_TRUE(addComponent(u"other"));

    EXPECT_TRUE(driver._leaveState(key));
    EXPECT_TRUE(driver._leaveState(key));
    EXPECT_TRUE(driver._enterState(key, eDestroying));
    EXPECT_TRUE(driver._isInState(key));
    EXPECT_TRUE(driver._isInState(key, eCreating));
    EXPECT_TRUE(driver._leaveState(key));
    EXPECT_FALSE(driver._isInState(key));
    EXPECT_TRUE(addComponent());
}

TEST_F(DesignPackageTest, ADriverWithoutLogicalRootHasAGuidThatItsRootGetsLater)
{
    auto* pDriver = new PackageDriver(package(), *pBroker);
    package().driver(pDriver);
    // Asked before any logical root exists, so the driver has to make a GUID and remember it; the
    // second call must return the same one.
    const ZELUUID guid = pDriver->guid();
    EXPECT_NE(guid, ZELUUID::nil());
    EXPECT_EQ(pDriver->guid(), guid);

    // Creating the root must take over the GUID already handed out, and write it as text to
    // /package.guid, instead of making a new one.
    const SharedPtr<Root> spRoot = pBroker->requestLogicalPackageService().root(*pDriver);
    EXPECT_EQ(pDriver->guid(), guid);
    logical::datasource::PartReader reader(spRoot->part(u"/package.guid"));
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(core::io::readToEnd(reader), guid.uuid());
}

TEST_F(DesignPackageTest, TheBindingAndTheSemanticsGoBeforeTheDriver)
{
    /// Notes whether the package still had them when it closed the driver.
    struct Witness : DriverAttachment {
        Witness(bool& bHad, DesignPackage& package) : bHad(bHad), package(package) {}
        // Runs while the package is being destroyed. Either pointer still being set means that the
        // driver was closed too early.
        void beforeClose() override { bHad = package.binding() != nullptr || package.semantics() != nullptr; }

        bool& bHad;
        DesignPackage& package;
    };

    package().binding(new package::BindToken(nullptr));
    ASSERT_NE(package().semantics(), nullptr);
    // Starts as true so that the test also fails if beforeClose is never called.
    bool bHad = true;
    driverOf(*pPackage).attachment<Witness>(bHad, package());
    pPackage.reset();
    EXPECT_FALSE(bHad);
}

TEST_F(DesignPackageTest, TheBindingValuesKeepWhatTheyAreGiven)
{
    /// Remembers the locators that it was shown.
    struct Collector : package::Inspector {
        void inspect(package::Locator* pLocator) override { seen.push_back(pLocator); }
        std::vector<package::Locator*> seen;
    };

    int nAlive = 0;
    // Lives on the stack, so it must not be given to a BindToken, which deletes its locator.
    CountedLocator locator(nAlive);
    Collector collector;
    locator.inspect(&collector);
    EXPECT_EQ(collector.seen, std::vector<package::Locator*>{&locator});

    const package::Semantics semantics(5, package::Semantics::teLockBehaviors{3});
    const CacheSettings& caching = semantics.caching();
    EXPECT_EQ(semantics.capabilities(), 5u);
    EXPECT_EQ(semantics.locking(), 3u);
    // No cache settings were passed, so these are the defaults, in the order of the calls above.
    EXPECT_EQ(
        (std::array{caching.primaryCacheWidth(), caching.primaryCacheBlocks(), caching.secondaryReadStreamCacheLength(),
                    caching.secondaryWriteStreamCacheLength(), caching.physicalPageSize()}),
        (std::array{65536u, 1u, 16384u, 65536u, 65536u}));

    // Only the page size is changed. It must come through as 1 without rounding, while the block
    // count keeps its default of 1.
    CacheSettings small;
    small.physicalPageSize(1);
    const package::Semantics copy = package::Semantics(7, {}, small);
    EXPECT_EQ(copy.capabilities(), 7u);
    EXPECT_EQ(copy.caching().physicalPageSize(), 1u);
    EXPECT_EQ(copy.caching().primaryCacheBlocks(), 1u);

    package::BindToken token(nullptr, 9);
    token.semantics(4);
    EXPECT_EQ(token.semantics(), 4u);
    EXPECT_EQ(token.locator(), nullptr);
}

TEST_F(DesignPackageTest, AnAttachmentHearsOfMovesAndEndsWithItsDriver)
{
    const auto pComponent = addComponent();
    const auto pFolder = own(pComponent->createFolder(u"f"));
    addResource(*pFolder, u"r");
    save();

    Names entries;
    // Attached after the save, so the diary hears only of the move and the unloading.
    driverOf(*pPackage).attachment<Diary>(entries, *pPackage);
    pFolder->move(own(pComponent->createFolder(u"to")).get());
    pPackage->unload();

    // Only the resource is announced, not the folder that holds it. The move shows as a copy: r
    // appears under to/f, and then the source is destroyed. The hook runs before the destructor,
    // so "gone" comes last although the hook threw.
    EXPECT_EQ(entries, (Names{"moving /K/c.assets/f/r", "moved to /K/c.assets/to/f/r", "destroying /K/c.assets/f/r",
                              "closing with c", "gone"}));
    EXPECT_TRUE(reports.has(Reports::eError, "the diary is full"));
    // Unloading has put another driver in place, and attachments do not carry over to it.
    EXPECT_FALSE(driverOf(*pPackage).findAttachment<Diary>());
}

TEST_F(DesignPackageTest, AnUnloadedPackageTakesNoNewContents)
{
    addComponent(u"stored");
    save();
    pPackage->unload();
    EXPECT_TRUE(throws<IllegalStateException>([&] { addComponent(); }, "The package is not loaded."));
    // The delete matters only if a thumbnail is returned after all; it keeps a failing test from
    // leaking it.
    EXPECT_TRUE(throws<IllegalStateException>([&] { delete pPackage->createThumbnail(u"image/png"); }));

    pPackage->load();
    EXPECT_EQ(namesOf(pPackage->enumerateComponents()), Names{"stored"});
    EXPECT_TRUE(addComponent());
}

TEST_F(DesignPackageTest, TheBrokerMayGoRightAfterAPackageWhoseDriversWereReplaced)
{
    for (int nRound = 0; nRound < 5; ++nRound) {
        const auto pComponent = addComponent(std::to_string(nRound));
        // Asking for each GUID makes the package store one for every resource, which gives each
        // driver plenty to save and tear down.
        for (int i = 0; i < 50; ++i)
            addResource(*pComponent, std::to_string(i), "bytes")->guid();
        save();
        // pComponent is still held while the driver is replaced and is released only at the end of
        // the round, after its own driver has gone.
        pPackage->unload();
        pPackage->load();
        load();
    }
    EXPECT_EQ(namesOf(pPackage->enumerateComponents()).size(), 5u);
}

/// The ways in which the contents of a package can go from under the objects that a client holds.
enum teEnd { eUnload, eReload, eDeleteAll };

class HeldObjectsTest : public DesignPackageTest, public testing::WithParamInterface<teEnd> {};

TEST_P(HeldObjectsTest, StaySafeToCallAndToDelete)
{
    // Stored and reloaded first, so that the objects held below include some that came from the
    // saved package as well as the new, unsaved folder and its writer.
    addResource(*own(addComponent()->createSegment(u"s")), u"r", "stored");
    reload();
    const auto pComponent = component();
    const auto pResource = assetAt(*pPackage, u"/K/c.assets/s.assets/r");
    const auto pSegments = own(pComponent->enumerateSegments());
    const auto pFolder = own(pComponent->createFolder(u"f"));
    // The resource object is a temporary that dies at the end of this statement, so the writer
    // must not depend on it.
    const auto pWriter = own(own(pFolder->createResource(u"new", u"text/plain"))->createDataWriter());
    const auto pReader = own(pResource->createDataReader());
    ASSERT_TRUE(pWriter->open() && pReader->open());

    if (GetParam() == eUnload) {
        pPackage->unload();
    } else if (GetParam() == eReload) {
        pPackage->load();
    } else {
        // The package goes before the broker that serves it. The held objects then outlive both.
        pPackage.reset();
        pBroker.reset();
    }

    // Covers creating, listing, destroying and reading through each kind of held object. For the
    // enumerator it does not matter whether current() or the segment that it returns is the one to
    // throw.
    const std::function<void()> operations[] = {
        [&] { std::ignore = pComponent->createResource(u"late", u"text/plain"); },
        [&] { std::ignore = pComponent->enumerateProperties(); },
        [&] { pFolder->destroyResource(u"new"); },
        [&] { pResource->guid(); },
        [&] { std::ignore = pResource->createDataWriter(); },
        [&] { pResource->compression(2); },
        [&] { std::ignore = pResource->enumerateRelatedSegments(); },
        [&] { std::ignore = own(pSegments->current())->findResource(u"r"); }};
    for (const auto& operation : operations)
        EXPECT_TRUE(throws<IllegalStateException>(operation, "its package was closed"));
    // What needs no package goes on working: the URI is still known, the open reader delivers its
    // bytes, and the open writer accepts more, though nothing here says that they are saved.
    EXPECT_EQ(pResource->URI(), u"/K/c.assets/s.assets/r");
    EXPECT_EQ(core::io::readToEnd(*pReader), "stored");
    EXPECT_TRUE(pWriter->writeAll("x", 1));
}

// Without this the parameterised test would have no values to run with. The empty first argument
// leaves the suite name without a prefix.
INSTANTIATE_TEST_SUITE_P(, HeldObjectsTest, testing::Values(eUnload, eReload, eDeleteAll));

/// Asks every resource below a folder for all it has, as a viewer would, and changes nothing. A metadata or GUID
/// part has no GUID, and no metadata, of its own.
void look(IDesignFolder& folder)
{
    // Asking is not free of effects: guid() stores a GUID part for a resource that has none yet. A
    // nil GUID marks a metadata or GUID part, and that case must refuse to list properties instead
    // of creating metadata.
    for (const auto& pResource : eachOwned(folder.enumerateResources())) {
        own(pResource->thumbnail()).reset();
        if (pResource->guid() != ZELUUID::nil())
            namesOf(pResource->enumerateProperties());
        else
            EXPECT_TRUE(
                throws<IllegalStateException>([&] { std::ignore = pResource->enumerateProperties(); }, "no metadata"));
    }
    // Folders and segments are separate lists, so both have to be followed to reach every resource
    // below.
    for (const auto& pFolder : eachOwned(folder.enumerateFolders()))
        look(*pFolder);
    for (const auto& pSegment : eachOwned(folder.enumerateSegments()))
        look(*pSegment);
}

TEST_F(DesignPackageTest, WalksThatOnlyReadGrowThePackageOnce)
{
    const auto pComponent = addComponent();
    const auto pResource = addResource(*own(pComponent->createSegment(u"s")), u"r", "bytes");
    set(*own(pResource->createPrimitive(u"mass", IDesignProperty::eDouble)), 1.5);
    set(*own(pComponent->createPrimitive(u"mass", IDesignProperty::eDouble)), 2.5);
    reload();

    // This first walk may add GUID parts. The names taken after it are the baseline for the later
    // walks.
    look(*component());
    reload();
    const Names grown = partNames(*root());
    // Metadata parts must not get GUID parts of their own, or every walk would find new parts to
    // add to.
    EXPECT_EQ(std::ranges::count_if(grown, [](const std::string& zName) { return zName.ends_with(".xml.guid"); }), 0);
    for (int i = 0; i < 3; ++i) {
        look(*component());
        reload();
        EXPECT_EQ(partNames(*root()), grown);
    }

    // Metadata is itself reachable as an asset, but it has no metadata above it and must refuse a
    // thumbnail.
    const auto pMetadata = own(data::IDataFrontEnd::map(component().get(), data::IDataFrontEnd::eUserXML));
    EXPECT_FALSE(data::IDataFrontEnd::toplevel(pMetadata.get(), data::IDataFrontEnd::eUserXML));
    EXPECT_TRUE(throws<IllegalStateException>(
        [&] { pMetadata->thumbnail(own(pPackage->createThumbnail(u"image/png")).get()); }, "no thumbnail"));
}

} // namespace
} // namespace zel::test
