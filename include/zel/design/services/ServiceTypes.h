#pragma once

#include <zel/Types.h>
#include <zel/design/Interfaces.h>

// What the service headers name without needing a definition.
namespace zel {

class DesignPackage;
class DesignPackageServiceBroker;

namespace package {
class Locator;
class Semantics;
} // namespace package

namespace infrastructure {
class AbstractBoundary;
class BoundaryComponent;
class BoundaryFolder;
class BoundaryResource;
class BoundarySegment;
class PackageDriver;
} // namespace infrastructure

} // namespace zel
