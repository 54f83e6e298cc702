#pragma once

#include <veltrix/core/FlatMap.h>
#include <veltrix/core/thread/Mutex.h>
#include <zel/logical/datasource/IDataSource.h>

#include <vector>

namespace zel::logical::datasource {

/// The living sources of a set. The set and its sources share it, so either may go first.
class DataSourceList {
public:
    explicit DataSourceList(DataSourceSet* pSet) : _pSet(pSet) {}

    void add(const SharedPtr<IDataSource>& spSource)
    {
        const Mutex::ScopedLock lock(_mutex);
        _sources.tryEmplace(spSource.get(), spSource);
    }

    bool remove(const IDataSource* pSource)
    {
        const Mutex::ScopedLock lock(_mutex);
        return _sources.erase(pSource);
    }

    /// Null for a source that is not listed.
    DataSourceSet* setOf(const IDataSource* pSource) const
    {
        const Mutex::ScopedLock lock(_mutex);
        return _sources.contains(pSource) ? _pSet : nullptr;
    }

    std::vector<SharedPtr<IDataSource>> sources() const
    {
        std::vector<SharedPtr<IDataSource>> sources;
        const Mutex::ScopedLock lock(_mutex);
        for (const auto& [pSource, wpSource] : _sources)
            if (SharedPtr<IDataSource> spSource = wpSource.lock())
                sources.push_back(std::move(spSource));
        return sources;
    }

private:
    mutable Mutex _mutex;
    DataSourceSet* _pSet ZEL_GUARDED_BY(_mutex);
    core::FlatMap<const IDataSource*, WeakPtr<IDataSource>> _sources ZEL_GUARDED_BY(_mutex);
};

} // namespace zel::logical::datasource
