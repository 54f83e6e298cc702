#pragma once

#include <zel/logical/datasource/IDataSourceOwner.h>

namespace zel::logical::datasource {

// The streams that clients get on a part. Each keeps the part alive and borrows from whichever data source the part has
// when the stream is opened. While one is closed it reads and writes nothing and its position is -1.

/// Reads a part. It reads a protected part as it decrypts it, until it is asked to seek.
class ZEL_API PartReader : public IDataReadStream, public PooledObject {
public:
    explicit PartReader(SharedPtr<IDataSourceOwner> spPart) : _spPart(std::move(spPart)) {}

    /// Starts over. False while the part is being written.
    bool open() override;
    bool close() override;
    bool hasMore() override;
    std::size_t read(void* pBuffer, std::size_t nBytes) override;
    bool readAll(void* pBuffer, std::size_t nBytes) override;
    std::int64_t seek(std::int64_t nOffset, teOrigin eOrigin) override;

private:
    SharedPtr<IDataSourceOwner> _spPart;
    SharedPtr<IDataReadStream> _spBorrowed;
    /// The borrowed reader may be one that cannot go back.
    bool _bOnlyOnwards = false;
};

/// Replaces a part's bytes.
class ZEL_API PartWriter : public IDataWriter, public PooledObject {
public:
    explicit PartWriter(SharedPtr<IDataSourceOwner> spPart) : _spPart(std::move(spPart)) {}

    /// Makes the part writable and empties it. False while somebody else reads or writes it.
    bool open() override;
    bool close() override;
    bool hasRoom() override;
    std::size_t write(const void* pBuffer, std::size_t nBytes) override;

private:
    SharedPtr<IDataSourceOwner> _spPart;
    SharedPtr<IDataWriter> _spBorrowed;
};

/// Edits a part in place.
class ZEL_API PartStream : public IDataStream, public PooledObject {
public:
    explicit PartStream(SharedPtr<IDataSourceOwner> spPart) : _spPart(std::move(spPart)) {}

    /// Makes the part editable. False while somebody else reads or writes it.
    bool openStream() override;
    bool closeStream() override;
    bool truncate() override;

    bool hasMore() override;
    std::size_t read(void* pBuffer, std::size_t nBytes) override;
    bool readAll(void* pBuffer, std::size_t nBytes) override;
    std::int64_t seekRead(std::int64_t nOffset, teOrigin eOrigin) override;

    bool hasRoom() override;
    std::size_t write(const void* pBuffer, std::size_t nBytes) override;
    std::int64_t seekWrite(std::int64_t nOffset, teOrigin eOrigin) override;

private:
    SharedPtr<IDataSourceOwner> _spPart;
    SharedPtr<IReadWriteAccess> _spAccess;
    SharedPtr<IDataStream> _spBorrowed;
};

} // namespace zel::logical::datasource
