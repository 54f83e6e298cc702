#pragma once

#include <veltrix/core/thread/Gate.h>
#include <veltrix/core/thread/Mutex.h>
#include <zel/Types.h>

#include <memory>

namespace zel::logical::datasource {

using core::thread::Key;
using core::thread::teAccessMode;

class DataSourceList;
class DataSourceSet;
class IDataSourceOwner;

/// Deflate data of a source's bytes that the source holds already, in the form that a `CompressionReader` gives: sync
/// flushed, with no final block. It proves itself only once it has given all of it.
class ZEL_API StoredDeflate : public IDataReader {
public:
    /// Once the data has ended: whether it inflates, to the end of a block and no further, to exactly the source's
    /// bytes. Bytes that fail are to be compressed anew, which tells what is wrong with them.
    virtual bool isSound() const = 0;
};

/// Where the bytes of a part live. It lends out many readers or one writer and refuses, with an empty pointer, what
/// would conflict. What it lends comes open, comes back when its last holder goes, and keeps the source alive until
/// then. Always held by `SharedPtr`. Safe on any thread; an owner's mutex is taken before its source's.
class ZEL_API IDataSource : public DefaultCounterImp<ICounter> {
public:
    ~IDataSource() override;

    /// A read key keeps writers out and a write key everybody, except callers that show a key.
    virtual SharedPtr<Key> key(teAccessMode eMode);
    virtual SharedPtr<IDataReadStream> reader(const SharedPtr<Key>& spKey);
    virtual SharedPtr<IDataReadStream> reader();
    /// Replaces the whole content. Its `close` tells whether every byte was stored.
    virtual SharedPtr<IDataWriter> writer(const SharedPtr<Key>& spKey);
    virtual SharedPtr<IDataWriter> writer();
    /// Makes the source busy; only `reader` and `copyTo` with this key get in.
    virtual SharedPtr<Key> exclusiveKey();

    /// True only when the destination holds every byte.
    virtual bool copyTo(IDataSource& destination, const SharedPtr<Key>& spReadKey);
    virtual bool copyTo(IDataSource& destination);

    virtual SharedPtr<IDataSourceOwner> owner() const;
    /// The set that made the source; null once that has let it go.
    virtual DataSourceSet* dataSourceSet() const;
    /// A flag for the storage back end. The library sets it on sources that it derives from a stored part.
    virtual bool userFlag() const;
    virtual void setUserFlag(bool bFlag);
    /// A reader, the writer or an exclusive key is out.
    virtual bool isBusy() const;
    virtual bool owner(const SharedPtr<IDataSourceOwner>& spOwner);
    virtual void resetOwner();
    virtual bool isWritable() const { return true; }
    virtual std::int64_t size() const = 0;
    /// The writer or an exclusive key is out.
    virtual bool isWriting() const;
    /// Says, before the first write, that the source is to hold decrypted bytes, which must not outlive the process
    /// anywhere: a file source keeps them in a file that has no name.
    virtual void markSecret() {}
    /// The deflate data of the bytes at that compression mode, where the source holds it so already; else null.
    virtual std::unique_ptr<StoredDeflate> storedDeflate(unsigned /*nMode*/) { return nullptr; }

protected:
    explicit IDataSource(bool bUserFlag = false) : _bUserFlag(bUserFlag) {}

    /// An open stream, or null. Called with the mutex held.
    virtual std::unique_ptr<IDataReadStream> _createReader() = 0;
    virtual std::unique_ptr<IDataWriter> _createWriter() = 0;
    /// Take back what the two above made. They must not throw.
    virtual void _closeReader(std::unique_ptr<IDataReadStream>) {}
    virtual void _closeWriter(std::unique_ptr<IDataWriter>) {}

    /// Sets the writing flag unless the source is busy. `_endWriting` clears it.
    bool _beginWriting();
    void _endWriting();
    void _markOwnerModified() const;

    mutable Mutex _mutex;

private:
    friend class DataSourceSet;

    void _releaseReader(IDataReadStream* pReader);
    void _releaseWriter(IDataWriter* pWriter);
    void _releaseKey(Key* pKey);

    core::thread::Gate _gate;
    SharedPtr<DataSourceList> _spList;
    WeakPtr<IDataSourceOwner> _wpOwner ZEL_GUARDED_BY(_mutex);
    // The flags go after the count, so that they share its word.
    int _nReaders ZEL_GUARDED_BY(_mutex) = 0;
    bool _bUserFlag;
    bool _bWriting ZEL_GUARDED_BY(_mutex) = false;
    bool _bExclusive ZEL_GUARDED_BY(_mutex) = false;
};

/// A data source that can be edited in place.
class ZEL_API IReadWriteAccess : public IDataSource {
public:
    /// Lends an open stream, which counts as the writer until it is dropped. Empty when the source is busy.
    virtual SharedPtr<IDataStream> openFileStream() = 0;
    /// Ends the data at that length.
    virtual bool truncateFile(std::int64_t nLength) = 0;
    /// Tells the source of a range that the lent stream has written.
    virtual void rangeWritten(std::int64_t /*nStart*/, std::int64_t /*nLength*/) {}

protected:
    using IDataSource::IDataSource;
};

} // namespace zel::logical::datasource
