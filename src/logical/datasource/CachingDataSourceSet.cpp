/*
 * Serves cached data sources from the ones beneath them, and can hand those back to the owners.
 * For each source the owner first takes the underlying one, then the cached one is detached and
 * released. The first that is in use ends the run with false, and those already handled stay
 * restored.
 */
#include <veltrix/core/storage/cache/CacheContainer.h>
#include <zel/logical/datasource/CachingDataSourceSet.h>
#include <zel/logical/datasource/PartStreams.h>

namespace zel::logical::datasource {
namespace {

/// Lets a `PartReader` read a source that belongs to no part.
class BareSource final : public IDataSourceOwner {
public:
    explicit BareSource(SharedPtr<IDataSource> spSource) : _spBare(std::move(spSource)) {}

    SharedPtr<IDataSource> dataSource() override { return _spBare; }
    void setModified() override {}

private:
    SharedPtr<IDataSource> _spBare;
};

} // namespace

SharedPtr<IDataSource> CachingDS::underlying() const
{
    // The caller gets its own reference, so a later `detach` does not pull the source away from
    // it.
    const Mutex::ScopedLock lock(_mutex);
    return _spUnderlying;
}

void CachingDS::detach()
{
    const Mutex::ScopedLock lock(_mutex);
    resetOwner();
    _spUnderlying.reset();
}

std::int64_t CachingDS::size() const
{
    const SharedPtr<IDataSource> spUnderlying = underlying();
    return spUnderlying ? spUnderlying->size() : 0;
}

std::unique_ptr<IDataReadStream> CachingDS::_createReader()
{
    auto pReader = std::make_unique<PartReader>(makeShared<BareSource>(underlying()));
    return pReader->open() ? std::move(pReader) : nullptr;
}

bool CachingDataSourceSet::restoreUnderlyingSources()
{
    if (_spContainer)
        _spContainer->stopSerialization();

    for (const SharedPtr<IDataSource>& spSource : _sources()) {
        auto& cached = dynamic_cast<CachingDS&>(*spSource);
        const SharedPtr<IDataSourceOwner> spOwner = cached.owner();
        // A busy source is caught before its owner is touched; one without an owner needs no
        // exchange.
        if (cached.isBusy() || (spOwner && !spOwner->_setDataSource(cached.underlying(), false))) {
            report::error(u"Cannot change the DataSource on this Part because it is in use");
            return false;
        }
        // Must follow the exchange, since `underlying` returns null from here on.
        cached.detach();
        releaseDataSource(spSource);
    }
    return true;
}

} // namespace zel::logical::datasource
