/*
 * Lends out readers, writers and keys so that a source has either several readers or a single
 * writer. The count and flags behind isBusy change under _mutex, which must be recursive, since
 * key and writer lock it and then call isBusy, which locks it again. Each lent reader, writer and
 * exclusive key carries a deleter that keeps the source alive and undoes the booking when the last
 * pointer goes.
 */
#include "logical/datasource/DataSourceList.h"

#include <veltrix/core/memory/Ownership.h>
#include <zel/logical/datasource/IDataSourceOwner.h>

namespace zel::logical::datasource {

using core::thread::eRead;
using core::thread::eWrite;

IDataSource::~IDataSource()
{
    if (_spList)
        _spList->remove(this);
}

SharedPtr<Key> IDataSource::key(teAccessMode eMode)
{
    const Mutex::ScopedLock lock(_mutex);
    // Readers already out do not stop another read key, but one of them is enough to refuse a
    // write key.
    if (eMode == eRead ? isWriting() : isBusy())
        return {};
    return _gate.enter(eMode);
}

SharedPtr<IDataReadStream> IDataSource::reader(const SharedPtr<Key>& spKey)
{
    const Mutex::ScopedLock lock(_mutex);
    // Of the flags only _bWriting is asked, so the holder of an exclusive key can still read with
    // it, while reader() without a key is refused then.
    std::unique_ptr<IDataReadStream> pReader = spKey && !_bWriting ? _createReader() : nullptr;
    if (!pReader)
        return {};

    ++_nReaders;
    return {pReader.release(), [spSelf = SharedPtr<IDataSource>(this)](auto* pLent) { spSelf->_releaseReader(pLent); }};
}

SharedPtr<IDataReadStream> IDataSource::reader()
{
    // The key is needed just for this call; afterwards _nReaders keeps writers out.
    return reader(key(eRead));
}

SharedPtr<IDataWriter> IDataSource::writer(const SharedPtr<Key>& spKey)
{
    const Mutex::ScopedLock lock(_mutex);
    std::unique_ptr<IDataWriter> pWriter = spKey && isWritable() && !isBusy() ? _createWriter() : nullptr;
    if (!pWriter)
        return {};

    _bWriting = true;
    return {pWriter.release(), [spSelf = SharedPtr<IDataSource>(this)](auto* pLent) { spSelf->_releaseWriter(pLent); }};
}

SharedPtr<IDataWriter> IDataSource::writer()
{
    return writer(key(eWrite));
}

SharedPtr<Key> IDataSource::exclusiveKey()
{
    const Mutex::ScopedLock lock(_mutex);
    std::unique_ptr<Key> pKey = isBusy() ? nullptr : _gate.enter(eWrite);
    if (!pKey)
        return {};

    _bExclusive = true;
    return {pKey.release(), [spSelf = SharedPtr<IDataSource>(this)](Key* pLent) { spSelf->_releaseKey(pLent); }};
}

bool IDataSource::copyTo(IDataSource& destination, const SharedPtr<Key>& spReadKey)
{
    try {
        const SharedPtr<IDataReadStream> spReader = reader(spReadKey);
        // Copying a source onto itself fails here, because the open reader makes it busy.
        const SharedPtr<IDataWriter> spWriter = spReader ? destination.writer() : nullptr;
        // Closing is part of success, as the last bytes may fail only then. The reader must also
        // stand at the end: 60 bytes read of 100 give false.
        return spWriter && core::io::copy(*spReader, *spWriter) && spWriter->close() &&
               spReader->seek(0, eFromCurrent) == size();
    } catch (const IOException&) {
        return false;
    }
}

bool IDataSource::copyTo(IDataSource& destination)
{
    return copyTo(destination, key(eRead));
}

SharedPtr<IDataSourceOwner> IDataSource::owner() const
{
    const Mutex::ScopedLock lock(_mutex);
    return _wpOwner.lock();
}

DataSourceSet* IDataSource::dataSourceSet() const
{
    return _spList ? _spList->setOf(this) : nullptr;
}

bool IDataSource::userFlag() const
{
    const Mutex::ScopedLock lock(_mutex);
    return _bUserFlag;
}

void IDataSource::setUserFlag(bool bFlag)
{
    const Mutex::ScopedLock lock(_mutex);
    _bUserFlag = bFlag;
}

bool IDataSource::isBusy() const
{
    const Mutex::ScopedLock lock(_mutex);
    return _nReaders > 0 || _bWriting || _bExclusive;
}

bool IDataSource::owner(const SharedPtr<IDataSourceOwner>& spOwner)
{
    const Mutex::ScopedLock lock(_mutex);
    _wpOwner = spOwner;
    if (spOwner)
        _gate.nestIn(spOwner->_gate);
    return true;
}

void IDataSource::resetOwner()
{
    const Mutex::ScopedLock lock(_mutex);
    _wpOwner.reset();
}

bool IDataSource::isWriting() const
{
    const Mutex::ScopedLock lock(_mutex);
    return _bWriting || _bExclusive;
}

bool IDataSource::_beginWriting()
{
    const Mutex::ScopedLock lock(_mutex);
    // The key is dropped at once; _bWriting, set under the same lock, keeps others out from then
    // on.
    if (!key(eWrite))
        return false;
    _bWriting = true;
    return true;
}

void IDataSource::_endWriting()
{
    // Every writer marks its owner when it is let go, also one that a part switched to a new source for and marked
    // then: between two writers a save clears the mark, while the source stays writable.
    _markOwnerModified();
    const Mutex::ScopedLock lock(_mutex);
    _bWriting = false;
}

void IDataSource::_markOwnerModified() const
{
    if (const SharedPtr<IDataSourceOwner> spOwner = owner())
        spOwner->setModified();
}

void IDataSource::_releaseReader(IDataReadStream* pReader)
{
    // Closed before the count drops, or a writer could start while the reader still uses the
    // bytes.
    _closeReader(own(pReader));
    const Mutex::ScopedLock lock(_mutex);
    --_nReaders;
}

void IDataSource::_releaseWriter(IDataWriter* pWriter)
{
    // The derived class takes over content and length here, before the source opens to others.
    _closeWriter(own(pWriter));
    _endWriting();
}

void IDataSource::_releaseKey(Key* pKey)
{
    const Mutex::ScopedLock lock(_mutex);
    own(pKey).reset();
    _bExclusive = false;
}

} // namespace zel::logical::datasource
