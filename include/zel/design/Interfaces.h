#pragma once

#include <zel/Types.h>

namespace veltrix::platform::core {
class ZELUUID;
} // namespace veltrix::platform::core

// The design layer's interfaces by name. An enumeration of them hands out a new object, the caller's to delete, each
// time it is asked for an item; `eachOwned` walks one without a `delete` in sight.
namespace zel {

using core::ZELUUID;

class IDesignAsset;
class IDesignComponent;
class IDesignFolder;
class IDesignPackage;
class IDesignPackageProperties;
class IDesignProperty;
class IDesignPropertyTable;
class IDesignReference;
class IDesignResource;
class IDesignSegment;
class IDesignSignature;

using IDesignComponentEnumeration = IEnumeration<IDesignComponent*>;
using IDesignFolderEnumeration = IEnumeration<IDesignFolder*>;
using IDesignPropertyEnumeration = IEnumeration<IDesignProperty*>;
using IDesignReferenceEnumeration = IEnumeration<IDesignReference*>;
using IDesignResourceEnumeration = IEnumeration<IDesignResource*>;
using IDesignSegmentEnumeration = IEnumeration<IDesignSegment*>;
using IDesignSignatureEnumeration = IEnumeration<IDesignSignature*>;

} // namespace zel
