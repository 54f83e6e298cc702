#pragma once

#include <zel/design/Interfaces.h>
#include <zel/logical/package/Part.h>

#include <functional>

namespace zel::infrastructure {

using PartList = std::vector<SharedPtr<logical::package::Part>>;

/// Lends the visitor a component and then, breadth first, every segment and resource below it, loading them on the way.
void forEachAsset(IDesignComponent& component, const std::function<void(IDesignAsset&)>& visit);

/// The part of an asset of this library; empty once that is destroyed.
SharedPtr<logical::package::Part> partOf(IDesignAsset& asset);

/// What protecting or signing a component covers: the part of each asset, followed by its metadata, and none twice.
PartList componentParts(IDesignComponent& component);

} // namespace zel::infrastructure
