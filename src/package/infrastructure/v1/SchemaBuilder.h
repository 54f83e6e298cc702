#pragma once

#include <veltrix/package/services/infrastructure/PlatformDataService.h>

namespace veltrix::platform::package::infrastructure::v1 {

/// Declares the schema of platform packages in a data service, and registers the version-1 factories there.
/// It has no state, so one builder serves any number of services and threads.
class SchemaBuilder final : public services::infrastructure::PlatformDataService::ISchemaBuilder {
public:
    void build(services::infrastructure::PlatformDataService& service) override;
};

} // namespace veltrix::platform::package::infrastructure::v1
