#pragma once

#include "design/package/infrastructure/BoundaryEnumeration.h"

#include <zel/design/infrastructure/PackageDriver.h>

// The walks over the user-defined relationships of a start, which is a `PackageDriver` for the package or the
// `AbstractBoundary` of an asset. Targets that do not resolve, or are of another kind, are left out.
namespace zel::infrastructure {

class AbstractBoundary;

/// Each target once, in the order of their URIs, so that it never depends on how a load ran.
ZEL_API NodeList relatedNodes(PackageDriver& start, RelationshipDescriptor::teElement eKind);
ZEL_API NodeList relatedNodes(AbstractBoundary& start, RelationshipDescriptor::teElement eKind);

/// The targets of one type, in the order of the relationships.
ZEL_API NodeList relatedNodes(PackageDriver& start, RelationshipDescriptor::teElement eKind,
                              const WideString& zRelType);
ZEL_API NodeList relatedNodes(AbstractBoundary& start, RelationshipDescriptor::teElement eKind,
                              const WideString& zRelType);

/// A new enumeration, the caller's, of the related elements that a `BoundaryClass` stands for.
template <class BoundaryClass, class Start>
auto* enumerateRelated(Start& start)
{
    NodeList nodes = relatedNodes(start, BoundaryClass::Element::keElementType);
    return enumerateBoundaries<BoundaryClass>(start.package(), std::move(nodes));
}

/// The same for one relationship type.
template <class BoundaryClass, class Start>
auto* findRelatedByType(Start& start, const WideString& zRelType)
{
    NodeList nodes = relatedNodes(start, BoundaryClass::Element::keElementType, zRelType);
    return enumerateBoundaries<BoundaryClass>(start.package(), std::move(nodes));
}

} // namespace zel::infrastructure
