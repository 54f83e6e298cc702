/*
 * Hands out databases and takes them back for reuse. A request takes the database pooled last and
 * resets it to the new root, or makes a fresh one when the pool is empty or the reset fails. A
 * returned database is cleared, and goes into the pool only when nothing else refers to it. The
 * URI resolver methods do no work here; their messages point callers to Database.
 */
#include "package/Failure.h"
#include "package/services/infrastructure/Database.h"

#include <veltrix/core/storage/datastore/IDataStore.h>
#include <veltrix/package/services/infrastructure/PlatformDataService.h>
#include <zel/logical/package/Root.h>

namespace veltrix::platform::package::services::infrastructure {

PlatformDataService::PlatformDataService(ISchemaBuilder& builder)
    : SchemaDriver(IDataStore::make(nullptr, 128, 4096, 8192))
{
    builder.build(*this);
}

PlatformDataService::~PlatformDataService() = default;

data::IURIResolver* PlatformDataService::uriResolver()
{
    report::warning("IURIResolver not implemented on service - acquire interface from Database instead");
    return this;
}

bool PlatformDataService::read(SharedPtr<IDataReader>&, IDataStore*, const WideString&)
{
    return decline("IURIResolver::read() not implemented on service - acquire interface from Database instead");
}

bool PlatformDataService::readwrite(SharedPtr<IDataStream>&, IDataStore*, const WideString&, bool, const WideString&)
{
    return decline("IURIResolver::readwrite() not implemented on service - acquire interface from Database instead");
}

bool PlatformDataService::acquireDatabase(SharedPtr<Database>& spDatabase, SharedPtr<Root> spRoot)
{
    spDatabase = _takeFromPool();
    if (!spDatabase || !spDatabase->reset(spRoot))
        spDatabase = makeShared<Database>(this, std::move(spRoot));
    return true;
}

void PlatformDataService::releaseDatabase(SharedPtr<Database> spDatabase)
{
    // The parameter is itself one holder, so a caller that keeps its own pointer raises the count
    // to 2 and the database is not pooled.
    spDatabase->clear();

    // Through a link that is left, an orphaned asset would wake up in the next package. The strong holders together
    // count as one weak reference.
    if (spDatabase.count() == 1 && spDatabase->counter()->weakCount() == 1) {
        // ServiceBroker gives the database a pointer that shares the broker's ownership. Kept in
        // the pool, which belongs to that same broker, it would close a cycle.
        spDatabase->keepAlive(nullptr);
        const Mutex::ScopedLock lock(_poolMutex);
        _pool.push_back(std::move(spDatabase));
    }
}

SharedPtr<Database> PlatformDataService::_takeFromPool()
{
    const Mutex::ScopedLock lock(_poolMutex);
    if (_pool.empty())
        return {};
    SharedPtr<Database> spDatabase = std::move(_pool.back());
    _pool.pop_back();
    return spDatabase;
}

} // namespace veltrix::platform::package::services::infrastructure
