#pragma once

#include <zel/design/infrastructure/FolderAsset.h>

namespace zel::infrastructure {

/// The element behind `IDesignSegment`.
class ZEL_API Segment : public FolderAsset {
public:
    static constexpr teElement keElementType = RelationshipDescriptor::eSegment;

    teElement elementType() const override { return keElementType; }

protected:
    explicit Segment(const SharedPtr<Part>& spPart) : FolderAsset(spPart) {}
};

/// A segment as the data of a node.
class ZEL_API SegmentNode final : public Segment, public Node::Data, public PooledObject {
public:
    explicit SegmentNode(const SharedPtr<Part>& spPart) : Segment(spPart) {}
};

} // namespace zel::infrastructure
