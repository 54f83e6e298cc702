#pragma once

#include <zel/design/services/IDesignReferenceService.h>
#include <zel/design/services/ServiceBase.h>

namespace zel {

namespace infrastructure {
class AbstractBoundary;
class BoundaryReference;
} // namespace infrastructure

/// The library's reference service. A reference is stored as a table in its owner's reference metadata, and is a node
/// of the package's network from the first time the owner's references are asked for.
class ZEL_API DesignReferenceService : public IDesignReferenceService, public ServiceBase {
public:
    explicit DesignReferenceService(DesignPackageServiceBroker* pBroker) : ServiceBase(pBroker) {}

    ZEL_NODISCARD IDesignReference* createReference(IDesignAsset* pIAsset, const WideString& spzIdentifier) override;
    ZEL_NODISCARD IDesignReference* createDependency(IDesignAsset* pIAsset, const WideString& zIdentifier) override;
    void removeReference(IDesignAsset* pIAsset, const WideString& zIdentifier) override;
    void destroyReference(IDesignReference* pIReference) override;
    ZEL_NODISCARD IDesignReference* findReference(IDesignAsset* pIAsset, const WideString& spzIdentifier) override;
    ZEL_NODISCARD IDesignReferenceEnumeration* enumerateReferences(IDesignAsset* pIAsset) override;

    /// The operations without their argument checks, as the assets call them. Each loads the references first.
    ZEL_NODISCARD IDesignReference* innerCreateReference(infrastructure::AbstractBoundary* pOwner,
                                                         const WideString& zIdentifier);
    ZEL_NODISCARD IDesignReference* innerFindReference(infrastructure::AbstractBoundary* pOwner,
                                                       const WideString& zIdentifier);
    ZEL_NODISCARD IDesignReferenceEnumeration* innerEnumerateReferences(infrastructure::AbstractBoundary* pOwner);
    void innerLoadReferences(infrastructure::AbstractBoundary* pOwner);
    void innerDestroyReference(infrastructure::BoundaryReference* pReference);
};

} // namespace zel
