#pragma once

#include "design/package/services/infrastructure/ElementTree.h"

#include <zel/design/services/ServiceTypes.h>

// A move copies the element and all that shares its fate, gives the copies the relationships of their sources, and only
// then destroys the sources. When anything before that fails, the copies are destroyed instead. The sources
// are claimed throughout, so an edit of one on another thread is refused and not lost.
namespace zel::infrastructure {

/// Moves a resource, folder or segment into a folder of any package. A component becomes a plain folder there.
void moveToFolder(AbstractBoundary& source, AbstractBoundary& destination,
                  ElementTree::teExtent eExtent = ElementTree::eWhole);

/// Moves a component into another package.
void moveToPackage(BoundaryComponent& source, DesignPackage& destination);

} // namespace zel::infrastructure
