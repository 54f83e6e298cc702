#pragma once

#include "package/driver/DriverRegistry.h"

namespace veltrix::platform::package::driver {

/// Hands out the reader, writer or stream that `create` makes of a resource beside a mapped store. Given a content
/// type, it first creates a resource that is missing. False, with the pointer as it was, when the resource cannot be
/// had.
template <class Stream, class Create>
bool streamOf(SharedPtr<Stream>& spStream, const data::IDataStore* pStore, const WideString& zName,
              const WideString& zTypeToCreate, Create create)
{
    const SharedPtr<zel::IDesignFolder> spFolder = DriverRegistry::instance().designAssetOf(pStore);
    if (!spFolder)
        return false;
    try {
        auto pResource = own(spFolder->findResource(zName));
        if (!pResource && !zTypeToCreate.isEmpty())
            pResource = own(spFolder->createResource(zName, zTypeToCreate));
        if (!pResource)
            return false;
        spStream = own(create(*pResource));
        return spStream != nullptr;
    } catch (const Exception&) {
        // The name comes from a stored document and may be none that a resource can have. That has been reported.
        return false;
    }
}

} // namespace veltrix::platform::package::driver
