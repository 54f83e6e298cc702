#pragma once

#include "package/Names.h"
#include "package/driver/DriverRegistry.h"

#include <veltrix/core/memory/Ownership.h>

namespace veltrix::platform::package::driver {

/// A stored document can name any resource, but a write to one of these would replace the asset's own data.
inline bool isOwnPart(const WideString& zName)
{
    return zName == names::kzCorePart || zName == names::kzConnectionsPart;
}

/// Hands out the reader, writer or stream that `create` makes of a resource beside a mapped store. Given a content
/// type, it first creates a resource that is missing. False, with the pointer as it was, when the resource cannot be
/// had, or is one of the asset's own parts and would be open to writing.
template <class Stream, class Create>
bool streamOf(SharedPtr<Stream>& spStream, const data::IDataStore* pStore, const WideString& zName,
              const WideString& zTypeToCreate, Create create)
{
    const DriverRegistry::AssetUse folder = DriverRegistry::instance().designAssetOf(pStore);
    if (!folder || (std::is_base_of_v<IDataWriter, Stream> && isOwnPart(zName)))
        return false;
    try {
        auto pResource = own(folder->findResource(zName));
        if (!pResource && !zTypeToCreate.isEmpty())
            pResource = own(folder->createResource(zName, zTypeToCreate));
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
