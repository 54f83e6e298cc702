#pragma once

#include <zel/logical/datasource/IDataSourceOwner.h>

#include <vector>

namespace zel::logical::datasource {

/// Makes data sources of one kind and knows those that are alive. A source lives as long as its owner or anybody else
/// holds it. Safe on any thread.
class ZEL_API DataSourceSet {
public:
    DataSourceSet();
    DataSourceSet(const DataSourceSet&) = delete;
    DataSourceSet& operator=(const DataSourceSet&) = delete;
    /// Every owner lets go of its source of this set, unless that is in use.
    virtual ~DataSourceSet();

    /// A new, empty source; with `bInstall` it replaces the owner's, unless that is busy. The size hint is -1 for none.
    virtual SharedPtr<IDataSource> createDataSource(const SharedPtr<IDataSourceOwner>& spOwner = {},
                                                    bool bInstall = false, std::int64_t nSizeHint = -1) = 0;
    /// Takes a source of this set from its owner and forgets it. Dropping the last pointer to it does as well.
    virtual void releaseDataSource(const SharedPtr<IDataSource>& spSource);
    /// Whether its sources are `IReadWriteAccess`.
    virtual bool isFileBacked() const { return false; }

protected:
    /// The common end of `createDataSource`: lists the new source, installs it if asked to, and answers it.
    SharedPtr<IDataSource> _adopt(SharedPtr<IDataSource> spSource, const SharedPtr<IDataSourceOwner>& spOwner,
                                  bool bInstall);
    std::vector<SharedPtr<IDataSource>> _sources() const;

private:
    SharedPtr<DataSourceList> _spList;
};

/// Its sources keep their bytes in one memory buffer.
class ZEL_API MemBufDataSourceSet : public DataSourceSet {
public:
    SharedPtr<IDataSource> createDataSource(const SharedPtr<IDataSourceOwner>& spOwner = {}, bool bInstall = false,
                                            std::int64_t nSizeHint = -1) override;
};

/// Its sources keep their bytes in a temporary file, made at the first write. A source whose last writer failed lends
/// no reader until it has been written anew.
class ZEL_API TempFileDataSourceSet : public DataSourceSet {
public:
    SharedPtr<IDataSource> createDataSource(const SharedPtr<IDataSourceOwner>& spOwner = {}, bool bInstall = false,
                                            std::int64_t nSizeHint = -1) override;
    bool isFileBacked() const override { return true; }
};

} // namespace zel::logical::datasource
