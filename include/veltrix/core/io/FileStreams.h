#pragma once

#include <veltrix/core/io/Streams.h>
#include <veltrix/core/memory/PooledHeap.h>
#include <veltrix/core/string/WideString.h>

namespace veltrix::platform::core::io {

/// A descriptor of a file that has no name, which a stream made with it takes over.
struct UnnamedFile {
    int nDescriptor;
};

/// Opens a regular file for reading by an absolute path none of whose steps is a symbolic link at the moment it is
/// opened, so that the file is the one the path named when it was checked. Its descriptor, or -1.
ZEL_CORE_API UnnamedFile openWithoutLinks(const UTF8String& zPath);

/// Reads and writes an existing regular file in place, unbuffered. It holds a descriptor only while it is open.
/// After a failed write, or a seek before the start, that position is -1 until the next seek.
class ZEL_CORE_API FileDataStream : public IDataStream, public memory::PooledObject {
public:
    enum teAccess { eReadOnly, eReadWrite };

    explicit FileDataStream(UTF8String zPath, teAccess eAccess = eReadWrite)
        : _zPath(std::move(zPath)), _eAccess(eAccess)
    {}
    /// Holds the descriptor from now on, and opens on it once: a file with no name cannot be found again.
    explicit FileDataStream(UnnamedFile file, teAccess eAccess = eReadWrite)
        : _eAccess(eAccess), _nUnnamed(file.nDescriptor)
    {}
    FileDataStream(const FileDataStream&) = delete;
    FileDataStream& operator=(const FileDataStream&) = delete;
    ~FileDataStream() override;

    /// False for anything but a regular file; it never waits for a pipe or a device.
    bool openStream() override;
    bool closeStream() override;
    bool truncate() override;

    bool hasMore() override { return _nReadPosition >= 0 && _nReadPosition < _nSize; }
    std::size_t read(void* pBuffer, std::size_t nBytes) override;
    bool readAll(void* pBuffer, std::size_t nBytes) override;
    std::int64_t seekRead(std::int64_t nOffset, teOrigin eOrigin) override;

    bool hasRoom() override { return _nWritePosition >= 0; }
    std::size_t write(const void* pBuffer, std::size_t nBytes) override;
    std::int64_t seekWrite(std::int64_t nOffset, teOrigin eOrigin) override;

    /// The length of the file as this stream last saw it.
    std::int64_t size() const { return _nSize; }
    /// Cuts the file, or extends it with zeros.
    bool resize(std::int64_t nSize);

private:
    std::int64_t _move(std::int64_t& nPosition, std::int64_t nOffset, teOrigin eOrigin) const;

    int _openNamed() const;

    UTF8String _zPath;
    teAccess _eAccess;
    int _nUnnamed = -1;
    int _nDescriptor = -1;
    std::int64_t _nSize = 0;
    std::int64_t _nReadPosition = -1;
    std::int64_t _nWritePosition = -1;
};

/// Reads a regular file; nothing else opens.
class ZEL_CORE_API FileDataReadStream : public IDataReadStream, public memory::PooledObject {
public:
    explicit FileDataReadStream(const WideString& zPath) : _file(zPath.utf8(), FileDataStream::eReadOnly) {}
    explicit FileDataReadStream(UnnamedFile file) : _file(file, FileDataStream::eReadOnly) {}

    bool open() override { return _file.openStream(); }
    bool close() override { return _file.closeStream(); }
    bool hasMore() override { return _file.hasMore(); }
    std::size_t read(void* pBuffer, std::size_t nBytes) override { return _file.read(pBuffer, nBytes); }
    bool readAll(void* pBuffer, std::size_t nBytes) override { return _file.readAll(pBuffer, nBytes); }
    /// Stops at either end of the file.
    std::int64_t seek(std::int64_t nOffset, teOrigin eOrigin) override;

private:
    FileDataStream _file;
};

/// Writes an existing regular file anew, gathering small writes. After one failure it takes nothing more.
class ZEL_CORE_API FileDataWriter : public IDataWriter, public memory::PooledObject {
public:
    explicit FileDataWriter(const WideString& zPath) : _file(zPath.utf8()) {}
    explicit FileDataWriter(UnnamedFile file) : _file(file) {}
    ~FileDataWriter() override { FileDataWriter::close(); }

    /// Empties the file, unless the writer is open already.
    bool open() override;
    /// True, also when asked again, if the file holds every byte that was given.
    bool close() override;
    bool hasRoom() override { return _file.hasRoom(); }
    std::size_t write(const void* pBuffer, std::size_t nBytes) override;

    /// The bytes that have reached the file.
    std::int64_t size() const { return _file.size(); }

private:
    bool _flush();

    FileDataStream _file;
    std::string _zPending;
    bool _bOpen = false;
    bool _bWhole = false;
};

} // namespace veltrix::platform::core::io
