#include <veltrix/core/crypto/IProvider.h>
#include <zel/client/KeyProxy.h>

namespace zel::client {

using infrastructure::Password;

namespace {

constexpr Message kNoRandomBytes{"Random bytes are not available", "zel::client::makeKeyProxy",
                                 "client/security/KeyProxy", 1};

} // namespace

KeyProxy makeKeyProxy(std::span<const std::uint8_t, Password::knKeyBytes> key)
{
    KeyProxy proxy;
    const auto pProvider = core::crypto::DefaultProviderFactory().create();
    if (!pProvider || !pProvider->random(proxy))
        raise<Exception>(kNoRandomBytes);

    const Password::Pad pad = Password::MaskingPad();
    const std::size_t nOffset = Password::KeyOffset(proxy.data());
    for (std::size_t n = 0; n < key.size(); ++n)
        proxy[nOffset + n] = key[n] ^ pad[nOffset + n];
    return proxy;
}

} // namespace zel::client
