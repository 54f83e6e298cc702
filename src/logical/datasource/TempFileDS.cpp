/*
 * Keeps a source's bytes in a temporary file that is made on first need. They are reached through
 * readers, through a writer, or through one stream that reads and writes in place. _nLength and
 * _bWhole follow the file: a writer that fails to close leaves the source marked incomplete, and
 * readers and streams are refused until a later writer closes well.
 */
#include "logical/datasource/TempFileDS.h"

#include <veltrix/core/io/FixedBufferDataReadStream.h>
#include <veltrix/core/memory/Ownership.h>

namespace zel::logical::datasource {

using core::io::FileDataStream;
using core::io::FileDataWriter;
using core::io::TempFile;

SharedPtr<IDataStream> TempFileDS::openFileStream()
{
    const Mutex::ScopedLock lock(_mutex);
    std::unique_ptr<FileDataStream> pStream = !isBusy() && _checkWhole() && _ensureFile() ? _pFile->stream() : nullptr;
    if (!pStream || !_beginWriting())
        return {};

    // Remembered so that truncateFile resizes through the open stream instead of past it.
    _pLentStream = pStream.get();
    return {pStream.release(),
            [spSelf = SharedPtr<TempFileDS>(this)](auto* pLent) { spSelf->_closeFileStream(pLent); }};
}

bool TempFileDS::truncateFile(std::int64_t nLength)
{
    const Mutex::ScopedLock lock(_mutex);
    if (!_pFile || !(_pLentStream ? _pLentStream->resize(nLength) : _pFile->truncate(nLength)))
        return false;
    _nLength = nLength;
    return true;
}

void TempFileDS::markSecret()
{
    const Mutex::ScopedLock lock(_mutex);
    // Has an effect only until the file exists, because _ensureFile reads it at creation.
    _bSecret = true;
}

std::unique_ptr<IDataReadStream> TempFileDS::_createReader()
{
    if (!_checkWhole())
        return nullptr;
    if (_pFile)
        return _pFile->inputStream();

    // The first look at a source that was never written settles that it is empty.
    _markOwnerModified();
    return std::make_unique<core::io::FixedBufferDataReadStream>(nullptr, 0);
}

std::unique_ptr<IDataWriter> TempFileDS::_createWriter()
{
    // Noted before _ensureFile, which sets _pFile.
    const bool bFirst = !_pFile;
    std::unique_ptr<IDataWriter> pWriter = _ensureFile() ? _pFile->outputStream() : nullptr;
    // A new source may have taken the place of a stored one, so it must not pass for an empty part.
    if (bFirst && !pWriter)
        _bWhole = false;
    return pWriter;
}

void TempFileDS::_closeWriter(std::unique_ptr<IDataWriter> pWriter)
{
    auto& writer = static_cast<FileDataWriter&>(*pWriter);
    const bool bWhole = writer.close();

    const Mutex::ScopedLock lock(_mutex);
    _bWhole = bWhole;
    _nLength = writer.size();
}

void TempFileDS::_closeFileStream(FileDataStream* pStream)
{
    {
        const Mutex::ScopedLock lock(_mutex);
        // The size is read first; the stream dies at the end of this statement.
        _nLength = own(pStream)->size();
        _pLentStream = nullptr;
    }
    // Comes last, so the new length is in place before anyone else can open the source.
    _endWriting();
}

bool TempFileDS::_ensureFile()
{
    // A failed creation leaves _pFile null, and the next call tries again.
    if (!_pFile)
        _pFile = core::io::TempFile::Create(_nSizeHint, _bSecret ? TempFile::eSecret : TempFile::eOrdinary);
    return _pFile != nullptr;
}

bool TempFileDS::_checkWhole() const
{
    if (!_bWhole)
        report::error(u"The temporary file of a part could not be written; its content is incomplete");
    return _bWhole;
}

} // namespace zel::logical::datasource
