/*
 * Leads from a design asset to its typed object: the registry maps the store of "core.xml", and
 * the driver makes the object for the child "asset" in that store's container "content".
 */
#include "design/package/infrastructure/Arguments.h"
#include "package/Names.h"
#include "package/driver/Driver1.h"
#include "package/driver/DriverRegistry.h"

#include <veltrix/data/structure/IContainerFrontEnd.h>
#include <veltrix/package/driver/IDriverFrontEnd.h>
#include <veltrix/package/framework/Base.h>

namespace veltrix::platform::package::driver {

SharedPtr<data::type::asset::v1::IAsset> IDriverFrontEnd::GetAsset(zel::IDesignAsset* pIAsset)
{
    // A resource has no typed object, and an asset of another library no data of this one.
    if (dynamic_cast<zel::IDesignFolder*>(pIAsset) == nullptr || zel::infrastructure::boundaryOf(pIAsset) == nullptr)
        return {};
    // While the asset stays mapped the registry answers with the same store, so typed objects
    // fetched separately for one asset see each other's edits.
    const auto spStore = DriverRegistry::instance().mapStore(*pIAsset, names::kzCorePart, &GetLocator());
    const auto spContent = data::IContainerFrontEnd::toplevel(spStore, names::kzContent);
    return data::framework::createObject<data::type::asset::v1::IAsset>(Driver1::instance(), spContent.get(),
                                                                        names::kzAsset);
}

data::ISchemaLocator& IDriverFrontEnd::GetLocator()
{
    return *Driver1::instance().schemaLocator();
}

// True means that some stores are still mapped afterwards, not that the cleanup succeeded.
bool IDriverFrontEnd::Cleanup()
{
    return DriverRegistry::instance().cleanup();
}

} // namespace veltrix::platform::package::driver
