#include "design/package/infrastructure/BoundaryComponent.h"
#include "design/package/services/infrastructure/ElementCreation.h"
#include "design/package/services/infrastructure/ElementMove.h"
#include "design/package/services/infrastructure/ElementTree.h"

#include <zel/design/RelationshipType.h>
#include <zel/design/services/DesignComponentService.h>
#include <zel/design/services/DesignPackageServiceBroker.h>
#include <zel/design/services/LogicalPackageService.h>
#include <zel/logical/package/Root.h>

namespace zel {
namespace {

using namespace infrastructure;

constexpr const char* kzSource = "src/design/package/services/infrastructure/DesignComponentService";
constexpr const char* kzCreate = "zel::DesignComponentService::innerCreateComponent";
constexpr CreationRefusals kComponentRefusals{
    {"Component with the specified name and class is already in a state that does not permit this operation.", kzCreate,
     kzSource, 1},
    {"Component with the specified name and class already exists.", kzCreate, kzSource, 2}};
constexpr Message kDuplicatePart{"Duplicate part [", kzCreate, kzSource, 3};
constexpr Message kBeingDestroyed{"This component is already in a state that does not permit this operation.",
                                  "zel::DesignComponentService::loadComponent", kzSource, 5};

/// The top-level folder in which the component's part can be made.
SharedPtr<logical::package::Folder> classFolder(logical::package::Root& root, const WideString& zName,
                                                const WideString& zClass)
{
    if (root.nameInUse(zClass) && !root.folder(zClass))
        raise<IllegalStateException>(kComponentRefusals.exists);

    const auto spFolder = root.findOrCreateFolder(zClass);
    if (spFolder->part(zName)) {
        raise<IllegalStateException>(kDuplicatePart, zName + u"] unexpectedly found in folder [" + spFolder->name() +
                                                         u"] - cannot create component.");
    }
    return spFolder;
}

bool isGiven(const IDesignPackage* pIPackage)
{
    return contract::precondition(pIPackage != nullptr, "pIPackage != 0", "0");
}

} // namespace

IDesignComponent* DesignComponentService::createComponent(IDesignPackage* pIPackage, const WideString& zName,
                                                          const WideString& zClass)
{
    auto* pPackage = dynamic_cast<DesignPackage*>(pIPackage);
    if (!isGiven(pPackage) || !contract::precondition(!zName.isEmpty(), "!spzName .isEmpty()", "0") ||
        !contract::precondition(!zClass.isEmpty(), "!spzClass.isEmpty()", "0"))
        return nullptr;
    return innerCreateComponent(pPackage, zName, zClass);
}

BoundaryComponent* DesignComponentService::innerCreateComponent(DesignPackage* pPackage, const WideString& zName,
                                                                const WideString& zClass)
{
    requireValidName(zName, kComponentRefusals.exists);
    requireValidName(zClass, kComponentRefusals.exists);

    PackageDriver& driver = pPackage->requireDriver();
    const ElementKey key = ElementKey::component(zName, zClass);
    ElementCreation creation(driver, key, kComponentRefusals);
    if (const auto spNode = driver.findNode(key); spNode && spNode->as<Component>())
        raise<IllegalStateException>(kComponentRefusals.exists);

    const auto spRoot = pPackage->broker().requestLogicalPackageService().root(driver);
    const auto& spPart = creation.createFolderAssetPart(classFolder(*spRoot, zName, zClass), zName);
    const WideString zRelType = RelationshipType::make(word::kzComponent, word::kzVersion, word::kzDesign, zClass);
    spRoot->addRelationship(spPart, zRelType);

    const auto spComponent = makeShared<ComponentNode>(spPart, zClass);
    ElementCreation::markCreated(*spComponent, zRelType);
    return newBoundary<BoundaryComponent>(
        *pPackage, creation.finish(spComponent, *driver.networkRoot(), descriptor::kPackageToComponent));
}

void DesignComponentService::destroyComponent(IDesignComponent* pIComponent)
{
    auto* pComponent = dynamic_cast<BoundaryComponent*>(pIComponent);
    if (contract::precondition(pComponent != nullptr, "pBoundaryComponent != 0"))
        innerDestroyComponent(pComponent);
}

void DesignComponentService::innerDestroyComponent(BoundaryComponent* pComponent)
{
    destroyElement(*pComponent);
}

void DesignComponentService::moveComponent(IDesignPackage* pIPackage, IDesignComponent* pIComponent)
{
    auto* pPackage = dynamic_cast<DesignPackage*>(pIPackage);
    auto* pComponent = dynamic_cast<BoundaryComponent*>(pIComponent);
    if (contract::precondition(pPackage != nullptr, "pIPackage != 0") &&
        contract::precondition(pComponent != nullptr, "pBoundaryComponent != 0"))
        moveToPackage(*pComponent, *pPackage);
}

IDesignComponentEnumeration* DesignComponentService::enumerateComponents(IDesignPackage* pIPackage)
{
    return isGiven(pIPackage) ? pIPackage->enumerateComponents() : nullptr;
}

IDesignComponent* DesignComponentService::findComponentByName(IDesignPackage* pIPackage, const WideString& zName,
                                                              const WideString& zClass)
{
    return isGiven(pIPackage) ? pIPackage->findComponentByName(zName, zClass) : nullptr;
}

IDesignComponentEnumeration* DesignComponentService::findComponentsByClass(IDesignPackage* pIPackage,
                                                                           const WideString& zClass)
{
    return isGiven(pIPackage) ? pIPackage->findComponentsByClass(zClass) : nullptr;
}

IDesignComponentEnumeration* DesignComponentService::findComponentsByName(IDesignPackage* pIPackage,
                                                                          const WideString& zName)
{
    return isGiven(pIPackage) ? pIPackage->findComponentsByName(zName) : nullptr;
}

IDesignComponent* DesignComponentService::findComponentByGUID(IDesignPackage* pIPackage, const ZELUUID& guid)
{
    return isGiven(pIPackage) ? pIPackage->findComponentByGUID(guid) : nullptr;
}

IDesignComponent* DesignComponentService::findRelatedComponentByType(IDesignPackage* pIPackage,
                                                                     const WideString& zRelType)
{
    if (!isGiven(pIPackage) || !contract::precondition(!zRelType.isEmpty(), "!spzRelType .isEmpty()", "0"))
        return nullptr;
    return own(pIPackage->findRelatedComponentByType(zRelType))->first();
}

void DesignComponentService::loadComponent(IDesignComponent* pIComponent)
{
    auto* pComponent = dynamic_cast<BoundaryComponent*>(pIComponent);
    if (!contract::precondition(pComponent != nullptr, "pBoundaryComponent != 0"))
        return;

    PackageDriver& driver = pComponent->driver();
    if (driver._isInState(ElementKey::asset(pComponent->URI()).hash(), eDestroying))
        raise<ThreadException>(kBeingDestroyed);
    loadContents(driver, pComponent->element());
}

} // namespace zel
