#pragma once

#include <veltrix/core/Export.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace veltrix::platform::core::io {

// A stream is opened before use and serves one thread at a time.

enum teOrigin : unsigned { eFromStart = 0, eFromCurrent = 1, eFromEnd = 2 };

/// What a reader can be set aside on while it is not needed.
class ZEL_CORE_API IDataAttachment {
public:
    virtual ~IDataAttachment() = default;
};

/// Bytes in order. A reader whose medium fails throws `IOException`, so an early end is never taken for the whole.
class ZEL_CORE_API IDataReader {
public:
    virtual ~IDataReader() = default;
    virtual bool open() = 0;
    virtual bool close() = 0;
    virtual bool hasMore() = 0;
    /// Answers the bytes read, 0 only at the end.
    virtual std::size_t read(void* pBuffer, std::size_t nBytes) = 0;
    /// Reads that many bytes, or answers false and leaves the position as it was.
    virtual bool readAll(void* pBuffer, std::size_t nBytes) = 0;
    /// False unless the reader can be set aside.
    virtual bool detachFromRead(IDataAttachment*) { return false; }
    virtual bool reattachToRead(IDataAttachment*) { return false; }
};

/// A reader that can move.
class ZEL_CORE_API IDataReadStream : public IDataReader {
public:
    /// Reads, and steps back when too few bytes came.
    bool readAll(void* pBuffer, std::size_t nBytes) override;
    /// Answers the new position.
    virtual std::int64_t seek(std::int64_t nOffset, teOrigin eOrigin) = 0;
    virtual std::int64_t seekRead(std::int64_t nOffset, teOrigin eOrigin) { return seek(nOffset, eOrigin); }
};

/// Takes bytes in order.
class ZEL_CORE_API IDataWriter {
public:
    virtual ~IDataWriter() = default;
    virtual bool open() = 0;
    /// False when bytes that were taken could not be stored.
    virtual bool close() = 0;
    virtual bool hasRoom() = 0;
    /// Answers the bytes taken; fewer than given is a failure.
    virtual std::size_t write(const void* pBuffer, std::size_t nBytes) = 0;
    virtual bool writeAll(const void* pBuffer, std::size_t nBytes) { return write(pBuffer, nBytes) == nBytes; }
};

/// A writer that can move.
class ZEL_CORE_API IDataWriteStream : public IDataWriter {
public:
    /// Answers the new position.
    virtual std::int64_t seek(std::int64_t nOffset, teOrigin eOrigin) = 0;
    virtual std::int64_t seekWrite(std::int64_t nOffset, teOrigin eOrigin) { return seek(nOffset, eOrigin); }
};

/// The halves of `IDataStream`, which let its two `seek` operations differ.
class ZEL_CORE_API IDataStreamReadSide : public IDataReadStream {
public:
    std::int64_t seek(std::int64_t nOffset, teOrigin eOrigin) final { return seekRead(nOffset, eOrigin); }
    std::int64_t seekRead(std::int64_t nOffset, teOrigin eOrigin) override = 0;
};

class ZEL_CORE_API IDataStreamWriteSide : public IDataWriteStream {
public:
    std::int64_t seek(std::int64_t nOffset, teOrigin eOrigin) final { return seekWrite(nOffset, eOrigin); }
    std::int64_t seekWrite(std::int64_t nOffset, teOrigin eOrigin) override = 0;
};

/// Reads and writes in place, at two independent positions that `seekRead` and `seekWrite` move.
class ZEL_CORE_API IDataStream : public IDataStreamReadSide, public IDataStreamWriteSide {
public:
    bool open() final { return openStream(); }
    bool close() final { return closeStream(); }
    virtual bool openStream() = 0;
    virtual bool closeStream() = 0;
    /// Ends the data at the write position.
    virtual bool truncate() = 0;
};

/// Where a seek leads, without overflow; `nPosition` for an origin that is none.
ZEL_CORE_API std::int64_t seekTarget(std::int64_t nOffset, teOrigin eOrigin, std::int64_t nPosition,
                                     std::int64_t nSize);

/// Reads until the buffer is full or the reader ends, and answers the bytes read.
ZEL_CORE_API std::size_t readFully(IDataReader& reader, void* pBuffer, std::size_t nBytes);

/// All that is left in an open reader. Only for content known to be small.
ZEL_CORE_API std::string readToEnd(IDataReader& reader);

/// Moves all that is left in an open reader to an open writer, in blocks. False when the writer took less.
ZEL_CORE_API bool copy(IDataReader& reader, IDataWriter& writer);

} // namespace veltrix::platform::core::io
