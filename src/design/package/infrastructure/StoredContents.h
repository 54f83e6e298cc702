#pragma once

#include "design/package/infrastructure/AbstractBoundary.h"

#include <zel/design/infrastructure/FolderAsset.h>
#include <zel/design/infrastructure/PackageDriver.h>

// Bringing what a component or segment holds in the file into the network: all of it once, or one child by its name.
// Components and segments share every step; only their messages differ.
namespace zel::infrastructure {

/// The node itself when it is a component or segment, otherwise the nearest that encloses it. Throws
/// `InvariantException` when none does.
SharedPtr<Node::Handle> owningAsset(const SharedPtr<Node::Handle>& spNode);

/// Brings the stored resources and segments of a component or segment into the network, once; returns when they are
/// all there, whichever thread loads them. One that cannot be brought in is reported and left out. Throws
/// `ThreadException` while a component is claimed for destruction, and `SideEffectException` when the owner's assets
/// folder cannot be had or its relationships to its contents are lost.
void loadContents(PackageDriver& driver, FolderAsset& owner);

/// Brings in the stored child of that name in a component's folder alone, as its URI would, while the component's
/// contents are not loaded: a stored resource or segment that names the component as its owner. Null for any other,
/// which only loading the contents can tell.
SharedPtr<Node::Handle> findStoredChild(AbstractBoundary& folder, const WideString& zName);

} // namespace zel::infrastructure
