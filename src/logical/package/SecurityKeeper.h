#pragma once

#include "logical/package/PartRegistry.h"

#include <atomic>
#include <vector>

namespace veltrix::platform::core::crypto {
class IProvider;
}

namespace veltrix::platform::core::tracer {
class ISink;
}

namespace zel::logical::package {

namespace signature {
class ISignatureRequest;
}

/// What the protected parts and the signatures of a root compute with, and the signing requests that its saves write.
/// Its mutex comes after the root's containers' mutex.
class SecurityKeeper {
public:
    using IProvider = core::crypto::IProvider;
    using ISignatureRequest = signature::ISignatureRequest;

    SharedPtr<IProvider> cryptoProvider() const;
    void cryptoProvider(const SharedPtr<IProvider>& spProvider);

    /// Null for none.
    core::tracer::ISink* traceSink() const { return _pTraceSink; }
    void traceSink(core::tracer::ISink* pSink) { _pTraceSink = pSink; }

    void addRequest(SharedPtr<ISignatureRequest> spRequest);
    void removeRequest(const ISignatureRequest* pRequest);

    /// In the order they were queued.
    std::vector<SharedPtr<ISignatureRequest>> requests() const;

private:
    mutable Mutex _mutex ZEL_ACQUIRED_AFTER(PartRegistry::_containersMutex);
    SharedPtr<IProvider> _spCryptoProvider ZEL_GUARDED_BY(_mutex);
    std::vector<SharedPtr<ISignatureRequest>> _requests ZEL_GUARDED_BY(_mutex);
    std::atomic<core::tracer::ISink*> _pTraceSink = nullptr;
};

} // namespace zel::logical::package
