/*
 * Gives clients an `IDesignComponent` over a component's node by layering `FolderFace` and
 * `AssetFace` on `Boundary`, whose inherited constructor throws unless the node's data is a
 * `Component`.
 */
#pragma once

#include "design/package/infrastructure/AssetFace.h"
#include "design/package/infrastructure/Boundary.h"
#include "design/package/infrastructure/FolderFace.h"

#include <zel/design/IDesignComponent.h>
#include <zel/design/infrastructure/Component.h>

namespace zel::infrastructure {

using BoundaryComponentBase = FolderFace<AssetFace<Boundary<IDesignComponent, Component>>>;

// Includers do not instantiate this base implicitly; its arguments must match those in the alias
// above.
extern template class AssetFace<Boundary<IDesignComponent, Component>>;
extern template class FolderFace<AssetFace<Boundary<IDesignComponent, Component>>>;

/// The object that a client holds for a component.
class ZEL_API BoundaryComponent final : public BoundaryComponentBase {
public:
    using Interface = IDesignComponent;
    using Element = Component;
    using BoundaryComponentBase::BoundaryComponentBase;

    // Copies only the client's object: both share one node and thus one component.
    AbstractBoundary* replicate() const override { return new BoundaryComponent(package(), handle(), broker()); }
    WideString className() const override { return element().className(); }
};

} // namespace zel::infrastructure
