#pragma once

#include <veltrix/core/memory/PooledHeap.h>
#include <veltrix/core/string/WideString.h>

#include <atomic>

namespace veltrix::platform::core::storage::cache {

/// One package's entry in a cache directory: a directory for the client's cached files, and the fingerprint of the
/// package they were taken from. The entry is named after a hash of the location, so no location leads out of the cache
/// directory. Any number of containers may stand for one entry. `stopSerialization` is safe on any thread; the rest
/// serves one thread at a time.
///
/// An entry is a directory of this user that nobody else may enter; anything else in its place, a link included, is
/// refused. Once a container has found its entry it holds it open, and works inside it only, whatever is renamed.
class ZEL_CORE_API CacheContainer : public memory::PooledObject {
public:
    enum teEntry { eUsable = 0, eExists = 1, eFailed = 2 };

    /// Touches no file yet.
    CacheContainer(WideString zLocation, const WideString& zCachePath);
    CacheContainer(const CacheContainer&) = delete;
    CacheContainer& operator=(const CacheContainer&) = delete;
    ~CacheContainer();

    /// Makes an empty entry, and the cache directory with it. An entry that exists is left as it is: bring it up to
    /// date with `updateFingerprint`. Fails without a cache path.
    teEntry createContainerEntry(const WideString& zFingerprint);

    /// Records the fingerprint in the existing entry. If it differs from the one before, the cached files are deleted.
    bool updateFingerprint(const WideString& zFingerprint);

    /// Where the cached files belong, once either of the two has recorded a fingerprint. It is deleted as soon as
    /// anybody records another. While the container lives the path leads through the entry that it holds open, so an
    /// entry that is swapped for another, or for a link, does not take the files elsewhere.
    const WideString& directory() const { return _zDirectory; }

    /// Says that nothing more may be written to the entry, because its package is about to change.
    void stopSerialization() { _bSerializing = false; }
    bool isSerializing() const { return _bSerializing; }

private:
    bool _adoptEntry();

    WideString _zLocation;
    UTF8String _zCachePath;
    UTF8String _zEntryName;
    /// The entry, once it was found to be one.
    int _nEntry = -1;
    WideString _zDirectory;
    std::atomic<bool> _bSerializing = true;
};

} // namespace veltrix::platform::core::storage::cache
