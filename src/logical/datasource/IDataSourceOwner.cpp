#include <veltrix/core/Noncopyable.h>
#include <zel/logical/datasource/IDataSourceOwner.h>

#include <functional>
#include <utility>

namespace zel::logical::datasource {

/// Holds the mutexes of an owner and of the present owner of a source, the one at the lower address first, so that
/// owners that take each other's sources never wait for each other.
class ZEL_SCOPED_CAPABILITY IDataSourceOwner::OwnersLock : core::Noncopyable {
public:
    OwnersLock(IDataSourceOwner& owner, const IDataSource* pSource) ZEL_ACQUIRE(owner._mutex)
    {
        // The source may change hands while the locks are taken; then they are taken anew.
        for (;;) {
            _spFormerOwner = formerOwner(owner, pSource);
            _pFirst = &owner._mutex;
            _pSecond = _spFormerOwner ? &_spFormerOwner->_mutex : nullptr;
            if (_pSecond && std::less<>()(_pSecond, _pFirst))
                std::swap(_pFirst, _pSecond);
            _lock();
            if (formerOwner(owner, pSource) == _spFormerOwner)
                return;
            _unlock();
        }
    }

    ~OwnersLock() ZEL_RELEASE() { _unlock(); }

    /// Empty when the source has no owner but the one locked for.
    const SharedPtr<IDataSourceOwner>& formerOwner() const { return _spFormerOwner; }

private:
    static SharedPtr<IDataSourceOwner> formerOwner(const IDataSourceOwner& owner, const IDataSource* pSource)
    {
        SharedPtr<IDataSourceOwner> spOwner = pSource ? pSource->owner() : nullptr;
        return spOwner.get() != &owner ? spOwner : nullptr;
    }

    // The analysis cannot follow a second mutex that is there only for a source with another owner.
    void _lock() ZEL_NO_THREAD_SAFETY_ANALYSIS
    {
        _pFirst->lock();
        if (_pSecond)
            _pSecond->lock();
    }

    void _unlock() ZEL_NO_THREAD_SAFETY_ANALYSIS
    {
        if (_pSecond)
            _pSecond->unlock();
        _pFirst->unlock();
    }

    SharedPtr<IDataSourceOwner> _spFormerOwner;
    Mutex* _pFirst;
    Mutex* _pSecond;
};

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

SharedPtr<IDataReadStream> IDataSourceOwner::openReader(bool)
{
    const SharedPtr<IDataSource> spSource = dataSource();
    return spSource ? spSource->reader() : nullptr;
}

bool IDataSourceOwner::prepareForReadWrite()
{
    return dynamicCast<IReadWriteAccess>(dataSource()) != nullptr;
}

bool IDataSourceOwner::_setDataSource(const SharedPtr<IDataSource>& spSource, bool bMarkModified)
{
    const OwnersLock lock(*this, spSource.get());
    const bool bMayGo = _spSource && key(core::thread::eWrite);
    return _replaceDataSource(spSource, bMayGo ? _spSource->exclusiveKey() : nullptr, bMarkModified);
}

bool IDataSourceOwner::_replaceDataSource(const SharedPtr<IDataSource>& spSource, const SharedPtr<Key>& spExclusiveKey,
                                          bool bMarkModified)
{
    const OwnersLock lock(*this, spSource.get());
    if (_spSource && !spExclusiveKey)
        return false;
    return _install(spSource, lock.formerOwner(), bMarkModified);
}

bool IDataSourceOwner::_supersedeDataSource(const SharedPtr<IDataSource>& spSource)
{
    const OwnersLock lock(*this, spSource.get());
    if (_spSource && (_spSource->isWriting() || !key(core::thread::eWrite)))
        return false;
    return _install(spSource, lock.formerOwner(), false);
}

bool IDataSourceOwner::_install(const SharedPtr<IDataSource>& spSource,
                                const SharedPtr<IDataSourceOwner>& spFormerOwner, bool bMarkModified)
{
    // Two owners of one source would write into each other's bytes.
    if (spFormerOwner && !spFormerOwner->_releaseDataSource(*spSource))
        return false;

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
