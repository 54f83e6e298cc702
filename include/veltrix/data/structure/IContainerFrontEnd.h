#pragma once

#include <veltrix/data/structure/IContainer.h>

namespace veltrix::platform::data::structure {

/// The way into a data store's containers. The store must be new, or hold nothing but containers.
/// Safe on any thread.
class ZEL_DATA_API IContainerFrontEnd {
public:
    IContainerFrontEnd() = delete;

    /// The top-level container of that name, which may be empty, made when missing.
    /// Empty, after a report, when the store's records are damaged.
    static SharedPtr<IContainer> toplevel(const SharedPtr<IDataStore>& spStore, const WideString& zName);

    /// The same, but it never changes the store.
    ZEL_NODISCARD static SharedPtr<IContainer> find(const SharedPtr<IDataStore>& spStore, const WideString& zName);
};

} // namespace veltrix::platform::data::structure
