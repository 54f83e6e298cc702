#pragma once

#include <zel/design/services/IDesignResourceService.h>
#include <zel/design/services/ServiceBase.h>

namespace zel {

/// The library's resource and folder service. It keeps no state and is safe on any thread; two creates or destroys of
/// one path at the same moment make the later one throw `ThreadException`.
class ZEL_API DesignResourceService : public IDesignResourceService, public ServiceBase {
public:
    explicit DesignResourceService(DesignPackageServiceBroker* pBroker) : ServiceBase(pBroker) {}

    ZEL_NODISCARD IDesignResource* createResource(IDesignFolder* pIFolder, const WideString& zName,
                                                  const WideString& zType, std::int64_t nSize) override;
    void destroyResource(IDesignResource* pIResource) override;
    void destroyResource(IDesignFolder* pIFolder, const WideString& zName) override;
    void moveResource(IDesignFolder* pIDestination, IDesignResource* pIResource) override;
    ZEL_NODISCARD IDesignResourceEnumeration* enumerateResources(IDesignFolder* pIFolder) override;
    ZEL_NODISCARD IDesignResource* findResource(IDesignFolder* pIFolder, const WideString& zName) override;
    ZEL_NODISCARD IDesignResource* findResourceByGUID(IDesignPackage* pIPackage, const core::ZELUUID& guid) override;
    ZEL_NODISCARD IDesignResourceEnumeration* enumerateResourcesByType(IDesignFolder* pIFolder,
                                                                       const WideString& zType) override;
    ZEL_NODISCARD IDesignFolder* createFolder(IDesignFolder* pIFolder, const WideString& zName) override;
    void destroyFolder(IDesignFolder* pIFolder) override;
    void destroyFolder(IDesignFolder* pIFolder, const WideString& zName) override;
    void moveFolder(IDesignFolder* pIDestination, IDesignFolder* pIFolder) override;
    ZEL_NODISCARD IDesignFolderEnumeration* enumerateFolders(IDesignFolder* pIFolder) override;
    ZEL_NODISCARD IDesignFolder* findFolder(IDesignFolder* pIFolder, const WideString& zName) override;

    /// @name The operations without their argument checks, for the library's own use
    /// A folder is the boundary of a plain folder, a segment or a component.
    /// @{
    infrastructure::BoundaryResource* innerCreateResource(infrastructure::AbstractBoundary* pFolder,
                                                          const WideString& zName, const WideString& zType,
                                                          std::int64_t nSize);
    infrastructure::BoundaryResource* innerFindResource(infrastructure::AbstractBoundary* pFolder,
                                                        const WideString& zName);
    ZEL_NODISCARD IDesignResourceEnumeration* innerEnumerateResources(infrastructure::AbstractBoundary* pFolder);
    ZEL_NODISCARD IDesignResourceEnumeration* innerEnumerateResourcesByType(infrastructure::AbstractBoundary* pFolder,
                                                                            const WideString& zType);
    void innerDestroyResource(infrastructure::BoundaryResource* pResource);
    void innerMoveResource(infrastructure::AbstractBoundary* pDestination, infrastructure::BoundaryResource* pResource);

    infrastructure::BoundaryFolder* innerCreateFolder(infrastructure::AbstractBoundary* pParent,
                                                      const WideString& zName);
    infrastructure::BoundaryFolder* innerFindFolder(infrastructure::AbstractBoundary* pParent, const WideString& zName);
    ZEL_NODISCARD IDesignFolderEnumeration* innerEnumerateFolders(infrastructure::AbstractBoundary* pParent);
    void innerDestroyFolder(infrastructure::AbstractBoundary* pFolder);
    void innerMoveFolder(infrastructure::AbstractBoundary* pDestination, infrastructure::AbstractBoundary* pFolder);
    /// @}

    /// @name As destroying and moving the folder, except that the folder itself stays, empty
    /// @{
    void innerDestroyFolderContents(infrastructure::AbstractBoundary* pFolder);
    void innerMoveFolderContents(infrastructure::AbstractBoundary* pFolder,
                                 infrastructure::AbstractBoundary* pDestination);
    /// @}

    /// The sub-folder, put into the network when it is not there yet. It never waits for the parent's load, so that
    /// load may call it.
    infrastructure::BoundaryFolder* innerLoadFolder(infrastructure::AbstractBoundary* pParent, const WideString& zName);

    /// Has the asset service prepare for a save every resource and segment in the network below the folder. It loads
    /// nothing: what was never touched has not changed.
    void innerPrepareFolder(infrastructure::AbstractBoundary* pFolder);
};

} // namespace zel
