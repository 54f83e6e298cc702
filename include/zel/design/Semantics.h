#pragma once

#include <zel/Types.h>
#include <zel/logical/CacheSettings.h>

namespace zel::package {

using veltrix::platform::package::CacheSettings;

/// What a client asks of a design package. The library only carries it for the client's services.
class ZEL_API Semantics : public PooledObject {
public:
    /// The client's services define the values.
    enum teLockBehaviors : unsigned {};

    explicit Semantics(unsigned nCapabilities = 0, teLockBehaviors eLocking = {}, const CacheSettings& caching = {})
        : _nCapabilities(nCapabilities), _eLocking(eLocking), _caching(caching)
    {}
    virtual ~Semantics() = default;

    unsigned capabilities() const { return _nCapabilities; }
    teLockBehaviors locking() const { return _eLocking; }
    const CacheSettings& caching() const { return _caching; }

private:
    unsigned _nCapabilities;
    teLockBehaviors _eLocking;
    CacheSettings _caching;
};

} // namespace zel::package
