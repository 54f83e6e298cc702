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
        _sources.tryEmplace(WeakPtr<IDataSource>(spSource));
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
        for (const WeakPtr<IDataSource>& wpSource : _sources)
            if (SharedPtr<IDataSource> spSource = wpSource.lock())
                sources.push_back(std::move(spSource));
        return sources;
    }

private:
    /// Finds a source by its address, which a listed source keeps until it is removed.
    struct Address {
        static const IDataSource* of(const WeakPtr<IDataSource>& wpSource) { return wpSource.address(); }
        static const IDataSource* of(const IDataSource* pSource) { return pSource; }
        template <class Key>
        std::size_t operator()(const Key& key) const
        {
            return std::hash<const IDataSource*>()(of(key));
        }
    };
    struct SameAddress {
        template <class Key>
        bool operator()(const WeakPtr<IDataSource>& wpSource, const Key& key) const
        {
            return Address::of(wpSource) == Address::of(key);
        }
    };

    mutable Mutex _mutex;
    DataSourceSet* _pSet ZEL_GUARDED_BY(_mutex);
    core::FlatSet<WeakPtr<IDataSource>, Address, SameAddress> _sources ZEL_GUARDED_BY(_mutex);
};

} // namespace zel::logical::datasource
