#include "design/package/infrastructure/BoundaryComponent.h"
#include "design/package/infrastructure/BoundaryFolder.h"
#include "design/package/infrastructure/BoundaryResource.h"
#include "design/package/infrastructure/BoundarySegment.h"

#include <veltrix/core/memory/Ownership.h>
#include <zel/design/infrastructure/PackageDriver.h>
#include <zel/design/services/DesignResourceService.h>
#include <zel/design/services/DesignSegmentService.h>
#include <zel/design/services/ServiceLookup.h>

namespace zel::infrastructure {
namespace {

DesignResourceService& resources(const AbstractBoundary& boundary)
{
    return ServiceHelper::resourceService(boundary.driver().broker());
}

DesignSegmentService& segments(const AbstractBoundary& boundary)
{
    return ServiceHelper::segmentService(boundary.driver().broker());
}

} // namespace

template <class Base>
WideString FolderFace<Base>::name() const
{
    return this->element().name();
}

template <class Base>
IDesignResource* FolderFace<Base>::createResource(const WideString& zName, const WideString& zType,
                                                  std::int64_t nExpectedSize)
{
    return resources(*this).innerCreateResource(this, zName, zType, nExpectedSize);
}

template <class Base>
void FolderFace<Base>::destroyResource(const WideString& zName)
{
    if (const auto pResource = own(resources(*this).innerFindResource(this, zName)))
        resources(*this).innerDestroyResource(pResource.get());
}

template <class Base>
IDesignResourceEnumeration* FolderFace<Base>::enumerateResources()
{
    return resources(*this).innerEnumerateResources(this);
}

template <class Base>
IDesignResource* FolderFace<Base>::findResource(const WideString& zName)
{
    return resources(*this).innerFindResource(this, zName);
}

template <class Base>
IDesignResourceEnumeration* FolderFace<Base>::enumerateResourcesByType(const WideString& zType)
{
    return resources(*this).innerEnumerateResourcesByType(this, zType);
}

template <class Base>
IDesignFolder* FolderFace<Base>::createFolder(const WideString& zName)
{
    return resources(*this).innerCreateFolder(this, zName);
}

template <class Base>
void FolderFace<Base>::destroyFolder(const WideString& zName)
{
    if (const auto pFolder = own(resources(*this).innerFindFolder(this, zName)))
        resources(*this).innerDestroyFolder(pFolder.get());
}

template <class Base>
void FolderFace<Base>::move(IDesignFolder* pIDestination)
{
    resources(*this).moveFolder(pIDestination, this);
}

template <class Base>
IDesignFolderEnumeration* FolderFace<Base>::enumerateFolders()
{
    return resources(*this).innerEnumerateFolders(this);
}

template <class Base>
IDesignFolder* FolderFace<Base>::findFolder(const WideString& zName)
{
    return resources(*this).innerFindFolder(this, zName);
}

template <class Base>
IDesignSegment* FolderFace<Base>::createSegment(const WideString& zName)
{
    return segments(*this).innerCreateSegment(this, zName);
}

template <class Base>
IDesignSegmentEnumeration* FolderFace<Base>::enumerateSegments()
{
    return segments(*this).innerEnumerateSegments(this);
}

template <class Base>
IDesignSegment* FolderFace<Base>::findSegment(const WideString& zName)
{
    return segments(*this).innerFindSegment(this, zName);
}

template class FolderFace<AssetFace<Boundary<IDesignComponent, Component>>>;
template class FolderFace<AssetFace<Boundary<IDesignSegment, Segment>>>;
template class FolderFace<Boundary<IDesignFolder, Folder>>;

} // namespace zel::infrastructure
