/*
 * Lets callers hold streams on a part: each class borrows a stream from the part when opened,
 * forwards calls to it and returns it when closed. While nothing is borrowed, the other calls
 * answer false, 0 or -1. PartReader can also change its borrowed reader in the middle of reading,
 * when a seek fails.
 */
#include <zel/logical/datasource/PartStreams.h>

namespace zel::logical::datasource {

bool PartReader::open()
{
    _spBorrowed.reset();
    _spBorrowed = _spPart->openReader(true);
    _bOnlyOnwards = true;
    return _spBorrowed != nullptr;
}

bool PartReader::close()
{
    // True only if a reader was out, so a second close gives false.
    return std::exchange(_spBorrowed, {}) != nullptr;
}

bool PartReader::hasMore()
{
    return _spBorrowed && _spBorrowed->hasMore();
}

std::size_t PartReader::read(void* pBuffer, std::size_t nBytes)
{
    return _spBorrowed ? _spBorrowed->read(pBuffer, nBytes) : 0;
}

bool PartReader::readAll(void* pBuffer, std::size_t nBytes)
{
    return _spBorrowed && _spBorrowed->readAll(pBuffer, nBytes);
}

std::int64_t PartReader::seek(std::int64_t nOffset, teOrigin eOrigin)
{
    if (!_spBorrowed)
        return -1;
    const std::int64_t nPosition = _spBorrowed->seek(nOffset, eOrigin);
    // One failed seek per open leads to a new reader; after that a failure is final.
    if (nPosition >= 0 || !std::exchange(_bOnlyOnwards, false))
        return nPosition;

    // A reader that works as it reads cannot go back: one over the prepared bytes goes on from the same place.
    const std::int64_t nAt = _spBorrowed->seek(0, eFromCurrent);
    _spBorrowed.reset();
    _spBorrowed = _spPart->openReader(false);
    // The new reader is first brought to the old place, so that offsets from the current position
    // hold: at 500, a seek by -100 goes to 500 and then to 400.
    if (!_spBorrowed || _spBorrowed->seek(nAt, eFromStart) != nAt)
        return -1;
    return _spBorrowed->seek(nOffset, eOrigin);
}

bool PartWriter::open()
{
    // The old writer goes first, since a source lends no second one while it is out.
    _spBorrowed.reset();
    _spBorrowed = _spPart->openWriter();
    // Asked afterwards, because a move keeps writers out until it has removed the part.
    if (_spPart->isRemoved())
        _spBorrowed.reset();
    return _spBorrowed != nullptr;
}

bool PartWriter::close()
{
    const SharedPtr<IDataWriter> spBorrowed = std::exchange(_spBorrowed, {});
    return spBorrowed && spBorrowed->close();
}

bool PartWriter::hasRoom()
{
    return _spBorrowed && _spBorrowed->hasRoom();
}

std::size_t PartWriter::write(const void* pBuffer, std::size_t nBytes)
{
    return _spBorrowed ? _spBorrowed->write(pBuffer, nBytes) : 0;
}

bool PartStream::openStream()
{
    if (!_spBorrowed && _spPart->prepareForReadWrite()) {
        _spAccess = dynamicCast<IReadWriteAccess>(_spPart->dataSource());
        _spBorrowed = _spAccess ? _spAccess->openFileStream() : nullptr;
        if (_spPart->isRemoved())
            closeStream();
    }
    return _spBorrowed != nullptr;
}

bool PartStream::closeStream()
{
    _spAccess = {};
    const SharedPtr<IDataStream> spBorrowed = std::exchange(_spBorrowed, {});
    return spBorrowed && spBorrowed->closeStream();
}

bool PartStream::truncate()
{
    // Cuts at the write position. hasRoom also proves that a stream is borrowed, and with it
    // _spAccess is set.
    return hasRoom() && _spAccess->truncateFile(seekWrite(0, eFromCurrent));
}

bool PartStream::hasMore()
{
    return _spBorrowed && _spBorrowed->hasMore();
}

std::size_t PartStream::read(void* pBuffer, std::size_t nBytes)
{
    return _spBorrowed ? _spBorrowed->read(pBuffer, nBytes) : 0;
}

bool PartStream::readAll(void* pBuffer, std::size_t nBytes)
{
    return _spBorrowed && _spBorrowed->readAll(pBuffer, nBytes);
}

std::int64_t PartStream::seekRead(std::int64_t nOffset, teOrigin eOrigin)
{
    return _spBorrowed ? _spBorrowed->seekRead(nOffset, eOrigin) : -1;
}

bool PartStream::hasRoom()
{
    return _spBorrowed && _spBorrowed->hasRoom();
}

std::size_t PartStream::write(const void* pBuffer, std::size_t nBytes)
{
    // Taken before writing moves the position: 50 bytes written at 300 are reported as 300 and 50.
    // With no stream this is -1, but then nothing is reported.
    const std::int64_t nStart = seekWrite(0, eFromCurrent);
    const std::size_t nWritten = _spBorrowed ? _spBorrowed->write(pBuffer, nBytes) : 0;
    if (nWritten > 0)
        _spAccess->rangeWritten(nStart, nWritten);
    return nWritten;
}

std::int64_t PartStream::seekWrite(std::int64_t nOffset, teOrigin eOrigin)
{
    return _spBorrowed ? _spBorrowed->seekWrite(nOffset, eOrigin) : -1;
}

} // namespace zel::logical::datasource
