#pragma once

#include <veltrix/data/metadata/ISchemaLocator.h>
#include <veltrix/data/type/asset/v1/IAsset.h>

namespace zel {
class IDesignAsset;
}

namespace veltrix::platform::package::driver {

/// Gives a component or segment of a design package a typed view, which it keeps in resources of its own: "core.xml"
/// for the asset and its typed children, "cnx.xml" for its sub-assets, resources and cross-references.
///
/// Changes reach those resources through the asset's `commit`, so commit before saving. A move writes them too, and
/// is refused when it cannot. Once the design asset is destroyed or moved, or its package is unloaded or deleted, the
/// typed objects stay safe to call, but whatever needs the package fails. Safe on any thread.
class ZEL_API IDriverFrontEnd {
public:
    IDriverFrontEnd() = delete;

    /// A new object on every call, over data that all objects of that design asset share. Empty for a resource, within
    /// a locked component, for an asset of another library, and when "core.xml" cannot be read. The caller keeps the
    /// design asset.
    static SharedPtr<data::type::asset::v1::IAsset> GetAsset(zel::IDesignAsset* pIAsset);

    /// The schema of all such objects, for the life of the process.
    static data::ISchemaLocator& GetLocator();

    /// Frees the data, uncommitted changes included, of every asset of which no object, container or property is held.
    /// True when the data of some asset remains.
    static bool Cleanup();
};

} // namespace veltrix::platform::package::driver
