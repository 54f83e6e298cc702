#pragma once

#include <zel/design/infrastructure/PackageDriver.h>

namespace zel::infrastructure {

/// `loadContents` of the component or segment that the node of a folder is or lies in, unless it is loaded; a component
/// service of the client's own is asked through its slot. Any other node, and one that is gone, is left alone. Throws
/// `IllegalStateException` when the broker has no service of the owner's kind.
void loadEnclosingContents(PackageDriver& driver, const SharedPtr<Node::Handle>& spNode);

} // namespace zel::infrastructure
