#pragma once

#include <zel/design/services/ServiceTypes.h>

#include <cstdint>

namespace zel {

/// What components, segments and resources have in common: thumbnails and user-defined relationships. Every object it
/// answers is new and the caller's to delete.
class ZEL_API IDesignAssetService {
public:
    virtual ~IDesignAssetService() = default;

    /// Null when the asset has none.
    ZEL_NODISCARD virtual IDesignResource* thumbnail(IDesignAsset* pIAsset) = 0;

    /// The resource must be of the asset's package; null leaves the asset without a thumbnail.
    virtual void setThumbnail(IDesignAsset* pIAsset, IDesignResource* pIResource) = 0;

    /// As `setThumbnail`, but a resource of another package is first copied to the "thumbnails" folder of the asset's.
    virtual void copyThumbnail(IDesignAsset* pIAsset, IDesignResource* pIResource) = 0;

    /// Relates two different assets of one package; adding what is there already changes nothing. Throws for a type
    /// that the library maintains itself.
    virtual bool addRelationship(IDesignAsset* pIAssetSource, IDesignAsset* pIAssetTarget,
                                 const WideString& zRelType) = 0;

    /// True also when there was no such relationship. Throws for a type that the library maintains itself.
    virtual bool removeRelationship(IDesignAsset* pIAssetSource, IDesignAsset* pIAssetTarget,
                                    const WideString& zRelType) = 0;

    /// Relates the asset to the resource of that name, created when missing, in the asset's own folder or, for a
    /// resource, in the folder that holds it.
    ZEL_NODISCARD virtual IDesignResource* createRelatedResource(IDesignAsset* pIAssetSource, const WideString& zName,
                                                                 const WideString& zType, const WideString& zRelType,
                                                                 std::int64_t nSize) = 0;

    ZEL_NODISCARD virtual IDesignResourceEnumeration* enumerateRelatedResources(IDesignAsset* pIAsset) = 0;
    ZEL_NODISCARD virtual IDesignResourceEnumeration* findRelatedResourceByType(IDesignAsset* pIAsset,
                                                                                const WideString& zRelType) = 0;
    ZEL_NODISCARD virtual IDesignSegmentEnumeration* enumerateRelatedSegments(IDesignAsset* pIAsset) = 0;
    ZEL_NODISCARD virtual IDesignSegmentEnumeration* findRelatedSegmentByType(IDesignAsset* pIAsset,
                                                                              const WideString& zRelType) = 0;

    /// Null when the part name is no asset's.
    ZEL_NODISCARD virtual IDesignAsset* URIToAsset(IDesignPackage* pIPackage, const WideString& zURI) = 0;
    virtual WideString assetToURI(IDesignAsset* pIAsset) = 0;
};

} // namespace zel
