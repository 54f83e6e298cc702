#pragma once

#include <zel/logical/datasource/DataSourceSet.h>

#include <memory>

namespace veltrix::platform::core::storage::cache {
class CacheContainer;
} // namespace veltrix::platform::core::storage::cache

namespace zel::logical::datasource {

/// A read-only source in front of a stored one. It reads through; a client's subclass answers from its cache instead.
class ZEL_API CachingDS : public IDataSource {
public:
    explicit CachingDS(SharedPtr<IDataSource> spUnderlying) : _spUnderlying(std::move(spUnderlying)) {}

    /// Empty after `detach`.
    SharedPtr<IDataSource> underlying() const;
    /// Clears the links to the owner and to the underlying source.
    void detach();

    bool isWritable() const override { return false; }
    std::int64_t size() const override;

protected:
    std::unique_ptr<IDataReadStream> _createReader() override;
    std::unique_ptr<IDataWriter> _createWriter() override { return nullptr; }

private:
    SharedPtr<IDataSource> _spUnderlying;
};

/// Stands in for a package's data-source set while the package has a cache container.
/// The client's subclass makes a `CachingDS` over a source of the underlying set in `createDataSource`.
class ZEL_API CachingDataSourceSet : public DataSourceSet {
public:
    using CacheContainer = core::storage::cache::CacheContainer;

    CachingDataSourceSet(std::unique_ptr<DataSourceSet> pUnderlying, SharedPtr<CacheContainer> spContainer)
        : _pUnderlying(std::move(pUnderlying)), _spContainer(std::move(spContainer))
    {}

    DataSourceSet* underlyingSet() const { return _pUnderlying.get(); }
    std::unique_ptr<DataSourceSet> takeUnderlyingSet() { return std::move(_pUnderlying); }
    const SharedPtr<CacheContainer>& cacheContainer() const { return _spContainer; }

    /// Stops the container's serialisation and gives every part its underlying source back.
    /// False, with an error report, at the first source that is in use.
    bool restoreUnderlyingSources();

private:
    std::unique_ptr<DataSourceSet> _pUnderlying;
    SharedPtr<CacheContainer> _spContainer;
};

} // namespace zel::logical::datasource
