#pragma once

#include <veltrix/core/thread/Mutex.h>
#include <veltrix/package/Types.h>
#include <veltrix/package/framework/SchemaDriver.h>

#include <vector>

namespace veltrix::platform::package::services::infrastructure {

/// The schema and the factories that all packages of one broker share, and the source of their asset databases.
/// Safe on any thread.
class ZEL_API PlatformDataService final : public data::framework::SchemaDriver,
                                          public data::IURIResolver,
                                          public PooledObject {
public:
    /// Declares a schema in the service's `datastore` and registers the factories for it.
    class ZEL_API ISchemaBuilder {
    public:
        virtual ~ISchemaBuilder() = default;
        virtual void build(PlatformDataService& service) = 0;
    };

    explicit PlatformDataService(ISchemaBuilder& builder);
    ~PlatformDataService() override;

    /// These three only warn, and the last two fail: resources are resolved by the database of their package.
    /// @{
    data::IURIResolver* uriResolver() override;
    bool read(SharedPtr<IDataReader>& spReader, IDataStore* pStore, const WideString& zName) override;
    bool readwrite(SharedPtr<IDataStream>& spStream, IDataStore* pStore, const WideString& zName, bool bCreate,
                   const WideString& zContentType) override;
    /// @}

    /// An empty database over the root, from the pool if that has one.
    bool acquireDatabase(SharedPtr<Database>& spDatabase, SharedPtr<Root> spRoot);

    /// Clears the database of a package that is going, and pools it unless somebody still has a link to it.
    void releaseDatabase(SharedPtr<Database> spDatabase);

private:
    SharedPtr<Database> _takeFromPool();

    Mutex _poolMutex;
    std::vector<SharedPtr<Database>> _pool ZEL_GUARDED_BY(_poolMutex);
};

} // namespace veltrix::platform::package::services::infrastructure
