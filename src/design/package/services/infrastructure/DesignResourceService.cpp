#include "design/package/infrastructure/Arguments.h"
#include "design/package/infrastructure/AssetResolver.h"
#include "design/package/infrastructure/BoundaryFolder.h"
#include "design/package/infrastructure/BoundaryResource.h"
#include "design/package/infrastructure/PackageThumbnails.h"
#include "design/package/infrastructure/SavePreparation.h"
#include "design/package/infrastructure/StoredContents.h"
#include "design/package/services/infrastructure/ElementCreation.h"
#include "design/package/services/infrastructure/ElementMove.h"
#include "design/package/services/infrastructure/ElementTree.h"

#include <veltrix/core/memory/Ownership.h>
#include <zel/design/services/DesignAssetService.h>
#include <zel/design/services/DesignPackageServiceBroker.h>
#include <zel/design/services/DesignResourceService.h>
#include <zel/design/services/LogicalPackageService.h>
#include <zel/design/services/ServiceLookup.h>
#include <zel/logical/datasource/IDataSource.h>
#include <zel/logical/package/Part.h>

#include <optional>

namespace zel {
namespace {

using namespace infrastructure;
using logical::package::Part;

constexpr const char* kzSource = "src/design/package/services/infrastructure/DesignResourceService";
constexpr const char* kzCreateResource = "zel::DesignResourceService::innerCreateResource";
constexpr const char* kzCreateFolder = "zel::DesignResourceService::innerCreateFolder";
constexpr CreationRefusals kResourceRefusals{
    {"Resource with the specified name is already in a state that does not permit this operation.", kzCreateResource,
     kzSource, 592},
    {"Resource with the specified name already exists.", kzCreateResource, kzSource, 613}};
constexpr CreationRefusals kFolderRefusals{
    {"Folder with the specified name is already in a state that does not permit this operation.", kzCreateFolder,
     kzSource, 999},
    {"Folder with the specified name already exists.", kzCreateFolder, kzSource, 1019}};
constexpr Message kNoContentType{"A resource needs a content type.", kzCreateResource, kzSource, 1};
constexpr const char* kzNoFolder = "pIFolder != 0";
constexpr const char* kzNoBoundary = "pAbstractBoundary != 0";
constexpr const char* kzNoDestination = "pAbstractDest != 0";

// The soft checks of the interface. `zResult` is what the operation then returns, null for nothing.

/// The folder in which to create or destroy a child of that name; null after a report.
AbstractBoundary* parentOf(IDesignFolder* pIFolder, const WideString& zName, const char* zResult)
{
    return isGiven(pIFolder, kzNoFolder, zResult) && isGivenText(zName, kzNameGiven, zResult)
               ? givenBoundary(pIFolder, kzNoBoundary, zResult)
               : nullptr;
}

bool fitsInMemory(std::int64_t nSize, const DesignPackage& package)
{
    return nSize == 0 || (nSize != IDesignFolder::knUnknownSize && nSize <= package.resourceMemoryThreshold());
}

} // namespace

IDesignResource* DesignResourceService::createResource(IDesignFolder* pIFolder, const WideString& zName,
                                                       const WideString& zType, std::int64_t nSize)
{
    if (!isGiven(pIFolder, kzNoFolder, "0") || !isGivenText(zName, kzNameGiven, "0") ||
        !isGivenText(zType, kzTypeGiven, "0"))
        return nullptr;
    AbstractBoundary* pFolder = givenBoundary(pIFolder, kzNoBoundary, "0");
    return pFolder ? innerCreateResource(pFolder, zName, zType, nSize) : nullptr;
}

void DesignResourceService::destroyResource(IDesignResource* pIResource)
{
    if (auto* pResource = givenBoundary<BoundaryResource>(pIResource, "pBoundaryResource != 0"))
        innerDestroyResource(pResource);
}

void DesignResourceService::destroyResource(IDesignFolder* pIFolder, const WideString& zName)
{
    AbstractBoundary* pFolder = parentOf(pIFolder, zName, nullptr);
    if (const auto pResource = own(pFolder ? innerFindResource(pFolder, zName) : nullptr))
        innerDestroyResource(pResource.get());
}

void DesignResourceService::moveResource(IDesignFolder* pIDestination, IDesignResource* pIResource)
{
    AbstractBoundary* pDestination = givenBoundary(pIDestination, kzNoDestination);
    auto* pResource = boundaryOf<BoundaryResource>(pIResource);
    if (pDestination && contract::invariant(pResource != nullptr, "pBoundaryResource != 0"))
        innerMoveResource(pDestination, pResource);
}

IDesignResourceEnumeration* DesignResourceService::enumerateResources(IDesignFolder* pIFolder)
{
    AbstractBoundary* pFolder = givenBoundary(pIFolder, kzNoBoundary, "0");
    return pFolder ? innerEnumerateResources(pFolder) : nullptr;
}

IDesignResource* DesignResourceService::findResource(IDesignFolder* pIFolder, const WideString& zName)
{
    AbstractBoundary* pFolder =
        isGivenText(zName, kzNameGiven, "0") ? givenBoundary(pIFolder, kzNoBoundary, "0") : nullptr;
    return pFolder ? innerFindResource(pFolder, zName) : nullptr;
}

IDesignResource* DesignResourceService::findResourceByGUID(IDesignPackage* pIPackage, const ZELUUID& guid)
{
    return isGiven(pIPackage, "pIPackage != 0", "0") ? pIPackage->findResourceByGUID(guid) : nullptr;
}

IDesignResourceEnumeration* DesignResourceService::enumerateResourcesByType(IDesignFolder* pIFolder,
                                                                            const WideString& zType)
{
    AbstractBoundary* pFolder =
        isGivenText(zType, kzTypeGiven, "0") ? givenBoundary(pIFolder, kzNoBoundary, "0") : nullptr;
    return pFolder ? innerEnumerateResourcesByType(pFolder, zType) : nullptr;
}

IDesignFolder* DesignResourceService::createFolder(IDesignFolder* pIFolder, const WideString& zName)
{
    AbstractBoundary* pParent = parentOf(pIFolder, zName, "0");
    return pParent ? innerCreateFolder(pParent, zName) : nullptr;
}

void DesignResourceService::destroyFolder(IDesignFolder* pIFolder)
{
    if (AbstractBoundary* pFolder = givenBoundary(pIFolder, kzNoBoundary))
        innerDestroyFolder(pFolder);
}

void DesignResourceService::destroyFolder(IDesignFolder* pIFolder, const WideString& zName)
{
    AbstractBoundary* pParent = parentOf(pIFolder, zName, nullptr);
    if (const auto pFolder = own(pParent ? innerFindFolder(pParent, zName) : nullptr))
        innerDestroyFolder(pFolder.get());
}

void DesignResourceService::moveFolder(IDesignFolder* pIDestination, IDesignFolder* pIFolder)
{
    AbstractBoundary* pDestination = givenBoundary(pIDestination, kzNoDestination);
    if (AbstractBoundary* pFolder = pDestination ? givenBoundary(pIFolder, "pBoundaryFolder != 0") : nullptr)
        innerMoveFolder(pDestination, pFolder);
}

IDesignFolderEnumeration* DesignResourceService::enumerateFolders(IDesignFolder* pIFolder)
{
    AbstractBoundary* pParent = givenBoundary(pIFolder, kzNoBoundary, "0");
    return pParent ? innerEnumerateFolders(pParent) : nullptr;
}

IDesignFolder* DesignResourceService::findFolder(IDesignFolder* pIFolder, const WideString& zName)
{
    AbstractBoundary* pParent =
        isGivenText(zName, kzNameGiven, "0") ? givenBoundary(pIFolder, kzNoBoundary, "0") : nullptr;
    return pParent ? innerFindFolder(pParent, zName) : nullptr;
}

BoundaryResource* DesignResourceService::innerCreateResource(AbstractBoundary* pFolder, const WideString& zName,
                                                             const WideString& zType, std::int64_t nSize)
{
    requireText<InvalidParameterException>(zType, kNoContentType);

    const FolderContents contents(*pFolder);
    ElementCreation creation(contents, eAssetPaths, zName, kResourceRefusals);

    LogicalPackageService& parts = pFolder->broker().requestLogicalPackageService();
    const SharedPtr<Part> spPart = fitsInMemory(nSize, pFolder->package())
                                       ? parts.createMemoryPart(zName, zType, contents.logicalFolder(), nSize)
                                       : parts.createTempFilePart(zName, zType, contents.logicalFolder(), nSize);
    // Until the next save encrypts it, the content of a protected component lies in a file that dies with the process.
    if (const auto spSource = spPart ? spPart->dataSource() : nullptr;
        spSource && liesInProtectedComponent(pFolder->handle()))
        spSource->markSecret();
    const auto spResource = makeShared<ResourceNode>(creation.adoptPart(spPart));
    creation.relateToOwner(*pFolder, uri::kzResource);
    ElementCreation::markCreated(*spResource, uri::kzResource);
    return newBoundary<BoundaryResource>(
        pFolder->package(), creation.finish(spResource, *pFolder->handle(), descriptor::kFolderToResource));
}

BoundaryResource* DesignResourceService::innerFindResource(AbstractBoundary* pFolder, const WideString& zName)
{
    // One resource costs itself, not all that its component holds.
    if (auto* pResource = newBoundary<BoundaryResource>(pFolder->package(), findStoredChild(*pFolder, zName)))
        return pResource;
    return FolderContents(*pFolder).find<BoundaryResource>(eAssetPaths, zName);
}

IDesignResourceEnumeration* DesignResourceService::innerEnumerateResources(AbstractBoundary* pFolder)
{
    return enumerateBoundaries<BoundaryResource>(pFolder->package(),
                                                 FolderContents(*pFolder).assets(descriptor::kFolderToResource));
}

IDesignResourceEnumeration* DesignResourceService::innerEnumerateResourcesByType(AbstractBoundary* pFolder,
                                                                                 const WideString& zType)
{
    NodeList nodes = FolderContents(*pFolder).assets(descriptor::kFolderToResource);
    std::erase_if(nodes,
                  [&](const SharedPtr<Node::Handle>& spNode) { return spNode->as<Resource>()->type() != zType; });
    return enumerateBoundaries<BoundaryResource>(pFolder->package(), std::move(nodes));
}

constexpr Message infrastructure::kResourceBusy{
    "This Resource is already in a state that does not permit this operation.",
    "zel::DesignResourceService::innerDestroyResource", kzSource, 777};

void DesignResourceService::innerDestroyResource(BoundaryResource* pResource)
{
    // A thumbnail that was replaced has lost its node, but its part stays until it is destroyed. Another thread may
    // stop using it meanwhile, which must not release the node that is destroyed.
    PackageThumbnails* pThumbnails =
        pResource->handle()->hasNetwork() ? &pResource->package().requireDriver().thumbnails() : nullptr;
    std::optional<PackageThumbnails::Pin> pin;
    if (pThumbnails)
        pin.emplace(*pThumbnails, pResource->element().part());
    SharedPtr<Node::Handle> spThumbnail;
    if (!pResource->isAlive() && pThumbnails)
        spThumbnail = pThumbnails->node(pResource->element().part());

    if (spThumbnail)
        destroyElement(*makeBoundary(pResource->package().requireDriver(), spThumbnail));
    else
        destroyElement(*pResource);
}

void DesignResourceService::innerMoveResource(AbstractBoundary* pDestination, BoundaryResource* pResource)
{
    moveToFolder(*pResource, *pDestination);
}

BoundaryFolder* DesignResourceService::innerCreateFolder(AbstractBoundary* pParent, const WideString& zName)
{
    const FolderContents contents(*pParent);
    ElementCreation creation(contents, eFolderPaths, zName, kFolderRefusals);

    creation.createFolder(*contents.logicalFolder(), zName);
    return newBoundary<BoundaryFolder>(
        pParent->package(),
        creation.finish(makeShared<FolderNode>(zName), *pParent->handle(), descriptor::kFolderToFolder));
}

BoundaryFolder* DesignResourceService::innerFindFolder(AbstractBoundary* pParent, const WideString& zName)
{
    return FolderContents(*pParent).find<BoundaryFolder>(eFolderPaths, zName);
}

IDesignFolderEnumeration* DesignResourceService::innerEnumerateFolders(AbstractBoundary* pParent)
{
    return enumerateBoundaries<BoundaryFolder>(pParent->package(), FolderContents(*pParent).folders());
}

constexpr Message infrastructure::kFolderBusy{"This Folder is already in a state that does not permit this operation.",
                                              "zel::DesignResourceService::innerDestroyFolder", kzSource, 1161};

void DesignResourceService::innerDestroyFolder(AbstractBoundary* pFolder)
{
    destroyElement(*pFolder);
}

void DesignResourceService::innerMoveFolder(AbstractBoundary* pDestination, AbstractBoundary* pFolder)
{
    if (isGiven(pDestination, "pAbstractDest != 0"))
        moveToFolder(*pFolder, *pDestination);
}

void DesignResourceService::innerDestroyFolderContents(AbstractBoundary* pFolder)
{
    destroyElement(*pFolder, ElementTree::eContents);
}

void DesignResourceService::innerMoveFolderContents(AbstractBoundary* pFolder, AbstractBoundary* pDestination)
{
    moveToFolder(*pFolder, *pDestination, ElementTree::eContents);
}

BoundaryFolder* DesignResourceService::innerLoadFolder(AbstractBoundary* pParent, const WideString& zName)
{
    return newBoundary<BoundaryFolder>(pParent->package(),
                                       pParent->driver().resolver().findOrAddFolder(*pParent->handle(), zName));
}

void DesignResourceService::innerPrepareFolder(AbstractBoundary* pFolder)
{
    pFolder->requireAlive();
    prepareContentsForSave(pFolder->driver(), *pFolder->handle());
}

} // namespace zel
