#pragma once

#include <veltrix/package/framework/SchemaDriver.h>

namespace veltrix::platform::package::driver {

/// The one driver of all typed objects on design assets. Its links lead to the resources of the component or segment
/// that a store belongs to. Safe on any thread.
class Driver1 final : public data::framework::SchemaDriver, public data::IURIResolver {
public:
    static Driver1& instance();

    data::IURIResolver* uriResolver() override { return this; }

    /// Creates a missing resource, as "application/binary".
    bool read(SharedPtr<IDataReader>& spReader, data::IDataStore* pStore, const WideString& zName) override;
    bool readwrite(SharedPtr<IDataStream>& spStream, data::IDataStore* pStore, const WideString& zName, bool bCreate,
                   const WideString& zContentType) override;
    bool locate(data::IDataStore* pStore, const WideString& zName, WideString& zReportedName) override;

private:
    Driver1();
};

} // namespace veltrix::platform::package::driver
