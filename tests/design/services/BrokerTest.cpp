/*
 * Checks the service broker and the services registered with it: who deletes a service, how roots
 * and parts are made, how the shared helpers find and load the owner of a node, and what a missing
 * service, a bad argument or an object of another library leads to. The tests work on the
 * fixture's package and broker, except where one builds an empty broker of its own. Small counting
 * services stand in for the library's, so that lifetimes, loads and roots can be checked by
 * number. The tests of bad arguments and foreign objects compare an outline of the package before
 * and after, which shows that a refused call changed nothing.
 */
#include "design/package/infrastructure/AbstractBoundary.h"
#include "design/services/ServicesFixture.h"

#include <veltrix/package/driver/IDriverFrontEnd.h>
#include <zel/client/ZipDesignServices.h>
#include <zel/design/IDesignSegment.h>
#include <zel/design/infrastructure/Asset.h>
#include <zel/design/metadata/IDataFrontEnd.h>
#include <zel/design/services/DesignAssetService.h>
#include <zel/design/services/DesignComponentService.h>
#include <zel/design/services/IDesignMetadataService.h>
#include <zel/design/services/IDesignReferenceService.h>
#include <zel/design/services/IDesignSecurityService.h>
#include <zel/design/services/LogicalPackageService.h>
#include <zel/design/services/ServiceBase.h>
#include <zel/design/services/ServiceHelper.h>
#include <zel/design/services/ServiceLookup.h>
#include <zel/logical/datasource/DataSourceSet.h>
#include <zel/logical/datasource/IDataSource.h>
#include <zel/logical/package/Folder.h>

namespace zel::test {
namespace {

using Broker = ServicesFixture;

/// Counts the objects of its class that are alive.
struct CountedService : IDesignCachingService, ServiceBase {
    // The increment yields the counter itself, so nAlive is bound to the caller's variable and not
    // to a copy. The service starts with no broker; registering it is expected to set one.
    explicit CountedService(int& nCount) : ServiceBase(nullptr), nAlive(++nCount) {}
    ~CountedService() override { --nAlive; }

    // The counter has to outlive the service, whose destructor writes to it.
    int& nAlive;
};

struct CountedBinding : IDesignPackageBindingService, ServiceBase {
    explicit CountedBinding(int& nCount) : ServiceBase(nullptr), nAlive(++nCount) {}
    ~CountedBinding() override { --nAlive; }

    int& nAlive;
};

/// A client's own component service, which counts the loads that it is asked for.
struct CountingComponentService : DesignComponentService {
    CountingComponentService() : DesignComponentService(nullptr) {}
    void loadComponent(IDesignComponent* pIComponent) override
    {
        // Counted before the work is passed on, so a load that throws counts as well.
        ++nLoads;
        DesignComponentService::loadComponent(pIComponent);
    }

    int nLoads = 0;
};

TEST_F(Broker, DeletesOnlyTheServicesItOwns)
{
    int nAlive = 0;
    // Lives on the stack and counts as 1 until the test ends, so the broker must never delete it.
    CountedService borrowed(nAlive);
    {
        DesignPackageServiceBroker broker;
        broker.registerCachingService(new CountedService(nAlive), true);
        // Registering the service that is already held must not delete it: the count stays at 2,
        // for borrowed and this one.
        broker.registerCachingService(broker.requestCachingService(), true);
        EXPECT_EQ(nAlive, 2);

        // Replacing an owned service deletes it, which brings the count from 2 to 1. The false
        // leaves borrowed in the hands of the test.
        broker.registerCachingService(&borrowed, false);
        EXPECT_EQ(nAlive, 1);
        EXPECT_EQ(borrowed.broker(), &broker);

        // A null takes the service away. The borrowed one is only let go, so the caching service
        // and the binding registered next bring the count from 1 to 3.
        broker.registerCachingService(nullptr, true);
        EXPECT_EQ(broker.requestCachingService(), nullptr);
        broker.registerCachingService(new CountedService(nAlive), true);

        auto* pBinding = new CountedBinding(nAlive);
        broker.registerBindingService(pBinding, true);
        EXPECT_EQ(broker.requestBindingService(), pBinding);
        EXPECT_EQ(pBinding->broker(), &broker);
        EXPECT_EQ(nAlive, 3);
    }
    EXPECT_EQ(nAlive, 1);
}

TEST_F(Broker, MakesTheLogicalRootOfADriverOnce)
{
    /// Counts the roots that it makes.
    struct CountingService : client::ZipLogicalPackageService {
        SharedPtr<Root> createRoot() const override
        {
            ++nMade;
            return ZipLogicalPackageService::createRoot();
        }
        mutable int nMade = 0;
    };

    CountingService service;
    infrastructure::PackageDriver driver(dynamic_cast<DesignPackage&>(*pPackage), *pBroker);
    const SharedPtr<Root> spRoot = service.root(driver);
    EXPECT_TRUE(spRoot);
    // The first call makes the root and leaves it in the driver; the second finds it there, so
    // nMade stays at 1.
    EXPECT_EQ(service.root(driver), spRoot);
    EXPECT_EQ(driver.logicalRoot(), spRoot);
    EXPECT_EQ(service.nMade, 1);
}

TEST_F(Broker, TheLogicalPackageServiceMakesPartsOverMemoryOrFiles)
{
    LogicalPackageService& service = pBroker->requestLogicalPackageService();
    const SharedPtr<logical::package::Folder> spFolder = root()->self()->createFolder(u"f");
    const SharedPtr<Part> spMemory = service.createMemoryPart(u"m", u"text/plain", spFolder);
    const SharedPtr<Part> spFile = service.createTempFilePart(u"t", u"text/plain", spFolder, 100000);
    ASSERT_TRUE(spMemory && spFile);
    EXPECT_FALSE(spMemory->dataSource()->dataSourceSet()->isFileBacked());
    EXPECT_TRUE(spFile->dataSource()->dataSourceSet()->isFileBacked());
    writePart(spFile, "bytes");
    EXPECT_EQ(readPart(root()->part(u"/f/t")), "bytes");

    // The names are crossed: t is held by the file part and m by the memory part. A taken name
    // gives a null pointer, whichever kind of part is asked for.
    EXPECT_FALSE(service.createMemoryPart(u"t", u"text/plain", spFolder));
    EXPECT_FALSE(service.createTempFilePart(u"m", u"text/plain", spFolder));
}

TEST_F(Broker, SharedStepsFindTheOwnerOfANodeAndLoadIt)
{
    const auto pComponent = addComponent();
    const auto pInner = own(own(pComponent->createFolder(u"a"))->createFolder(u"b"));
    addResource(*pInner, u"r");
    addResource(*own(pComponent->createSegment(u"s")), u"t");
    reload();

    using infrastructure::AbstractBoundary;
    DesignPackage& package = dynamic_cast<DesignPackage&>(*pPackage);
    const auto pLoaded = component();
    const auto& component = dynamic_cast<AbstractBoundary&>(*pLoaded);
    EXPECT_FALSE(component.asset()->isLoaded());
    // A null boundary is accepted and passed over.
    ServiceHelper::EnsureLoaded(*pBroker, nullptr);
    // The const_cast is allowed because the object behind pLoaded is not const; only this
    // reference to it is.
    ServiceHelper::EnsureLoaded(*pBroker, const_cast<AbstractBoundary*>(&component));
    EXPECT_TRUE(component.asset()->isLoaded());

    const auto pResource = resourceAt(u"/K/c.assets/a/b/r");
    const auto& resource = dynamic_cast<AbstractBoundary&>(*pResource);
    // The search climbs from r past the folders b and a to the component c. The data behind the
    // handles is compared, not the handles themselves.
    EXPECT_EQ(ServiceHelper::FindOwningAssetHandle(resource.handle(), package, *pBroker)->data(),
              component.handle()->data());
    // CreateBoundary() gives the nearest holder, the folder b, where the owner found above was c.
    const auto pHolder = own(ServiceHelper::CreateBoundary(resource.handle(), package, *pBroker));
    EXPECT_EQ(pHolder->name(), u"b");

    const auto pSegment = segmentAt(u"/K/c.assets/s");
    const auto& segment = dynamic_cast<AbstractBoundary&>(*pSegment);
    // Loading the component has not loaded the segment inside it. A segment is an asset with its
    // own load state, and in the search below it is its own owner.
    EXPECT_FALSE(segment.asset()->isLoaded());
    ServiceHelper::EnsureLoaded(*pBroker, const_cast<AbstractBoundary*>(&segment));
    EXPECT_TRUE(segment.asset()->isLoaded());
    EXPECT_EQ(ServiceHelper::FindOwningAssetHandle(segment.handle(), package, *pBroker)->data(),
              segment.handle()->data());
    EXPECT_TRUE(IDesignSegment::Cast(
        dynamic_cast<IDesignAsset*>(own(ServiceHelper::CreateBoundary(segment.handle(), package, *pBroker)).get())));
}

TEST_F(Broker, TheRegisteredComponentServiceLoadsWhatAComponentHolds)
{
    addResource(*own(addComponent()->createFolder(u"a")), u"r");
    reload();

    CountingComponentService service;
    pBroker->registerComponentService(&service, false);
    // Finding the folder triggers the load, and listing its resources must not start a second one.
    EXPECT_EQ(namesOf(own(component()->findFolder(u"a"))->enumerateResources()), Names{"r"});
    EXPECT_EQ(service.nLoads, 1);

    // The package is loaded afresh, since a component that is already loaded would not need the
    // service again.
    load();
    // This also takes the local service out of the broker before it goes out of scope.
    pBroker->registerComponentService(nullptr, false);
    const auto pLoaded = assetAt<IDesignComponent>(*pPackage, u"/K/c");
    EXPECT_TRUE(
        throws<IllegalStateException>([&] { std::ignore = pLoaded->findFolder(u"a"); }, "No component service"));
}

TEST_F(Broker, NamesTheServiceThatIsMissing)
{
    // Nothing is registered here, so both calls end in an exception that names the service. The
    // type differs: asking the broker for the security service gives NotImplementedException,
    // while building a design gives IllegalStateException.
    DesignPackageServiceBroker empty;
    EXPECT_TRUE(throws<NotImplementedException>([&] { empty.requestSecurityService(); },
                                                "No security service has been registered to this broker"));
    EXPECT_TRUE(throws<IllegalStateException>([&] { std::ignore = client::createDesign(empty); },
                                              "No logical package service"));

    const auto pComponent = addComponent();
    // The component is made first, while its services are still in place, so only the lookup can
    // fail.
    pBroker->registerResourceService(nullptr, false);
    EXPECT_TRUE(
        throws<IllegalStateException>([&] { std::ignore = pComponent->findResource(u"r"); }, "No resource service"));
}

TEST_F(Broker, ServicesReportBadArgumentsAndDoNothing)
{
    const auto pComponent = addComponent();
    const auto pResource = addResource(*pComponent, u"r");
    const Names before = outlineOf(*root());
    IDesignPackage* const p = pPackage.get();
    IDesignComponent* const c = pComponent.get();
    IDesignResource* const r = pResource.get();

    // Reports are cleared after each check, so that a report can only answer for the call just
    // made. Without that, the "pAbstractBoundary != 0" of findSegment() would also satisfy the
    // later check of enumerateResourcesByType().
    const auto expectReport = [&](const std::string& zCheck, const std::string& zResult) {
        EXPECT_TRUE(reports.has(Reports::eError, zCheck + ", function __func__ returning " + zResult));
        reports.clear();
    };
    // Functions that return a pointer report "0", so the text looked for is, for example,
    // pIPackage != 0, function __func__ returning "0".
    const auto expectNull = [&](const void* pAnswer, const std::string& zCheck) {
        EXPECT_EQ(pAnswer, nullptr) << zCheck;
        expectReport(zCheck, "\"0\"");
    };
    const auto expectFalse = [&](bool bAnswer, const std::string& zCheck) {
        EXPECT_FALSE(bAnswer) << zCheck;
        expectReport(zCheck, "\"false\"");
    };

    expectNull(pBroker->createDesignPackage(nullptr), "pSemantics != 0");
    expectNull(components().createComponent(nullptr, u"", u""), "pIPackage != 0");
    // The expected texts repeat the checked expressions letter by letter, spaces included. With
    // both strings empty the name is refused first; the class is reached only once a name is
    // given.
    expectNull(components().createComponent(p, u"", u""), "!spzName .isEmpty()");
    expectNull(components().createComponent(p, u"n", u""), "!spzClass.isEmpty()");
    expectNull(components().findRelatedComponentByType(p, u""), "!spzRelType .isEmpty()");
    expectNull(segments().createSegment(nullptr, u"s"), "pIFolder != 0");
    expectNull(segments().findSegment(nullptr, u"s"), "pAbstractBoundary != 0");
    expectNull(resources().createResource(c, u"n", u"", 0), "!spzType.isEmpty()");
    expectNull(resources().createFolder(c, u""), "!spzName.isEmpty()");
    expectNull(resources().enumerateResourcesByType(nullptr, u"t"), "pAbstractBoundary != 0");
    expectNull(assets().createRelatedResource(c, u"n", u"t", u"", 0), "!spzRelType.isEmpty()");
    expectNull(assets().URIToAsset(nullptr, u"/K/c"), "pIPackage!=0");
    expectFalse(assets().addRelationship(c, nullptr, kzUses), "pIAssetTarget != 0");
    expectFalse(assets().addRelationship(c, r, u""), "!spzRelType .isEmpty()");
    // Both pointers are good here; what is refused is a link from an asset to itself.
    expectFalse(assets().removeRelationship(c, c, kzUses), "pIAssetSource != pIAssetTarget");
    expectFalse(c->addRelationship(nullptr, kzUses), "pIAssetTarget != 0");

    resources().moveResource(c, nullptr);
    // A null resource breaks an invariant rather than a precondition, so the prefix is part of the
    // expected text.
    expectReport("Contract Invariant violated: pBoundaryResource != 0", "void");
    resources().moveFolder(nullptr, c);
    expectReport("pAbstractDest != 0", "void");
    components().moveComponent(p, nullptr);
    expectReport("pBoundaryComponent != 0", "void");
    // This one throws where the calls above report and return.
    EXPECT_TRUE(throws<PreconditionException>([&] { std::ignore = segments().enumerateSegments(nullptr); },
                                              "pAbstractBoundary"));

    EXPECT_EQ(outlineOf(*root()), before);
}

TEST_F(Broker, EveryOperationRefusesAnObjectOfAnotherLibrary)
{
    const auto pComponent = addComponent();
    addResource(*pComponent, u"r");
    const Names before = outlineOf(*root());
    const auto pResource = own(pComponent->findResource(u"r"));
    Stranger stranger;
    StrangerComponent outsider;
    IDesignMetadataService& metadata = *pBroker->requestMetadataService();
    IDesignReferenceService& references = *pBroker->requestReferenceService();
    IDesignSecurityService& security = *pBroker->requestSecurityService();
    const char kzPassword[] = "secret";

    // Each entry passes a foreign object at one place. Where a call hands out an object to own,
    // the result goes through own() and reset(), so it is freed if one comes back after all.
    const std::function<void()> operations[] = {
        [&] { own(metadata.standardMetadata(&stranger)).reset(); },
        [&] { own(metadata.createMetadataDocument(&stranger, u"m.xml", u"urn:test:m", u"text/xml", 0)).reset(); },
        [&] { own(metadata.findMetadataDocument(&stranger, u"m.xml", u"urn:test:m", u"text/xml")).reset(); },
        [&] { own(metadata.createGbXMLDocument(&stranger, u"g.xml", 0)).reset(); },
        [&] { own(metadata.createPartAtomDocument(&stranger, u"p.xml", 0)).reset(); },
        [&] { own(metadata.createPrimitive(&stranger, u"mass", IDesignProperty::eDouble, nullptr)).reset(); },
        [&] { own(metadata.findProperty(&stranger, u"mass")).reset(); },
        [&] { own(metadata.enumerateProperties(&stranger)).reset(); },
        [&] { own(references.createReference(&stranger, u"standard")).reset(); },
        [&] { own(references.findReference(&stranger, u"standard")).reset(); },
        [&] { references.removeReference(&stranger, u"standard"); },
        [&] { own(references.enumerateReferences(&stranger)).reset(); },
        [&] { security.protectAsset(&stranger, kzPassword, core::crypto::eAES128, core::crypto::eCBC); },
        [&] { security.isProtectedAsset(&stranger); },
        [&] { own(assets().thumbnail(&stranger)).reset(); },
        [&] { assets().setThumbnail(&stranger, nullptr); },
        [&] { assets().copyThumbnail(pComponent.get(), &stranger); },
        [&] { assets().addRelationship(&stranger, pComponent.get(), kzUses); },
        [&] { own(assets().enumerateRelatedResources(&stranger)).reset(); },
        [&] { own(assets().createRelatedResource(&stranger, u"n", u"text/plain", kzUses, 0)).reset(); },
        [&] { resources().destroyResource(&stranger); },
        [&] { own(data::IDataFrontEnd::map(&stranger, data::IDataFrontEnd::eUserXML)).reset(); },
        [&] { data::IDataFrontEnd::mapped(&stranger, data::IDataFrontEnd::eUserXML); },
        [&] { data::IDataFrontEnd::commit(&stranger); },
        [&] { std::ignore = data::IDataFrontEnd::get(&stranger); },
        [&] { components().destroyComponent(&outsider); },
        [&] { components().moveComponent(pPackage.get(), &outsider); },
        [&] { components().loadComponent(&outsider); },
        [&] { own(segments().createSegment(&outsider, u"s")).reset(); },
        [&] { own(segments().findSegment(&outsider, u"s")).reset(); },
        [&] { own(segments().enumerateSegments(&outsider)).reset(); },
        [&] { own(resources().createResource(&outsider, u"n", u"text/plain", 0)).reset(); },
        [&] { own(resources().findResource(&outsider, u"r")).reset(); },
        [&] { own(resources().createFolder(&outsider, u"f")).reset(); },
        [&] { resources().destroyFolder(&outsider, u"f"); },
        [&] { resources().moveResource(&outsider, pResource.get()); },
        [&] { resources().moveFolder(&outsider, pComponent.get()); },
        [&] { resources().moveFolder(pComponent.get(), &outsider); },
        [&] { ServiceHelper::assetService(*pBroker).detachAsset(&outsider, pResource.get()); },
        [&] { own(security.createComponentPolicy(&outsider)).reset(); },
        [&] { security.protectAsset(&outsider, kzPassword, core::crypto::eAES128, core::crypto::eCBC); },
        [&] { security.unprotectAsset(&outsider, kzPassword, IDesignSecurityService::eUnlock); },
        [&] { veltrix::platform::package::driver::IDriverFrontEnd::GetAsset(&outsider); },
    };
    for (std::size_t nOperation = 0; nOperation < std::size(operations); ++nOperation) {
        // Names the failing entry by its index, counted from 0.
        SCOPED_TRACE(nOperation);
        // An entry passes if it returns or throws a library Exception. Handlers are tried in
        // order, so that one comes first; something like std::bad_cast lands in the second and
        // fails the test.
        try {
            operations[nOperation]();
        } catch (const Exception&) {
        } catch (const std::exception& failure) {
            ADD_FAILURE() << "not the library's refusal: " << failure.what();
        }
    }
    EXPECT_EQ(outlineOf(*root()), before);
}

} // namespace
} // namespace zel::test
