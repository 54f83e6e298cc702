#include <zel/logical/datasource/IDataSourceOwner.h>

namespace zel::logical::datasource {

IDataSourceOwner::~IDataSourceOwner() = default;

SharedPtr<IDataSource> IDataSourceOwner::dataSource()
{
    const Mutex::ScopedLock lock(_mutex);
    return _spSource;
}

SharedPtr<Key> IDataSourceOwner::key(teAccessMode eMode)
{
    const Mutex::ScopedLock lock(_mutex);
    return _gate.enter(eMode);
}

std::int64_t IDataSourceOwner::size()
{
    const Mutex::ScopedLock lock(_mutex);
    if (!_spSource)
        return 0;
    return _spSource->isWriting() ? -1 : _spSource->size();
}

SharedPtr<IDataWriter> IDataSourceOwner::openWriter()
{
    const SharedPtr<IDataSource> spSource = dataSource();
    return spSource ? spSource->writer() : nullptr;
}

bool IDataSourceOwner::prepareForReadWrite()
{
    return dynamicCast<IReadWriteAccess>(dataSource()) != nullptr;
}

bool IDataSourceOwner::_setDataSource(const SharedPtr<IDataSource>& spSource, bool bMarkModified)
{
    const Mutex::ScopedLock lock(_mutex);
    const bool bMayGo = _spSource && key(core::thread::eWrite);
    return _replaceDataSource(spSource, bMayGo ? _spSource->exclusiveKey() : nullptr, bMarkModified);
}

bool IDataSourceOwner::_replaceDataSource(const SharedPtr<IDataSource>& spSource, const SharedPtr<Key>& spExclusiveKey,
                                          bool bMarkModified)
{
    const Mutex::ScopedLock lock(_mutex);
    if (_spSource && !spExclusiveKey)
        return false;

    const SharedPtr<IDataSourceOwner> spFormerOwner = spSource ? spSource->owner() : nullptr;
    if (spFormerOwner && spFormerOwner.get() != this)
        spFormerOwner->_releaseDataSource(*spSource);
    if (_spSource)
        _spSource->resetOwner();
    if (spSource)
        spSource->owner(SharedPtr<IDataSourceOwner>(this));

    _spSource = spSource;
    if (bMarkModified)
        setModified();
    return true;
}

bool IDataSourceOwner::_releaseDataSource(const IDataSource& source)
{
    const Mutex::ScopedLock lock(_mutex);
    return _spSource.get() != &source || _replaceDataSource(nullptr, _spSource->exclusiveKey(), false);
}

} // namespace zel::logical::datasource
