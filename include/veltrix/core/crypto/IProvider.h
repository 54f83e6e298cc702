#pragma once

#include <veltrix/core/crypto/IKernel.h>
#include <veltrix/core/crypto/IX509Certificate.h>

#include <memory>

namespace veltrix::platform::core::crypto {

/// Makes kernels, keys and certificates, each empty when the algorithm is not offered.
/// Safe on any thread; what it makes may outlive it.
class ZEL_CORE_API IProvider {
public:
    /// The source of providers that a client hands to the security service.
    class ZEL_CORE_API IFactory {
    public:
        virtual ~IFactory() = default;

        /// A new provider on every call; empty when none can be made.
        virtual std::unique_ptr<IProvider> create() = 0;
    };

    virtual ~IProvider() = default;

    virtual std::unique_ptr<IKernel> createDigestKernel(teDigest eDigest) = 0;
    virtual std::unique_ptr<IKernel> createCipherKernel(teCipher eCipher, teCipherMode eMode) = 0;
    virtual std::unique_ptr<ISigningKernel> createSigningKernel(teSignature eSignature, teDigest eDigest) = 0;

    virtual memory::SharedPtr<ICipherKey> createCipherKey(teCipher eCipher, teCipherMode eMode) = 0;
    virtual memory::SharedPtr<IPublicKey> createPublicKey(teSignature eKind) = 0;
    virtual memory::SharedPtr<IPrivateKey> createPrivateKey(teSignature eKind) = 0;
    virtual memory::SharedPtr<IX509Certificate> createCertificate() = 0;

    /// Fills the buffer with bytes fit for a key.
    virtual bool random(std::span<std::uint8_t> bytes) = 0;
};

/// The library's own providers. They work in a private OpenSSL context, so the host's configuration stays as it is.
class ZEL_CORE_API DefaultProviderFactory final : public IProvider::IFactory {
public:
    std::unique_ptr<IProvider> create() override;
};

} // namespace veltrix::platform::core::crypto
