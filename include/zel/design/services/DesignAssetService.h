#pragma once

#include <zel/design/services/IDesignAssetService.h>
#include <zel/design/services/ServiceBase.h>

namespace zel {

/// The library's asset service. It keeps no state and is safe on any thread.
class ZEL_API DesignAssetService : public IDesignAssetService, public ServiceBase {
public:
    explicit DesignAssetService(DesignPackageServiceBroker* pBroker) : ServiceBase(pBroker) {}

    ZEL_NODISCARD IDesignResource* thumbnail(IDesignAsset* pIAsset) override;
    void setThumbnail(IDesignAsset* pIAsset, IDesignResource* pIResource) override;
    void copyThumbnail(IDesignAsset* pIAsset, IDesignResource* pIResource) override;
    bool addRelationship(IDesignAsset* pIAssetSource, IDesignAsset* pIAssetTarget, const WideString& zRelType) override;
    bool removeRelationship(IDesignAsset* pIAssetSource, IDesignAsset* pIAssetTarget,
                            const WideString& zRelType) override;
    ZEL_NODISCARD IDesignResource* createRelatedResource(IDesignAsset* pIAssetSource, const WideString& zName,
                                                         const WideString& zType, const WideString& zRelType,
                                                         std::int64_t nSize) override;
    ZEL_NODISCARD IDesignResourceEnumeration* enumerateRelatedResources(IDesignAsset* pIAsset) override;
    ZEL_NODISCARD IDesignResourceEnumeration* findRelatedResourceByType(IDesignAsset* pIAsset,
                                                                        const WideString& zRelType) override;
    ZEL_NODISCARD IDesignSegmentEnumeration* enumerateRelatedSegments(IDesignAsset* pIAsset) override;
    ZEL_NODISCARD IDesignSegmentEnumeration* findRelatedSegmentByType(IDesignAsset* pIAsset,
                                                                      const WideString& zRelType) override;
    ZEL_NODISCARD IDesignAsset* URIToAsset(IDesignPackage* pIPackage, const WideString& zURI) override;
    WideString assetToURI(IDesignAsset* pIAsset) override;

    /// @name The operations on boundary objects, for the library's own use
    /// @{
    infrastructure::BoundaryResource* innerThumbnail(infrastructure::AbstractBoundary* pAsset);
    void innerSetThumbnail(infrastructure::AbstractBoundary* pAsset, infrastructure::BoundaryResource* pResource);
    bool innerAddRelationship(infrastructure::AbstractBoundary* pSource, infrastructure::AbstractBoundary* pTarget,
                              const WideString& zRelType);
    bool innerRemoveRelationship(infrastructure::AbstractBoundary* pSource, infrastructure::AbstractBoundary* pTarget,
                                 const WideString& zRelType);
    ZEL_NODISCARD IDesignResource* innerCreateRelatedResource(infrastructure::AbstractBoundary* pAsset,
                                                              const WideString& zName, const WideString& zType,
                                                              const WideString& zRelType, std::int64_t nSize);
    /// @}

    /// Connects the asset's node to the targets of its stored user-defined relationships, once.
    void loadRefRelationship(infrastructure::AbstractBoundary* pAsset);

    /// The same for its stored thumbnail.
    void _loadThumbnailRelationship(infrastructure::AbstractBoundary* pAsset);

    /// @name The steps of a move or destroy, for one asset
    /// @{

    /// Gives the target the source's bytes, thumbnail and, within one package, user-defined relationships.
    void cloneAssetRelationships(IDesignAsset* pIAssetSource, IDesignAsset* pIAssetTarget);

    /// The last of these alone: those from the source, and those to it from assets and from the package.
    bool _cloneUserDefinedRelationship(IDesignAsset* pIAssetSource, IDesignAsset* pIAssetTarget);

    /// `copyThumbnail` without its argument checks.
    void _cloneThumbnail(infrastructure::AbstractBoundary* pTarget, infrastructure::BoundaryResource* pThumbnail);

    /// Those that start at the asset. False, after a report, at the first whose target is no asset.
    bool _removeUserDefinedRelationships(IDesignAsset* pIAssetSource);

    /// Takes a resource or segment out of the folder, segment or component that holds it and out of the package, with
    /// every relationship to it and what a segment holds. Throws `PreconditionException` for a component and
    /// `InvalidParameterException` when the folder does not hold the asset.
    void detachAsset(IDesignFolder* pIFolder, IDesignAsset* pIAsset);
    /// @}

    /// Readies one asset for a save by committing its metadata. Throws `PreconditionException` while a stream is open
    /// on its part.
    void prepare(infrastructure::AbstractBoundary* pAsset);
};

} // namespace zel
