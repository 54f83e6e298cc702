#pragma once

#include <zel/design/services/IDesignSegmentService.h>
#include <zel/design/services/ServiceBase.h>

namespace zel {

/// The library's segment service. It keeps no state and is safe on any thread; two creates or destroys of one segment
/// at the same moment make the later one throw `ThreadException`.
class ZEL_API DesignSegmentService : public IDesignSegmentService, public ServiceBase {
public:
    explicit DesignSegmentService(DesignPackageServiceBroker* pBroker) : ServiceBase(pBroker) {}

    ZEL_NODISCARD IDesignSegment* createSegment(IDesignFolder* pIFolder, const WideString& zName) override;
    void destroySegment(IDesignSegment* pISegment) override;
    void moveSegment(IDesignFolder* pIDestination, IDesignSegment* pISegment) override;
    ZEL_NODISCARD IDesignSegmentEnumeration* enumerateSegments(IDesignFolder* pIFolder) override;
    ZEL_NODISCARD IDesignSegment* findSegment(IDesignFolder* pIFolder, const WideString& zName) override;
    ZEL_NODISCARD IDesignSegment* findSegmentByGUID(IDesignPackage* pIPackage, const core::ZELUUID& guid) override;

    /// @name The operations without their argument checks, for the library's own use
    /// @{
    infrastructure::BoundarySegment* innerCreateSegment(infrastructure::AbstractBoundary* pFolder,
                                                        const WideString& zName);
    void innerDestroySegment(infrastructure::BoundarySegment* pSegment);
    void innerMoveSegment(infrastructure::AbstractBoundary* pDestination, infrastructure::BoundarySegment* pSegment);
    ZEL_NODISCARD IDesignSegmentEnumeration* innerEnumerateSegments(infrastructure::AbstractBoundary* pFolder);
    infrastructure::BoundarySegment* innerFindSegment(infrastructure::AbstractBoundary* pFolder,
                                                      const WideString& zName);
    /// @}

    /// Brings the segment's resources and segments into the network. Returns when they are all there, whichever thread
    /// loads them.
    void loadSegment(infrastructure::BoundarySegment* pSegment);
};

} // namespace zel
