#pragma once

#include <veltrix/core/time/W3CTime.h>
#include <zel/design/signatures/IDesignSignature.h>

namespace zel {

/// Protects components with a key, and signs packages and components. A key proxy is 128 bytes that carry a key; see
/// `infrastructure::Password`. Every object it answers is new and the caller's to delete.
class ZEL_API IDesignSecurityService {
public:
    enum teRemovalMode : std::uint32_t {
        eUnlock = 0,          ///< the component can be read and changed, and is saved encrypted
        eRemoveProtection = 1 ///< the component becomes an ordinary one
    };

    virtual ~IDesignSecurityService() = default;

    /// From now on every save encrypts the component, its segments and resources, and their metadata. It stays
    /// unlocked until the package is loaded anew. Throws, with nothing changed, for any other kind of asset, for a
    /// protected component, for a cipher that is not offered in that mode, and when parts below the component are
    /// already encrypted under another key.
    virtual void protectAsset(IDesignAsset* pIAsset, const void* pPasswordProxy, core::crypto::teCipher ePasswordCipher,
                              core::crypto::teCipherMode eMode) = 0;

    /// Throws, with nothing changed, when the component is not protected or the key is not its key.
    virtual void unprotectAsset(IDesignAsset* pIAsset, const void* pPasswordProxy, teRemovalMode eRemoval) = 0;

    /// True also for an unlocked component.
    virtual bool isProtectedAsset(IDesignAsset* pIAsset) = 0;

    /// Signs at the next save, and afresh at every later one, what the policy then covers. It takes the policy over,
    /// unless it refuses a missing argument with an error report. An invalid time stands for the time of the save.
    virtual void sign(IDesignSigningPolicy* pPolicy, const SharedPtr<core::crypto::IPrivateKey>& spPrivateKey,
                      const SharedPtr<core::crypto::IX509Certificate>& spX509Certificate,
                      const core::W3CTime& signingTime) = 0;

    /// Has no effect and answers 0.
    virtual int reserved() { return 0; }

    /// Those that wait for a save, then those stored in the package.
    ZEL_NODISCARD virtual IDesignSignatureEnumeration* enumerateSignatures(IDesignPackage* pIPackage) = 0;
    virtual SignatureValidation validateSignature(IDesignSignature* pSignature) = 0;
    virtual void removeSignature(IDesignSignature* pSignature) = 0;

    ZEL_NODISCARD virtual IDesignPackageSigningPolicy*
    createPackagePolicy(IDesignPackage* pIPackage, std::uint32_t nYear = IDesignPackageSigningPolicy::knCurrentYear,
                        const WideString& zVersion = IDesignPackageSigningPolicy::kzCurrentVersion) = 0;
    ZEL_NODISCARD virtual IDesignComponentSigningPolicy*
    createComponentPolicy(IDesignComponent* pIComponent,
                          std::uint32_t nYear = IDesignComponentSigningPolicy::knCurrentYear,
                          const WideString& zVersion = IDesignComponentSigningPolicy::kzCurrentVersion) = 0;
};

} // namespace zel
