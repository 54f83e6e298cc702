#pragma once

#include <veltrix/data/type/gfx/v1/IRenderingMesh.h>
#include <veltrix/data/type/gfx/v1/SceneObjects.h>
#include <veltrix/data/type/xref/v1/IXRef.h>

namespace veltrix::platform::data::type::gfx::v1 {

/// Objects, their geometry and the graph of relations between them. Field: "fullname".
///
/// A relation leads from a child of `objects` to another, or to a target of `xref`. Each parenting, instancing or
/// connecting relation has a back link, a dependency from its target to its source, which stays for as long as any
/// of them joins the two.
///
/// The scene of a platform package also drops the entries that a removal leaves empty, refuses to `unrelate` a node
/// from itself, and answers `removeNode` with whether the node had a relation of its own.
class ZEL_DATA_API IScene : public IType {
public:
    static constexpr std::uint32_t _kID = 0x303;

    enum teRelation : std::uint32_t { eParenting = 0, eInstancing = 1, eConnecting = 2, eDependencies = 3 };

    /// Each is empty only when the stored child of its name is of another type.
    virtual SharedPtr<IRenderingSet> objects() = 0;
    virtual SharedPtr<IRenderingMesh> geometry() = 0;
    virtual SharedPtr<xref::v1::IXRef> xref() = 0;

    virtual SharedPtr<IContainer> relation(teRelation eKind, const WideString& zSource, const WideString& zTarget) = 0;

    /// The source's entry, whose children are named after its targets.
    virtual SharedPtr<IContainer> related(teRelation eKind, const WideString& zSource) = 0;

    /// The relation's container; empty when either node is unknown.
    virtual SharedPtr<IContainer> relate(teRelation eKind, const WideString& zSource, const WideString& zTarget) = 0;
    virtual bool unrelateAll(teRelation eKind, const WideString& zSource) = 0;
    virtual bool unrelate(teRelation eKind, const WideString& zSource, const WideString& zTarget) = 0;

    /// Removes the relations from and to the node. The node itself stays among the objects.
    virtual bool removeNode(const WideString& zName) = 0;
};

} // namespace veltrix::platform::data::type::gfx::v1
