#pragma once

#include <veltrix/package/Types.h>
#include <zel/logical/CacheSettings.h>

namespace veltrix::platform::package {

/// What a client asks of a platform package. Bits without a name here are carried unchanged.
class ZEL_API Semantics : public PooledObject {
public:
    enum teCapabilities : unsigned {
        eRead = 0,
        /// Asks the client's logical package service to open the package for writing.
        eReadWrite = 1,
        /// Permits `IPackage::reOpenForWriting` and `reOpenForReading`.
        eReadWithIntentToWrite = 2
    };

    enum teIndexing : unsigned {
        eNoIndexing = 0,
        /// Identifiers enter an index when they are assigned, which spares `IPackage::findAsset` its search.
        eIndexIdentifiers = 1
    };

    /// Accepted, but not kept: locking the file is the client's business.
    enum teLockBehaviors { eNoLock, eSharedLock, eExclusiveLock };

    Semantics() = default;
    Semantics(unsigned nCapabilities, unsigned nIndexing) : Semantics(nCapabilities, CacheSettings(), nIndexing) {}
    Semantics(unsigned nCapabilities, const CacheSettings& caching, unsigned nIndexing)
        : _nCapabilities(nCapabilities), _caching(caching), _nIndexing(nIndexing)
    {}
    Semantics(unsigned nCapabilities, teLockBehaviors, unsigned nIndexing) : Semantics(nCapabilities, nIndexing) {}
    Semantics(unsigned nCapabilities, teLockBehaviors, const CacheSettings& caching, unsigned nIndexing)
        : Semantics(nCapabilities, caching, nIndexing)
    {}

    unsigned capabilities() const { return _nCapabilities; }
    const CacheSettings& caching() const { return _caching; }
    unsigned indexing() const { return _nIndexing; }

private:
    unsigned _nCapabilities = eRead;
    CacheSettings _caching;
    unsigned _nIndexing = eNoIndexing;
};

} // namespace veltrix::platform::package
