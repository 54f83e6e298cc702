/*
 * Makes memory and temporary-file sources and tracks them in a list shared with the sources. Each
 * createDataSource builds its source through makeSource and passes it to _adopt, which lists it
 * and, if asked, offers it to an owner. releaseDataSource takes a source off the list and asks its
 * owner to let go of it, and the destructor does this for each source still living.
 */
#include "logical/datasource/DataSourceList.h"
#include "logical/datasource/MemBufDS.h"
#include "logical/datasource/TempFileDS.h"

#include <zel/logical/datasource/DataSourceSet.h>

#include <new>

namespace zel::logical::datasource {
namespace {

constexpr Message kNoMemorySource{"pDS", "zel::logical::datasource::MemBufDataSourceSet::createDataSource",
                                  "src\\logical\\DataSource\\MemBufDataSourceSet", 46};
constexpr Message kNoFileSource{"pDS", "zel::logical::datasource::TempFileDataSourceSet::createDataSource",
                                "src\\logical\\DataSource\\TempFileDataSourceSet", 30};

template <class Source, class... Arguments>
SharedPtr<IDataSource> makeSource(const Message& failure, Arguments... arguments)
{
    try {
        return makeShared<Source>(arguments...);
    } catch (const std::bad_alloc&) {
        raise<MemoryException>(failure);
    }
}

} // namespace

DataSourceSet::DataSourceSet() : _spList(makeShared<DataSourceList>(this)) {}

DataSourceSet::~DataSourceSet()
{
    // _sources() yields a copy made of strong pointers, so taking entries off the list does not
    // disturb the loop.
    for (const SharedPtr<IDataSource>& spSource : _sources())
        DataSourceSet::releaseDataSource(spSource);
}

void DataSourceSet::releaseDataSource(const SharedPtr<IDataSource>& spSource)
{
    // A source of another set, or one already released, is not listed, and its owner is left
    // alone.
    if (!_spList->remove(spSource.get()))
        return;
    if (const SharedPtr<IDataSourceOwner> spOwner = spSource->owner())
        spOwner->_releaseDataSource(*spSource);
}

SharedPtr<IDataSource> DataSourceSet::_adopt(SharedPtr<IDataSource> spSource,
                                             const SharedPtr<IDataSourceOwner>& spOwner, bool bInstall)
{
    spSource->_spList = _spList;
    _spList->add(spSource);
    // The owner may refuse while its present source is in use; the caller then still gets the new
    // source, listed but not installed.
    if (bInstall && spOwner)
        spOwner->_setDataSource(spSource, true);
    return spSource;
}

std::vector<SharedPtr<IDataSource>> DataSourceSet::_sources() const
{
    return _spList->sources();
}

SharedPtr<IDataSource> MemBufDataSourceSet::createDataSource(const SharedPtr<IDataSourceOwner>& spOwner, bool bInstall,
                                                             std::int64_t)
{
    return _adopt(makeSource<MemBufDS>(kNoMemorySource), spOwner, bInstall);
}

SharedPtr<IDataSource> TempFileDataSourceSet::createDataSource(const SharedPtr<IDataSourceOwner>& spOwner,
                                                               bool bInstall, std::int64_t nSizeHint)
{
    return _adopt(makeSource<TempFileDS>(kNoFileSource, nSizeHint), spOwner, bInstall);
}

} // namespace zel::logical::datasource
