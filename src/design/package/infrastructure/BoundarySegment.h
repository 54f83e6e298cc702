#pragma once

#include "design/package/infrastructure/AssetFace.h"
#include "design/package/infrastructure/Boundary.h"
#include "design/package/infrastructure/FolderFace.h"

#include <zel/design/IDesignSegment.h>
#include <zel/design/infrastructure/Segment.h>

namespace zel::infrastructure {

using BoundarySegmentBase = FolderFace<AssetFace<Boundary<IDesignSegment, Segment>>>;

extern template class AssetFace<Boundary<IDesignSegment, Segment>>;
extern template class FolderFace<AssetFace<Boundary<IDesignSegment, Segment>>>;

/// The object that a client holds for a segment.
class ZEL_API BoundarySegment final : public BoundarySegmentBase {
public:
    using Interface = IDesignSegment;
    using Element = Segment;
    using BoundarySegmentBase::BoundarySegmentBase;

    AbstractBoundary* replicate() const override { return new BoundarySegment(package(), handle(), broker()); }
};

} // namespace zel::infrastructure
