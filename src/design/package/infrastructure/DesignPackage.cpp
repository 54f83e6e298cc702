#include <zel/design/DesignPackage.h>
#include <zel/design/infrastructure/PackageDriver.h>
#include <zel/design/services/ClientServices.h>
#include <zel/design/services/DesignPackageServiceBroker.h>
#include <zel/design/services/IDesignComponentService.h>
#include <zel/design/services/ServiceLookup.h>

namespace zel {
namespace {

using core::memory::PooledHeap;
using infrastructure::PackageDriver;

constexpr const char* kzPath = "src/design/package/infrastructure/DesignPackage";
constexpr const char* kzHasDriver = "_spDriver != 0";
constexpr const char* kzIsBound = "_spBindingToken != 0";
constexpr Message kNoDriverAfterLoad{kzHasDriver, "zel::DesignPackage::load", kzPath, 343};

/// Destroys a closed driver, which for a large package takes a while.
class ClosePackageDriverTask final : public core::thread::Task {
public:
    explicit ClosePackageDriverTask(std::unique_ptr<PackageDriver> pDriver) : _pDriver(std::move(pDriver)) {}

    void execute() override
    {
        _pDriver.reset();
        PooledHeap::compact();
    }

private:
    std::unique_ptr<PackageDriver> _pDriver;
};

IDesignPackageLoadingService& loadingService(DesignPackageServiceBroker& broker)
{
    return ServiceHelper::required<IDesignPackageLoadingService>(broker.requestLoadingService(), "loading");
}

IDesignPackageStorageService& storageService(DesignPackageServiceBroker& broker)
{
    return ServiceHelper::required<IDesignPackageStorageService>(broker.requestStorageService(), "storage");
}

} // namespace

DesignPackage::DesignPackage(DesignPackageServiceBroker& broker)
    : _broker(broker), _pDriver(std::make_unique<PackageDriver>(*this, broker))
{}

DesignPackage::~DesignPackage()
{
    _closeTask.join();
    _pBinding.reset();
    _pSemantics.reset();
    // Closed while the package is otherwise whole, since its attachments may still use it.
    if (_pDriver)
        _pDriver->close();
    _pDriver.reset();
    PooledHeap::compact();
}

void DesignPackage::driver(PackageDriver* pDriver)
{
    if (pDriver == _pDriver.get())
        return;

    std::unique_ptr<PackageDriver> pOther(pDriver);
    if (_pDriver)
        _pDriver->close();
    _pDriver.swap(pOther);
    if (pOther)
        _closeTask.start(std::make_unique<ClosePackageDriverTask>(std::move(pOther)));
}

void DesignPackage::binding(package::BindToken* pBinding)
{
    if (pBinding != _pBinding.get())
        _pBinding.reset(pBinding);
}

void DesignPackage::semantics(package::Semantics* pSemantics)
{
    if (pSemantics != _pSemantics.get())
        _pSemantics.reset(pSemantics);
}

core::storage::network::Network& DesignPackage::network() const
{
    return _requireDriver("zel::DesignPackage::network", 300).network();
}

void DesignPackage::load()
{
    if (!contract::precondition(_pBinding != nullptr, kzIsBound))
        return;
    loadingService(_broker).loadPackage(this, nullptr);
    if (!_pDriver)
        raise<PostconditionException>(kNoDriverAfterLoad);
}

void DesignPackage::unload()
{
    if (!contract::precondition(_pDriver != nullptr, kzHasDriver))
        return;
    loadingService(_broker).unloadPackage(this, nullptr);
    contract::invariant(_pBinding != nullptr, kzIsBound);
}

void DesignPackage::save(const package::Locator* pLocator)
{
    _requireDriver("zel::DesignPackage::save", 361);
    storageService(_broker).savePackage(this, pLocator);
}

void DesignPackage::update()
{
    _requireDriver("zel::DesignPackage::update", 389);
    storageService(_broker).updatePackage(this);
}

IDesignComponent* DesignPackage::createComponent(const WideString& zName, const WideString& zClass)
{
    _requireDriver("zel::DesignPackage::createComponent", 420);
    return ServiceHelper::required<IDesignComponentService>(_broker.requestComponentService(), "component")
        .createComponent(this, zName, zClass);
}

IDesignComponentEnumeration* DesignPackage::enumerateComponents()
{
    return _requireDriver("zel::DesignPackage::enumerateComponents", 454).enumerateComponents();
}

IDesignComponent* DesignPackage::findComponentByName(const WideString& zName, const WideString& zClass)
{
    return _requireDriver("zel::DesignPackage::findComponentByName", 469).findComponentByName(zName, zClass);
}

IDesignComponentEnumeration* DesignPackage::findComponentsByClass(const WideString& zClass)
{
    return _requireDriver("zel::DesignPackage::findComponentsByClass", 484).findComponentsByClass(zClass);
}

IDesignComponentEnumeration* DesignPackage::findComponentsByName(const WideString& zName)
{
    return _requireDriver("zel::DesignPackage::findComponentsByName", 498).findComponentsByName(zName);
}

IDesignComponent* DesignPackage::findComponentByGUID(const ZELUUID& guid)
{
    return _requireDriver("zel::DesignPackage::findComponentByGUID", 512).findComponentByGUID(guid);
}

IDesignSegment* DesignPackage::findSegmentByGUID(const ZELUUID& guid)
{
    return _requireDriver("zel::DesignPackage::findSegmentByGUID", 526).findSegmentByGUID(guid);
}

IDesignResource* DesignPackage::findResourceByGUID(const ZELUUID& guid)
{
    return _requireDriver("zel::DesignPackage::findResourceByGUID", 540).findResourceByGUID(guid);
}

IDesignPackageProperties* DesignPackage::getPackageProperties()
{
    return _requireDriver("zel::DesignPackage::getPackageProperties", 553).getPackageProperties();
}

IDesignResource* DesignPackage::createThumbnail(const WideString& zType)
{
    return _requireDriver("zel::DesignPackage::createThumbnail", 569).createThumbnail(zType);
}

IDesignResource* DesignPackage::packageThumbnail()
{
    return _requireDriver("zel::DesignPackage::packageThumbnail", 592).packageThumbnail();
}

void DesignPackage::packageThumbnail(IDesignResource* pIThumbnail)
{
    _requireDriver("zel::DesignPackage::packageThumbnail", 583).packageThumbnail(pIThumbnail);
}

bool DesignPackage::addRelationship(IDesignAsset* pIAsset, const WideString& zRelType)
{
    return _requireDriver("zel::DesignPackage::addRelationship", 622).addRelationship(pIAsset, zRelType);
}

bool DesignPackage::removeRelationship(IDesignAsset* pIAsset, const WideString& zRelType)
{
    return _requireDriver("zel::DesignPackage::removeRelationship", 635).removeRelationship(pIAsset, zRelType);
}

IDesignResourceEnumeration* DesignPackage::enumerateRelatedResources()
{
    return _requireDriver("zel::DesignPackage::enumerateRelatedResources", 646).enumerateRelatedResources();
}

IDesignResourceEnumeration* DesignPackage::findRelatedResourceByType(const WideString& zRelType)
{
    return _requireDriver("zel::DesignPackage::findRelatedResourceByType", 660).findRelatedResourceByType(zRelType);
}

IDesignSegmentEnumeration* DesignPackage::enumerateRelatedSegments()
{
    return _requireDriver("zel::DesignPackage::enumerateRelatedSegments", 674).enumerateRelatedSegments();
}

IDesignSegmentEnumeration* DesignPackage::findRelatedSegmentByType(const WideString& zRelType)
{
    return _requireDriver("zel::DesignPackage::findRelatedSegmentByType", 688).findRelatedSegmentByType(zRelType);
}

IDesignComponentEnumeration* DesignPackage::findRelatedComponentByType(const WideString& zRelType)
{
    return _requireDriver("zel::DesignPackage::findRelatedComponentByType", 702).findRelatedComponentByType(zRelType);
}

IDesignAsset* DesignPackage::URIToAsset(const WideString& zURI)
{
    return _requireDriver("zel::DesignPackage::URIToAsset", 716).URIToAsset(zURI);
}

IDesignSignatureEnumeration* DesignPackage::enumerateSignatures()
{
    return _requireDriver("zel::DesignPackage::enumerateSignatures", 729).enumerateSignatures();
}

std::int64_t DesignPackage::resourceMemoryThreshold(std::int64_t nBytes)
{
    return _nResourceMemoryThreshold.exchange(nBytes == -1 ? knDefaultResourceMemoryThreshold : nBytes);
}

PackageDriver& DesignPackage::_requireDriver(const char* zFunction, unsigned nLine) const
{
    if (!_pDriver)
        raise<PreconditionException>({kzHasDriver, zFunction, kzPath, nLine});
    return *_pDriver;
}

} // namespace zel
