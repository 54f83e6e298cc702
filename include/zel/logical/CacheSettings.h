/*
 * Plain value holder: each setting has a default and an overload pair of one name, where the call
 * without an argument reads and the call with one writes. Nothing is locked, so setting a value
 * while another thread reads it is a data race.
 */
#pragma once

#include <veltrix/core/memory/PooledHeap.h>

namespace veltrix::platform::package {

/// The sizes that a client asks for a package's caches, lengths in bytes. Any value is stored as it is given.
class CacheSettings : public core::memory::PooledObject {
public:
    unsigned primaryCacheWidth() const { return _nPrimaryCacheWidth; }
    void primaryCacheWidth(unsigned nBytes) { _nPrimaryCacheWidth = nBytes; }

    unsigned primaryCacheBlocks() const { return _nPrimaryCacheBlocks; }
    // A count of blocks, not a length in bytes; zero is stored like any other number.
    void primaryCacheBlocks(unsigned nBlocks) { _nPrimaryCacheBlocks = nBlocks; }

    unsigned secondaryReadStreamCacheLength() const { return _nReadStreamCacheLength; }
    void secondaryReadStreamCacheLength(unsigned nBytes) { _nReadStreamCacheLength = nBytes; }

    unsigned secondaryWriteStreamCacheLength() const { return _nWriteStreamCacheLength; }
    void secondaryWriteStreamCacheLength(unsigned nBytes) { _nWriteStreamCacheLength = nBytes; }

    unsigned physicalPageSize() const { return _nPhysicalPageSize; }
    void physicalPageSize(unsigned nBytes) { _nPhysicalPageSize = nBytes; }

private:
    // These defaults apply until a setter runs, and changing one setting leaves the others as they
    // are.
    unsigned _nPrimaryCacheWidth = 65536;
    unsigned _nPrimaryCacheBlocks = 1;
    unsigned _nReadStreamCacheLength = 16384;
    unsigned _nWriteStreamCacheLength = 65536;
    unsigned _nPhysicalPageSize = 65536;
};

} // namespace veltrix::platform::package
