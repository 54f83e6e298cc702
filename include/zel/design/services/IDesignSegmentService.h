#pragma once

#include <zel/design/services/ServiceTypes.h>

namespace zel {

/// Creates, finds, moves and destroys segments. Every object it answers is new and the caller's to delete; a finder
/// answers null when nothing matches.
class ZEL_API IDesignSegmentService {
public:
    virtual ~IDesignSegmentService() = default;

    /// Throws `IllegalStateException` when anything in the folder has the name, ignoring ASCII case, and
    /// `InvalidParameterException` for a name that no part can have.
    ZEL_NODISCARD virtual IDesignSegment* createSegment(IDesignFolder* pIFolder, const WideString& zName) = 0;

    /// Removes the segment, all it holds and every relationship to any of it. The object stays the caller's.
    virtual void destroySegment(IDesignSegment* pISegment) = 0;

    /// Moves the segment as `IDesignResourceService::moveFolder` moves a folder.
    virtual void moveSegment(IDesignFolder* pIDestination, IDesignSegment* pISegment) = 0;

    /// In the order of their names.
    ZEL_NODISCARD virtual IDesignSegmentEnumeration* enumerateSegments(IDesignFolder* pIFolder) = 0;

    ZEL_NODISCARD virtual IDesignSegment* findSegment(IDesignFolder* pIFolder, const WideString& zName) = 0;
    ZEL_NODISCARD virtual IDesignSegment* findSegmentByGUID(IDesignPackage* pIPackage, const core::ZELUUID& guid) = 0;
};

} // namespace zel
