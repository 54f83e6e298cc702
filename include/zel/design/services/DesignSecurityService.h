#pragma once

#include <veltrix/core/crypto/IProvider.h>
#include <zel/design/infrastructure/Nodes.h>
#include <zel/design/services/IDesignSecurityService.h>
#include <zel/design/services/ServiceBase.h>

#include <memory>

namespace zel {

namespace infrastructure {
class BoundaryComponent;
class PackageDriver;
class Password;
class Signature;
} // namespace infrastructure

namespace logical::package {
class Root;
} // namespace logical::package

/// The library's security service. It keeps no state: protection lives in the parts and the component, and signatures
/// in the package. Threads may work on different components at once.
class ZEL_API DesignSecurityService : public IDesignSecurityService, public ServiceBase {
public:
    /// Takes the factory over.
    DesignSecurityService(DesignPackageServiceBroker* pBroker, core::crypto::IProvider::IFactory* pFactory);

    void protectAsset(IDesignAsset* pIAsset, const void* pPasswordProxy, core::crypto::teCipher ePasswordCipher,
                      core::crypto::teCipherMode eMode) override;
    void unprotectAsset(IDesignAsset* pIAsset, const void* pPasswordProxy, teRemovalMode eRemoval) override;
    bool isProtectedAsset(IDesignAsset* pIAsset) override;

    void sign(IDesignSigningPolicy* pPolicy, const SharedPtr<core::crypto::IPrivateKey>& spPrivateKey,
              const SharedPtr<core::crypto::IX509Certificate>& spX509Certificate,
              const core::W3CTime& signingTime) override;
    ZEL_NODISCARD IDesignSignatureEnumeration* enumerateSignatures(IDesignPackage* pIPackage) override;
    SignatureValidation validateSignature(IDesignSignature* pSignature) override;
    void removeSignature(IDesignSignature* pSignature) override;

    ZEL_NODISCARD IDesignPackageSigningPolicy* createPackagePolicy(IDesignPackage* pIPackage, std::uint32_t nYear,
                                                                   const WideString& zVersion) override;
    ZEL_NODISCARD IDesignComponentSigningPolicy*
    createComponentPolicy(IDesignComponent* pIComponent, std::uint32_t nYear, const WideString& zVersion) override;

    /// A new provider from the factory; empty when there is none to be had.
    std::unique_ptr<core::crypto::IProvider> provider() const;

    /// @name For the package driver and the other services
    /// @{

    /// Gives the root a crypto provider unless it has one.
    void supplyProvider(logical::package::Root& root) const;

    /// Protects an unprotected component's own part, and has the component hold the password.
    void protectComponent(infrastructure::BoundaryComponent& component, const infrastructure::Password& password);

    /// Before a save: protects the parts that an unlocked component, given by its bound node, has gained.
    void _prepareProtectedComponent(infrastructure::PackageDriver& driver,
                                    const SharedPtr<infrastructure::Node::Handle>& spComponent);

    /// Before a save: queues the signature's request on the logical root, or brings it up to date.
    void _prepareSignature(infrastructure::Signature& signature);
    /// @}

private:
    std::unique_ptr<core::crypto::IProvider::IFactory> _pFactory;
};

} // namespace zel
