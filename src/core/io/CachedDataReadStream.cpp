/*
 * Puts a read-ahead cache in front of another stream, which it owns. The cached bytes are the last
 * _nCached ones before _nSourcePosition, and the final _nUnread of them have not reached the
 * caller, whose own position is therefore _nSourcePosition minus _nUnread. Small reads are copied
 * from the cache, large ones go straight to the source, and a seek inside the cached span changes
 * only _nUnread.
 */
#include <veltrix/core/io/CachedDataReadStream.h>

#include <algorithm>

namespace veltrix::platform::core::io {
namespace {

constexpr std::size_t knUsualCacheSize = 16384;

} // namespace

CachedDataReadStream::CachedDataReadStream(std::unique_ptr<IDataReadStream> pSource, std::size_t nCacheSize)
    : _pSource(std::move(pSource)), _nCacheSize(nCacheSize == knDefaultCacheSize ? knUsualCacheSize : nCacheSize)
{}

CachedDataReadStream::~CachedDataReadStream()
{
    _pSource->close();
}

bool CachedDataReadStream::open()
{
    // Opening again while open keeps both the position and the cache.
    if (!_bOpen) {
        _dropCache();
        _nSourcePosition = 0;
        _bOpen = _pSource->open();
    }
    return _bOpen;
}

bool CachedDataReadStream::close()
{
    _dropCache();
    _bOpen = false;
    return _pSource->close();
}

bool CachedDataReadStream::hasMore()
{
    return _nUnread > 0 || _pSource->hasMore();
}

std::size_t CachedDataReadStream::read(void* pBuffer, std::size_t nBytes)
{
    char* pTarget = static_cast<char*>(pBuffer);
    std::size_t nTotal = 0;
    while (nTotal < nBytes) {
        const std::size_t nWanted = nBytes - nTotal;
        // Copying through the cache would gain nothing here. With a cache of 16384 and 100 bytes
        // unread, a read of 20000 takes those 100 and then asks the source for 19900 directly.
        if (_nUnread == 0 && nWanted >= _nCacheSize) {
            // The source is about to move on, after which the old bytes would no longer end at its
            // position.
            _nCached = 0;
            const std::size_t nRead = _pSource->read(pTarget + nTotal, nWanted);
            _nSourcePosition += nRead;
            return nTotal + nRead;
        }
        if (_nUnread == 0 && !_fillCache())
            break;

        const std::size_t nCopied = std::min(nWanted, _nUnread);
        // The unread bytes lie at the end of the cache: with 100 cached and 30 unread, copying
        // starts at 70.
        std::copy_n(_pCache.get() + _nCached - _nUnread, nCopied, pTarget + nTotal);
        _nUnread -= nCopied;
        nTotal += nCopied;
    }
    return nTotal;
}

bool CachedDataReadStream::detachFromRead(IDataAttachment* pAttachment)
{
    // What was read ahead goes back, so that reading resumes where the caller stopped.
    if (_nUnread > 0)
        _nSourcePosition = _pSource->seek(-static_cast<std::int64_t>(_nUnread), eFromCurrent);
    _dropCache();
    return _pSource->detachFromRead(pAttachment);
}

bool CachedDataReadStream::reattachToRead(IDataAttachment* pAttachment)
{
    return _pSource->reattachToRead(pAttachment);
}

std::int64_t CachedDataReadStream::seek(std::int64_t nOffset, teOrigin eOrigin)
{
    if (eOrigin < eFromEnd) {
        // The size is passed as 0 because these two origins do not use it.
        const std::int64_t nTarget = seekTarget(nOffset, eOrigin, _nSourcePosition - _nUnread, 0);
        const std::int64_t nCacheStart = _nSourcePosition - _nCached;
        if (_nCached > 0 && nTarget >= nCacheStart && nTarget <= _nSourcePosition) {
            // With the source at 16384 and all of that cached, a seek to 16000 leaves 384 unread
            // without touching the source.
            _nUnread = _nSourcePosition - nTarget;
            return nTarget;
        }
        nOffset = nTarget;
        // Made absolute, because the source stands ahead of the caller by the unread bytes.
        eOrigin = eFromStart;
    }
    _nCached = _nUnread = 0;
    return _nSourcePosition = _pSource->seek(nOffset, eOrigin);
}

bool CachedDataReadStream::_fillCache()
{
    if (!_pCache)
        _pCache = std::make_unique_for_overwrite<char[]>(_nCacheSize);

    // A read that throws has spoilt what was cached.
    _nCached = 0;
    _nCached = _nUnread = _pSource->read(_pCache.get(), _nCacheSize);
    _nSourcePosition += _nCached;
    return _nCached > 0;
}

void CachedDataReadStream::_dropCache()
{
    _pCache.reset();
    _nCached = _nUnread = 0;
}

} // namespace veltrix::platform::core::io
