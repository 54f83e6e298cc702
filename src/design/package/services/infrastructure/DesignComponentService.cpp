/*
 * Creates, finds, moves and destroys the components of a design package. Creation is the one
 * operation worked out here: it checks the names and the key, puts a part into the folder of its
 * class, links it from the package root and finally joins a new node to the network root.
 * Destroying, moving and loading go to shared helpers, and the finders check the package pointer
 * and then ask the package itself.
 */
#include "design/package/infrastructure/Arguments.h"
#include "design/package/infrastructure/BoundaryComponent.h"
#include "design/package/infrastructure/NodeIndex.h"
#include "design/package/infrastructure/StoredContents.h"
#include "design/package/services/infrastructure/ClassFolder.h"
#include "design/package/services/infrastructure/ElementCreation.h"
#include "design/package/services/infrastructure/ElementMove.h"
#include "design/package/services/infrastructure/ElementTree.h"

#include <veltrix/core/memory/Ownership.h>
#include <zel/design/RelationshipType.h>
#include <zel/design/services/DesignComponentService.h>
#include <zel/logical/package/Root.h>

namespace zel {
namespace {

using namespace infrastructure;

constexpr const char* kzSource = "src/design/package/services/infrastructure/DesignComponentService";
constexpr const char* kzCreate = "zel::DesignComponentService::innerCreateComponent";
// The first text is for a key that is busy, the second for one that is taken. The second is also
// used for unusable names and for a class folder that cannot be had.
constexpr CreationRefusals kComponentRefusals{
    {"Component with the specified name and class is already in a state that does not permit this operation.", kzCreate,
     kzSource, 1},
    {"Component with the specified name and class already exists.", kzCreate, kzSource, 2}};
// Only the beginning of the text; `createPart` adds the part's and the folder's name.
constexpr Message kDuplicatePart{"Duplicate part [", kzCreate, kzSource, 3};
constexpr const char* kzNoPackage = "pIPackage != 0";
constexpr const char* kzNoComponent = "pBoundaryComponent != 0";

// The `ClassFolder` lives until the return, so no other thread can remove the still empty folder
// between finding it and putting the part into it.
SharedPtr<logical::package::Part> createPart(ElementCreation& creation, PackageDriver& driver, const WideString& zName,
                                             const WideString& zClass)
{
    ClassFolder classFolder(driver, zClass);
    const auto spFolder = classFolder.findOrCreate();
    if (!spFolder)
        raise<IllegalStateException>(kComponentRefusals.exists);
    // The caller has already found no component under this key in the node index, so a part of
    // this name is one that the index does not know as a component, hence the separate message.
    if (spFolder->part(zName)) {
        raise<IllegalStateException>(kDuplicatePart, zName + u"] unexpectedly found in folder [" + spFolder->name() +
                                                         u"] - cannot create component.");
    }
    return creation.createFolderAssetPart(spFolder, zName);
}

} // namespace

IDesignComponent* DesignComponentService::createComponent(IDesignPackage* pIPackage, const WideString& zName,
                                                          const WideString& zClass)
{
    auto* pPackage = boundaryOf<DesignPackage>(pIPackage);
    if (!isGiven(pPackage, kzNoPackage, "0") || !isGivenText(zName, kzComponentNameGiven, "0") ||
        !isGivenText(zClass, kzClassGiven, "0"))
        return nullptr;
    return innerCreateComponent(pPackage, zName, zClass);
}

// The order matters: names, key and index are checked before the first change to the package, so
// those refusals leave no folder, part or relationship behind.
BoundaryComponent* DesignComponentService::innerCreateComponent(DesignPackage* pPackage, const WideString& zName,
                                                                const WideString& zClass)
{
    requirePartName(zName, kComponentRefusals.exists);
    requirePartName(zClass, kComponentRefusals.exists);

    PackageDriver& driver = pPackage->requireDriver();
    driver.requireRoot();
    const ElementKey key = ElementKey::component(zName, zClass);
    // Covers the whole creation, from the search in the index to `finish`, and is given both
    // refusals to raise.
    ElementCreation creation(driver, key, kComponentRefusals);
    // A node under this key that is no component does not stop the creation.
    if (const auto spNode = driver.nodes().find(key); spNode && spNode->as<Component>())
        raise<IllegalStateException>(kComponentRefusals.exists);

    const auto spPart = createPart(creation, driver, zName, zClass);
    // The class is the last piece of the type. Components of the classes A and B therefore hang on
    // the root by different types, and `findRelatedComponentByType` can tell them apart.
    const WideString zRelType = RelationshipType::make(word::kzComponent, word::kzVersion, word::kzDesign, zClass);
    driver.logicalRoot()->addRelationship(spPart, zRelType);

    // The node is made after the part and its relationship, and is marked as created before
    // `finish` connects it to the network root.
    const auto spComponent = makeShared<ComponentNode>(spPart, zClass);
    ElementCreation::markCreated(*spComponent, zRelType);
    return newBoundary<BoundaryComponent>(
        *pPackage, creation.finish(spComponent, *driver.networkRoot(), descriptor::kPackageToComponent));
}

void DesignComponentService::destroyComponent(IDesignComponent* pIComponent)
{
    if (auto* pComponent = givenBoundary<BoundaryComponent>(pIComponent, kzNoComponent))
        innerDestroyComponent(pComponent);
}

// Defined with its qualified name because it is declared in `infrastructure`, where code outside
// this file can raise it.
constexpr Message infrastructure::kComponentBusy{
    "This component is already in a state that does not permit this operation.",
    "zel::DesignComponentService::innerDestroyComponent", kzSource, 4};

void DesignComponentService::innerDestroyComponent(BoundaryComponent* pComponent)
{
    destroyElement(*pComponent);
}

// Both arguments are resolved first, then checked with the package ahead of the component; if
// either is missing, nothing moves.
void DesignComponentService::moveComponent(IDesignPackage* pIPackage, IDesignComponent* pIComponent)
{
    auto* pPackage = boundaryOf<DesignPackage>(pIPackage);
    auto* pComponent = boundaryOf<BoundaryComponent>(pIComponent);
    if (isGiven(pPackage, kzNoPackage) && isGiven(pComponent, kzNoComponent))
        moveToPackage(*pComponent, *pPackage);
}

IDesignComponentEnumeration* DesignComponentService::enumerateComponents(IDesignPackage* pIPackage)
{
    return isGiven(pIPackage, kzNoPackage, "0") ? pIPackage->enumerateComponents() : nullptr;
}

// Name and class are passed on unchecked; only the package pointer is tested here, as in the
// finders below.
IDesignComponent* DesignComponentService::findComponentByName(IDesignPackage* pIPackage, const WideString& zName,
                                                              const WideString& zClass)
{
    return isGiven(pIPackage, kzNoPackage, "0") ? pIPackage->findComponentByName(zName, zClass) : nullptr;
}

IDesignComponentEnumeration* DesignComponentService::findComponentsByClass(IDesignPackage* pIPackage,
                                                                           const WideString& zClass)
{
    return isGiven(pIPackage, kzNoPackage, "0") ? pIPackage->findComponentsByClass(zClass) : nullptr;
}

IDesignComponentEnumeration* DesignComponentService::findComponentsByName(IDesignPackage* pIPackage,
                                                                          const WideString& zName)
{
    return isGiven(pIPackage, kzNoPackage, "0") ? pIPackage->findComponentsByName(zName) : nullptr;
}

IDesignComponent* DesignComponentService::findComponentByGUID(IDesignPackage* pIPackage, const ZELUUID& guid)
{
    return isGiven(pIPackage, kzNoPackage, "0") ? pIPackage->findComponentByGUID(guid) : nullptr;
}

// Several components may be related by the type, and only the first is returned. The enumeration
// is owned by a temporary and freed at the end of the return statement.
IDesignComponent* DesignComponentService::findRelatedComponentByType(IDesignPackage* pIPackage,
                                                                     const WideString& zRelType)
{
    if (!isGiven(pIPackage, kzNoPackage, "0") || !isGivenText(zRelType, kzTypeToAdd, "0"))
        return nullptr;
    return own(pIPackage->findRelatedComponentByType(zRelType))->first();
}

// Loads through the component's own driver, so no package has to be given.
void DesignComponentService::loadComponent(IDesignComponent* pIComponent)
{
    if (auto* pComponent = givenBoundary<BoundaryComponent>(pIComponent, kzNoComponent))
        loadContents(pComponent->driver(), pComponent->element());
}

} // namespace zel
