#pragma once

#include <zel/design/infrastructure/Nodes.h>

namespace zel::infrastructure {

/// The data of the first node of a package's network, from which components, thumbnails and signatures hang.
class PackageRoot final : public Node::Data {};

} // namespace zel::infrastructure
