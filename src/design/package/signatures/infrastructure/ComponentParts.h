#pragma once

#include <zel/design/infrastructure/Nodes.h>
#include <zel/logical/package/Part.h>

#include <vector>

// What signing and protecting cover. These lists go by what lies in the package and not by its relationships alone,
// which no signature covers: a part that nothing leads to can still be found by its name, or be taken for an asset's
// metadata. None holds a part twice, and each loads whatever is still only stored.
namespace zel::infrastructure {

class AbstractBoundary;
class PackageDriver;

using PartList = std::vector<SharedPtr<logical::package::Part>>;

/// The parts that keep the metadata and the references of an asset's part.
PartList metadataParts(logical::package::Part& part);

/// A component's own part and that of every segment and resource below it, each followed by its metadata; then whatever
/// else lies in its folder, except GUID parts and password parts. The component is given by its bound node, or by its
/// boundary, which must be alive.
PartList componentParts(PackageDriver& driver, const SharedPtr<Node::Handle>& spComponent);
PartList componentParts(AbstractBoundary& component);

/// Those of `componentParts` that are the component's to encrypt. A stored relationship may lead anywhere, and must not
/// put another component's part, or the description of an encrypted one, under this component's key.
PartList protectableParts(PackageDriver& driver, const SharedPtr<Node::Handle>& spComponent);
PartList protectableParts(AbstractBoundary& component);

/// The `componentParts` of every component, and all thumbnails but the package's own.
PartList packageParts(PackageDriver& driver);

} // namespace zel::infrastructure
