/*
 * Builds kernels, keys and certificates for callers that know only the interfaces. A request that
 * names an algorithm is checked first, by fetching it or looking up its name, and an unsupported
 * one yields null instead of an object that fails later. Fetched algorithms are moved into the new
 * kernel. The provider has no fields of its own; what its objects share is the OpenSSL context.
 */
#include "core/crypto/Certificate.h"
#include "core/crypto/Kernels.h"
#include "core/crypto/Keys.h"

#include <veltrix/core/crypto/IProvider.h>

namespace veltrix::platform::core::crypto {

namespace {

using namespace openssl;
using memory::makeShared;
using memory::SharedPtr;

class Provider final : public IProvider {
public:
    std::unique_ptr<IKernel> createDigestKernel(teDigest eDigest) override
    {
        Digest pDigest = fetchDigest(eDigest);
        return pDigest ? std::make_unique<DigestKernel>(std::move(pDigest)) : nullptr;
    }

    std::unique_ptr<IKernel> createCipherKernel(teCipher eCipher, teCipherMode eMode) override
    {
        Cipher pCipher = fetchCipher(eCipher, eMode);
        return pCipher ? std::make_unique<CipherKernel>(eCipher, std::move(pCipher)) : nullptr;
    }

    std::unique_ptr<ISigningKernel> createSigningKernel(teSignature eSignature, teDigest eDigest) override
    {
        // An unknown signature kind leaves the digest null, so the one test below covers both
        // arguments.
        Digest pDigest = algorithmName(eSignature) ? fetchDigest(eDigest) : nullptr;
        return pDigest ? std::make_unique<SigningKernel>(eSignature, std::move(pDigest)) : nullptr;
    }

    SharedPtr<ICipherKey> createCipherKey(teCipher eCipher, teCipherMode eMode) override
    {
        // Fetched only to check the pair and ask for its vector length; it is freed on return.
        const Cipher pCipher = fetchCipher(eCipher, eMode);
        if (!pCipher)
            return {};
        // Zero for a mode without a vector, such as ECB.
        const auto nIVLength = static_cast<std::size_t>(EVP_CIPHER_get_iv_length(pCipher.get()));
        return makeShared<CipherKey>(KeyLength(eCipher) / 8, nIVLength);
    }

    SharedPtr<IPublicKey> createPublicKey(teSignature eKind) override { return _createKey<PublicKey>(eKind); }
    SharedPtr<IPrivateKey> createPrivateKey(teSignature eKind) override { return _createKey<PrivateKey>(eKind); }
    SharedPtr<IX509Certificate> createCertificate() override { return makeShared<Certificate>(); }
    bool random(std::span<std::uint8_t> bytes) override { return openssl::random(bytes); }

private:
    template <class Key>
    static SharedPtr<Key> _createKey(teSignature eKind)
    {
        return algorithmName(eKind) ? makeShared<Key>(eKind) : SharedPtr<Key>();
    }
};

} // namespace

std::unique_ptr<IProvider> DefaultProviderFactory::create()
{
    // OpenSSL reads a null context as the process-wide default one, so no provider is made without
    // the private context.
    return context() ? std::make_unique<Provider>() : nullptr;
}

} // namespace veltrix::platform::core::crypto
