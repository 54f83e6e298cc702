/*
 * Keeps a crypto provider and a queue of signing requests behind one mutex, which each function
 * here holds for its whole body. The getters return copies, so a caller goes on with its own
 * snapshot while other threads change the originals.
 */
#include "logical/package/SecurityKeeper.h"

#include <veltrix/core/crypto/IProvider.h>
#include <zel/logical/package/signature/ISignatureRequest.h>

namespace zel::logical::package {

SharedPtr<SecurityKeeper::IProvider> SecurityKeeper::cryptoProvider() const
{
    const Mutex::ScopedLock lock(_mutex);
    return _spCryptoProvider;
}

void SecurityKeeper::cryptoProvider(const SharedPtr<IProvider>& spProvider)
{
    const Mutex::ScopedLock lock(_mutex);
    _spCryptoProvider = spProvider;
}

void SecurityKeeper::addRequest(SharedPtr<ISignatureRequest> spRequest)
{
    const Mutex::ScopedLock lock(_mutex);
    _requests.push_back(std::move(spRequest));
}

void SecurityKeeper::removeRequest(const ISignatureRequest* pRequest)
{
    const Mutex::ScopedLock lock(_mutex);
    // Compares addresses, so a request queued twice goes entirely and an unknown pointer changes
    // nothing.
    std::erase_if(_requests, [&](const auto& spQueued) { return spQueued.get() == pRequest; });
}

std::vector<SharedPtr<SecurityKeeper::ISignatureRequest>> SecurityKeeper::requests() const
{
    const Mutex::ScopedLock lock(_mutex);
    return _requests;
}

} // namespace zel::logical::package
