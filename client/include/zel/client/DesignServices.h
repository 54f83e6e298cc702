#pragma once

// All that a program needs to work with design files: designs, components, segments, folders and resources; properties
// with units (`data::unitCode`, `data::unitName`); references to other designs; protection with a `client::Key` and
// signing under a key and certificate of the crypto provider; and the reporting entry with its receiver.

#include <veltrix/core/EachOwned.h>
#include <veltrix/core/crypto/IProvider.h>
#include <veltrix/core/io/Streams.h>
#include <veltrix/core/memory/Ownership.h>
#include <veltrix/core/reporting/ReportingEntry.h>
#include <zel/client/FileLocator.h>
#include <zel/client/KeyProxy.h>
#include <zel/design/Entry.h>
#include <zel/design/IDesignComponent.h>
#include <zel/design/IDesignPackage.h>
#include <zel/design/IDesignResource.h>
#include <zel/design/IDesignSegment.h>
#include <zel/design/metadata/IDataFrontEnd.h>
#include <zel/design/metadata/IDesignPropertyTable.h>
#include <zel/design/metadata/IDesignPropertyValue.h>
#include <zel/design/metadata/Units.h>
#include <zel/design/reference/IDesignReference.h>
#include <zel/design/services/DesignPackageServiceBroker.h>
#include <zel/design/services/IDesignSecurityService.h>

#include <memory>

namespace zel::client {

/// A broker that owns every service of the library, and those that keep packages in ZIP files.
/// It must outlive its packages.
ZEL_NODISCARD ZEL_CLIENT_API std::unique_ptr<DesignPackageServiceBroker> createDesignBroker();

/// A new, empty package with the default semantics.
ZEL_NODISCARD ZEL_CLIENT_API std::unique_ptr<IDesignPackage> createDesign(DesignPackageServiceBroker& broker);

/// The package in a file, to which `update` writes it back. Throws `IOException` when the file cannot be read as one.
ZEL_NODISCARD ZEL_CLIENT_API std::unique_ptr<IDesignPackage> loadDesign(DesignPackageServiceBroker& broker,
                                                                        const std::string& zPath);

/// Writes the package to a file, which is replaced as a whole or not at all.
ZEL_CLIENT_API void saveDesign(IDesignPackage& package, const std::string& zPath);

} // namespace zel::client
