#pragma once

#include <veltrix/core/Export.h>
#include <veltrix/core/io/Streams.h>
#include <veltrix/core/memory/SharedPtr.h>
#include <veltrix/core/thread/Mutex.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace veltrix::platform::core::storage::datastore {

/// A heap of records: runs of bytes that keep their offset however their size changes.
///
/// The first record gets offset 0. A freed offset is not handed out again until an image is loaded, so `contains` tells
/// whether a remembered offset is stale. An offset that names no record, or a range outside its record, is an
/// InvalidParameterException. No operation locks: threads that share a store hold its `guard`.
class ZEL_CORE_API IDataStore final : public memory::DefaultCounterImp<memory::ICounter> {
public:
    using Offset = std::uint32_t;
    using Bytes = std::span<const std::byte>;
    using Guard = thread::Mutex::HandedLock;

    /// The offset of no record.
    static constexpr Offset BADOFF = 0xFFFFFFFF;
    /// As a byte count: all that the record holds.
    static constexpr std::uint32_t kWholeRecord = 0xFFFFFFFF;
    static constexpr std::uint32_t kMaxRecordSize = 0xFFFFFFFE;

    /// What the layer above keeps in memory beside the records, such as indexes. It is neither stored nor cloned.
    class ZEL_CORE_API Attachment {
    public:
        virtual ~Attachment() = default;

        /// Brings the records up to date with any edits that were held back.
        virtual void settle() {}
    };

    /// A store in memory or, given a stream, one that starts with the stream's image and goes back to it on `flush`.
    /// The store owns the stream and has it open only inside those two calls. Empty when the stream holds anything but
    /// a sound image or nothing. The sizes are hints: of a typical record, of the first allocation and of the whole.
    static memory::SharedPtr<IDataStore> make(io::IDataStream* pStream = nullptr, std::uint16_t nRecordSize = 0,
                                              std::uint32_t nBlockSize = 0, std::uint64_t nStoreSize = 0);

    /// The same records at the same offsets, as unwritten changes. What the stream held is ignored.
    static memory::SharedPtr<IDataStore> clone(IDataStore& source, io::IDataStream* pStream = nullptr);

    /// Drops the stream without writing, and the caller's reference. Other holders keep the records, in memory.
    static void destroy(memory::SharedPtr<IDataStore>& spStore);

    IDataStore(const IDataStore&) = delete;
    IDataStore& operator=(const IDataStore&) = delete;
    ~IDataStore() override;

    /// One more reference to this store.
    memory::SharedPtr<IDataStore> shared() { return memory::SharedPtr<IDataStore>(this); }

    /// Excludes other threads' guards while it lives. Its holder may take another.
    [[nodiscard]] Guard guard() const { return Guard(_mutex); }

    bool contains(Offset nOffset) const { return nOffset < _records.size() && _records[nOffset].isLive(); }
    std::uint32_t size(Offset nOffset) const { return _record(nOffset).nSize; }

    /// The record in place, until its size changes or it is freed. Aligned for any number type.
    Bytes view(Offset nOffset) const
    {
        const Record& record = _record(nOffset);
        return {record.pBytes.get(), record.nSize};
    }

    /// As `view`, for writing.
    std::span<std::byte> edit(Offset nOffset);

    /// As `edit`, for bookkeeping that need not be written: it does not count as a change.
    std::span<std::byte> annotate(Offset nOffset);

    /// Copies from the start of the record and answers how many bytes there were.
    std::uint32_t read(Offset nOffset, void* pBuffer, std::uint32_t nBytes = kWholeRecord) const;
    void readAt(Offset nOffset, std::size_t nPosition, void* pBuffer, std::size_t nBytes) const;

    /// A new record; all zero without data.
    Offset append(const void* pData, std::size_t nBytes);

    /// Replaces the whole record.
    void write(Offset nOffset, const void* pData, std::size_t nBytes);

    /// Overwrites a range. A record that ends too early grows, with zeros in any gap.
    void writeAt(Offset nOffset, std::size_t nPosition, const void* pData, std::size_t nBytes);

    /// Replaces nRemoved bytes by nInserted others, or by zeros without data. Growth at the end is amortised.
    /// Here and in the writes, the data may lie in the record itself.
    void splice(Offset nOffset, std::size_t nPosition, std::size_t nRemoved, const void* pData, std::size_t nInserted);

    /// Cuts the record, or pads it with zeros.
    void resize(Offset nOffset, std::size_t nBytes);

    void free(Offset nOffset);

    std::uint32_t recordCount() const { return _nRecords; }
    /// The bytes of all records together.
    std::uint64_t size() const { return _nBytes; }
    /// Every record lies below this offset.
    Offset endOffset() const { return static_cast<Offset>(_records.size()); }

    /// One offset that travels with the image, for the layer above to start from. BADOFF until set.
    Offset root() const { return _nRoot; }
    void root(Offset nOffset);

    /// Whether anything changed since the store was made, loaded, flushed or marked as written.
    bool hasChanges() const { return _bChanged; }
    void markWritten() { _bChanged = false; }

    /// For an edit that the attachment holds back.
    void markChanged() { _bChanged = true; }

    /// Settles the attachment. `save`, `flush` and `clone` do so themselves.
    void prepare();

    /// Replaces the records by those of an image, and drops the attachment. Opens and closes the reader. False, with
    /// the store as it was, when the reader does not open or the image is damaged.
    bool load(io::IDataReader& reader);

    /// Writes the image. Opens and closes the writer. The store counts as written only after `markWritten`.
    bool save(io::IDataWriter& writer);

    /// Writes any changes to the store's stream. False when that fails; the stream then gets its old bytes back.
    bool flush();

    Attachment* attachment() const { return _pAttachment.get(); }
    void attach(std::unique_ptr<Attachment> pAttachment) { _pAttachment = std::move(pAttachment); }

private:
    struct Record {
        std::unique_ptr<std::byte[]> pBytes;
        std::uint32_t nSize = kMaxRecordSize + 1; ///< Beyond the largest size where there is no record.
        std::uint32_t nCapacity = 0;

        bool isLive() const { return nSize <= kMaxRecordSize; }
    };

    explicit IDataStore(io::IDataStream* pStream) : _pStream(pStream) {}

    const Record& _record(Offset nOffset) const
    {
        if (!contains(nOffset))
            _raiseNoRecord();
        return _records[nOffset];
    }

    [[noreturn]] static void _raiseNoRecord();

    bool _readStream();
    bool _readImage(io::IDataReader& reader);
    bool _writeImage(io::IDataWriter& writer) const;

    std::vector<Record> _records;
    std::vector<Offset> _vacancies; ///< Offsets that were already free in the loaded image.
    std::uint32_t _nRecords = 0;
    std::uint64_t _nBytes = 0;
    Offset _nRoot = BADOFF;
    bool _bChanged = false;
    std::unique_ptr<io::IDataStream> _pStream;
    std::unique_ptr<Attachment> _pAttachment;
    /// Held by `guard` for the threads that share the store; no operation takes it.
    mutable thread::Mutex _mutex;
};

} // namespace veltrix::platform::core::storage::datastore
