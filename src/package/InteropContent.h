#pragma once

#include <veltrix/core/storage/datastore/IDataStore.h>
#include <veltrix/data/structure/IContainerFrontEnd.h>

namespace veltrix::platform::package {

/// The container that holds the children of an interop-content resource, given the store of its bytes. Making it in an
/// empty store is no edit: writing that back would replace the bytes that a client gave the resource meanwhile.
inline SharedPtr<data::IContainer> interopContentOf(const SharedPtr<data::IDataStore>& spStore)
{
    const auto guard = spStore->guard();
    const bool bHadChanges = spStore->hasChanges();
    SharedPtr<data::IContainer> spContent = data::IContainerFrontEnd::toplevel(spStore, {});
    if (!bHadChanges)
        spStore->markWritten();
    return spContent;
}

} // namespace veltrix::platform::package
