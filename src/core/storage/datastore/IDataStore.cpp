/*
 * Keeps records in memory under offsets that are indexes into _records. Every change of a stored
 * record's size goes through splice, which also keeps the byte total right; append and free adjust
 * the totals themselves. Changes set _bChanged, which tells flush whether the stream must be
 * rewritten.
 */
#include <veltrix/core/reporting/Contract.h>
#include <veltrix/core/storage/datastore/IDataStore.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace veltrix::platform::core::storage::datastore {
namespace {

using memory::SharedPtr;

constexpr const char* kzClass = "veltrix::platform::core::storage::datastore::IDataStore";
constexpr const char* kzPath = "src/core/storage/datastore/IDataStore";
constexpr Message kNoRecord{"The data store has no record at this offset.", kzClass, kzPath, 1};
constexpr Message kOutsideRecord{"The range lies outside the record.", kzClass, kzPath, 2};
constexpr Message kTooLarge{"A record holds less than 4 GiB.", kzClass, kzPath, 3};
constexpr Message kNoOffsetLeft{"The data store has no offset left.", kzClass, kzPath, 4};

/// Size hints may come from a file, so they are believed only this far.
constexpr std::uint64_t kMaxHint = 64 * 1024;

/// Most records are smaller and grow once if at all, so they get no room to spare.
constexpr std::size_t kSmallRecord = 128;

void requireRange(std::size_t nPosition, std::size_t nBytes, std::size_t nSize)
{
    // Subtracts rather than adds, since a sum of two large values could wrap around and pass. With
    // size 10 and position 4, up to 6 bytes are allowed; position 10 is valid for 0 bytes.
    if (nPosition > nSize || nBytes > nSize - nPosition)
        raise<InvalidParameterException>(kOutsideRecord);
}

std::uint32_t recordSize(std::size_t nFirst, std::size_t nSecond = 0)
{
    if (nFirst > IDataStore::kMaxRecordSize || nSecond > IDataStore::kMaxRecordSize - nFirst)
        raise<MemoryException>(kTooLarge);
    return static_cast<std::uint32_t>(nFirst + nSecond);
}

/// Zeros without a source.
void fill(std::byte* pTarget, const void* pSource, std::size_t nBytes)
{
    // Empty records may have no block, and memmove must not get null pointers even for zero bytes.
    if (nBytes == 0)
        return;
    if (pSource != nullptr)
        std::memmove(pTarget, pSource, nBytes);
    else
        std::memset(pTarget, 0, nBytes);
}

bool liesIn(const void* pData, IDataStore::Bytes bytes)
{
    // The function objects order unrelated pointers too, which the built-in comparisons do not
    // promise.
    return std::greater_equal<const void*>()(pData, bytes.data()) &&
           std::less<const void*>()(pData, bytes.data() + bytes.size());
}

} // namespace

// Returns null when there is a stream but its content cannot be read as an image. The sizes only
// determine how much room is reserved: record size 100, block size 4096 and store size 1000000 are
// capped to 65536 / 100 = 655 records.
SharedPtr<IDataStore> IDataStore::make(io::IDataStream* pStream, std::uint16_t nRecordSize, std::uint32_t nBlockSize,
                                       std::uint64_t nStoreSize)
{
    SharedPtr<IDataStore> spStore(new IDataStore(pStream));
    if (pStream != nullptr && !spStore->_readStream())
        return {};
    if (nRecordSize > 0)
        spStore->_records.reserve(std::min(std::max<std::uint64_t>(nBlockSize, nStoreSize), kMaxHint) / nRecordSize);
    return spStore;
}

SharedPtr<IDataStore> IDataStore::clone(IDataStore& source, io::IDataStream* pStream)
{
    SharedPtr<IDataStore> spClone(new IDataStore(pStream));
    source.prepare();
    spClone->_records.reserve(source._records.size());
    for (const Record& record : source._records) {
        // Dead records are appended as well and then freed, so that each record gets the same
        // offset as in the source and the copied root stays right.
        const Offset nOffset = spClone->append(record.pBytes.get(), record.isLive() ? record.nSize : 0);
        if (!record.isLive())
            spClone->free(nOffset);
    }
    spClone->_nRoot = source._nRoot;
    spClone->_bChanged = true;
    return spClone;
}

// Detaches the stream even if others still share the store; flush then has nothing to write to and
// returns true, so flush beforehand what must be kept.
void IDataStore::destroy(SharedPtr<IDataStore>& spStore)
{
    if (spStore) {
        // The inner block releases the guard before the reset below, which may delete the store.
        const Guard guard = spStore->guard();
        spStore->_pStream.reset();
    }
    spStore.reset();
}

IDataStore::~IDataStore() = default;

// The span points into the record's block; a later splice may replace that block and leave the
// span dangling.
std::span<std::byte> IDataStore::edit(Offset nOffset)
{
    const std::span<std::byte> bytes = annotate(nOffset);
    _bChanged = true;
    return bytes;
}

// Like edit, but does not mark the store as changed, so bytes altered through it alone do not make
// flush write.
std::span<std::byte> IDataStore::annotate(Offset nOffset)
{
    const Record& record = _record(nOffset);
    return {record.pBytes.get(), record.nSize};
}

// Cuts the request to the record's size and returns what was copied, whereas readAt raises for a
// range that reaches beyond the record.
std::uint32_t IDataStore::read(Offset nOffset, void* pBuffer, std::uint32_t nBytes) const
{
    nBytes = std::min(nBytes, size(nOffset));
    readAt(nOffset, 0, pBuffer, nBytes);
    return nBytes;
}

void IDataStore::readAt(Offset nOffset, std::size_t nPosition, void* pBuffer, std::size_t nBytes) const
{
    const Bytes bytes = view(nOffset);
    requireRange(nPosition, nBytes, bytes.size());
    fill(static_cast<std::byte*>(pBuffer), bytes.data() + nPosition, nBytes);
}

IDataStore::Offset IDataStore::append(const void* pData, std::size_t nBytes)
{
    const std::uint32_t nSize = recordSize(nBytes);
    // Built completely before the store is touched, so a failed allocation changes nothing.
    // Without a source the record is filled with zeros.
    Record record{nSize > 0 ? std::make_unique_for_overwrite<std::byte[]>(nSize) : nullptr, nSize, nSize};
    fill(record.pBytes.get(), pData, nSize);

    Offset nOffset = endOffset();
    if (!_vacancies.empty()) {
        nOffset = _vacancies.back();
        _vacancies.pop_back();
        _records[nOffset] = std::move(record);
    } else if (nOffset != BADOFF) {
        _records.push_back(std::move(record));
    } else {
        raise<MemoryException>(kNoOffsetLeft);
    }
    ++_nRecords;
    _nBytes += nSize;
    _bChanged = true;
    return nOffset;
}

void IDataStore::write(Offset nOffset, const void* pData, std::size_t nBytes)
{
    splice(nOffset, 0, size(nOffset), pData, nBytes);
}

// Overwrites and extends as needed. In a record of 10 bytes, 5 bytes at position 8 replace 2 and
// leave 13.
void IDataStore::writeAt(Offset nOffset, std::size_t nPosition, const void* pData, std::size_t nBytes)
{
    const std::size_t nSize = size(nOffset);
    if (nPosition <= nSize)
        return splice(nOffset, nPosition, std::min(nBytes, nSize - nPosition), pData, nBytes);

    // The data goes in before the gap does, while it is still where the caller said.
    recordSize(nPosition, nBytes);
    // For size 10, position 14 and 3 bytes, the data lands at 10 and the 4 zeros inserted there
    // next push it to 14, giving 17 bytes.
    splice(nOffset, nSize, 0, pData, nBytes);
    splice(nOffset, nSize, 0, nullptr, nPosition - nSize);
}

// Replaces nRemoved bytes at the position by nInserted new ones, or by zeros without a source. It
// works in place when the length stays the same or the result suits the capacity, and otherwise
// builds a new block.
void IDataStore::splice(Offset nOffset, std::size_t nPosition, std::size_t nRemoved, const void* pData,
                        std::size_t nInserted)
{
    const Bytes old = view(nOffset);
    requireRange(nPosition, nRemoved, old.size());
    const Bytes tail = old.subspan(nPosition + nRemoved);
    const std::uint32_t nSize = recordSize(old.size() - nRemoved, nInserted);

    Record& record = _records[nOffset];
    if (nInserted == nRemoved) {
        fill(record.pBytes.get() + nPosition, pData, nInserted);
    } else if (nSize <= record.nCapacity && nSize >= record.nCapacity / 4 && !liesIn(pData, old)) {
        // The tail moves first, because the inserted bytes may overwrite its old place. That move
        // could also shift a source inside the record, so such a source takes the branch below.
        fill(record.pBytes.get() + nPosition + nInserted, tail.data(), tail.size());
        fill(record.pBytes.get() + nPosition, pData, nInserted);
    } else {
        // Records that keep growing get double room, so that repeated appends seldom copy: from
        // 200 to 210 bytes the capacity becomes 400, but from 100 to 110 just 110. A shrink from
        // capacity 400 to 90, less than a quarter, gets a block of exactly 90.
        const bool bKeepsGrowing = nSize > old.size() && old.size() >= kSmallRecord;
        const std::size_t nRoom = bKeepsGrowing ? std::min<std::size_t>(2 * old.size(), kMaxRecordSize) : 0;
        const auto nCapacity = std::max(nSize, static_cast<std::uint32_t>(nRoom));
        auto pBytes = std::make_unique_for_overwrite<std::byte[]>(nCapacity);
        fill(pBytes.get(), old.data(), nPosition);
        fill(pBytes.get() + nPosition, pData, nInserted);
        fill(pBytes.get() + nPosition + nInserted, tail.data(), tail.size());
        // The old block is released only here, as the prefix, the tail and perhaps the source were
        // read from it.
        record.pBytes = std::move(pBytes);
        record.nCapacity = nCapacity;
    }
    _nBytes = _nBytes - old.size() + nSize;
    record.nSize = nSize;
    _bChanged = true;
}

// Cuts at the end or adds zeros there: from 10 to 4 bytes it removes 6, from 10 to 15 it inserts
// 5.
void IDataStore::resize(Offset nOffset, std::size_t nBytes)
{
    const std::size_t nKept = std::min<std::size_t>(size(nOffset), nBytes);
    splice(nOffset, nKept, size(nOffset) - nKept, nullptr, nBytes - nKept);
}

void IDataStore::free(Offset nOffset)
{
    _nBytes -= size(nOffset);
    --_nRecords;
    // The emptied slot stays, so other offsets keep their meaning. It is not added to the
    // vacancies here; clone relies on that, or its next append would reuse the offset.
    _records[nOffset] = {};
    _bChanged = true;
}

void IDataStore::root(Offset nOffset)
{
    _nRoot = nOffset;
    _bChanged = true;
}

// Lets an attachment settle its state into the store; clone, save and flush call this before they
// go through the records.
void IDataStore::prepare()
{
    if (_pAttachment)
        _pAttachment->settle();
}

void IDataStore::_raiseNoRecord()
{
    raise<InvalidParameterException>(kNoRecord);
}

} // namespace veltrix::platform::core::storage::datastore
