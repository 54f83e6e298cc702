// The members of Part that depend on whether it is protected.

#include <zel/logical/package/Part.h>

namespace zel::logical::package {

using datasource::IDataSource;

SharedPtr<IDataSource> Part::dataSource()
{
    return IDataSourceOwner::dataSource();
}

SharedPtr<IDataSource> Part::dataSourceForSave()
{
    return IDataSourceOwner::dataSource();
}

unsigned Part::compressionMode()
{
    return _nCompressionMode;
}

void Part::compressionMode(unsigned nMode)
{
    if (_nCompressionMode.exchange(nMode) != nMode)
        setModified();
}

} // namespace zel::logical::package
