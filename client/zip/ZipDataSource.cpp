/*
 * Gives a stored part a data source that reads its entry in the opened file; an owner that is no
 * part, or whose name is not stored there, gets null.
 */
#include "zip/ZipDataSource.h"

#include <zel/logical/package/Part.h>

namespace zel::client {

using namespace logical::datasource;

SharedPtr<IDataSource> ZipDataSourceSet::createDataSource(const SharedPtr<IDataSourceOwner>& spOwner, bool bInstall,
                                                          std::int64_t)
{
    const auto spPart = dynamicCast<logical::package::Part>(spOwner);
    const StoredPackage::Part* pStored = spPart && _spStored ? _spStored->find(spPart->name().utf8()) : nullptr;
    if (!pStored)
        return nullptr;
    return _adopt(makeShared<ZipDataSource>(_spStored->archive(), pStored->nEntry), spOwner, bInstall);
}

} // namespace zel::client
