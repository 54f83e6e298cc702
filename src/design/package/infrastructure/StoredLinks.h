#pragma once

#include "design/package/infrastructure/AbstractBoundary.h"

#include <zel/logical/package/Relationship.h>

// The links that clients made between assets, as an asset's part keeps them.
namespace zel::infrastructure {

/// Whether clients may link assets by this type. The link to a password part is no system type, but not theirs either.
bool isClientType(const WideString& zRelType);

/// Whether a relationship is a client's link to a part of the package.
bool isClientLink(const logical::package::Relationship& relationship);

/// Connects the asset's node, once, to the node of each target of the client's links that its part keeps, unless a
/// connection to that target is there already. A target that cannot be resolved is reported and left out. Throws
/// `ThreadException` while the asset is claimed for destruction, and as `requireAlive` for one that is gone.
void loadStoredLinks(AbstractBoundary& asset);

} // namespace zel::infrastructure
