#pragma once

#include <veltrix/core/thread/Mutex.h>
#include <zel/logical/datasource/IDataSource.h>

namespace zel::logical::datasource {

/// Something whose bytes live in a data source that can be exchanged. Always held by `SharedPtr`. Safe on any thread.
class ZEL_API IDataSourceOwner : public virtual DefaultCounterImp<ICounter> {
public:
    ~IDataSourceOwner() override;

    /// The source to read and write; empty when there is none.
    virtual SharedPtr<IDataSource> dataSource();
    /// The bytes as a saver stores them.
    virtual SharedPtr<IDataSource> dataSourceForSave() { return dataSource(); }
    /// A write key keeps everybody from the source, and the source from being exchanged; a read key only the latter.
    virtual SharedPtr<Key> key(teAccessMode eMode);
    /// Called with locks held, so it takes none.
    virtual void setModified() = 0;
    /// The size of the current source as it stands; -1 while that is being written, 0 without one.
    virtual std::int64_t size();

    /// Starts the content anew. Empty, with the old content in place, when that cannot be done now.
    virtual SharedPtr<IDataWriter> openWriter();
    /// Answers whether `dataSource` can now be edited in place.
    virtual bool prepareForReadWrite();
    /// Whether nothing that is written from now on could ever be stored.
    virtual bool isRemoved() const { return false; }
    /// A reader of the bytes that `dataSource` gives, from their start; empty when there are none. For a caller that
    /// reads on and never seeks, `bOnlyOnwards` lets the bytes be derived as they are read instead of beforehand: such
    /// a reader answers -1 to a seek that would move it.
    virtual SharedPtr<IDataReadStream> openReader(bool bOnlyOnwards);

    /// Installs a source, or none, taking it from its former owner. False, changing nothing, while the current one is
    /// busy or the former owner keeps it.
    bool _setDataSource(const SharedPtr<IDataSource>& spSource, bool bMarkModified);
    /// The same for a caller that holds the current source's exclusive key.
    bool _replaceDataSource(const SharedPtr<IDataSource>& spSource, const SharedPtr<Key>& spExclusiveKey,
                            bool bMarkModified);
    /// Lets go of the source if it is the current one. False while it is busy.
    bool _releaseDataSource(const IDataSource& source);
    /// Installs a source in place of one that is only being read, whose readers go on reading it without an owner.
    /// False, changing nothing, while the current one is being written or the owner's own key keeps it.
    bool _supersedeDataSource(const SharedPtr<IDataSource>& spSource);

private:
    friend class IDataSource;
    class OwnersLock;

    /// The end of an exchange that may go ahead.
    bool _install(const SharedPtr<IDataSource>& spSource, const SharedPtr<IDataSourceOwner>& spFormerOwner,
                  bool bMarkModified) ZEL_REQUIRES(_mutex);

    core::thread::Gate _gate;
    SharedPtr<IDataSource> _spSource ZEL_GUARDED_BY(_mutex);
    Mutex _mutex;
};

} // namespace zel::logical::datasource
