#include "zip/Failure.h"

#include <veltrix/core/ZELUUID.h>
#include <veltrix/core/crypto/IProvider.h>
#include <veltrix/core/io/Descriptor.h>
#include <zel/client/KeyProxy.h>

#include <cstdio>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace zel::client {

using infrastructure::Password;

namespace {

constexpr Message kNoRandomBytes{"Random bytes are not available", "zel::client::makeKeyProxy",
                                 "client/security/KeyProxy", 1};
constexpr Message kNotSaved{"The key could not be written to ", "zel::client::saveKey", "client/security/KeyProxy", 2};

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

void saveKey(const Key& key, const std::string& zPath)
{
    // A new file, because an old one would keep its permissions and its readers. The old key stays until it is whole.
    const std::string zNewPath = zPath + '.' + core::ZELUUID().uuid();
    const core::io::Descriptor file(
        ::open(zNewPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (!file.isOpen() || std::cmp_not_equal(::write(file.get(), key.data(), key.size()), key.size()) ||
        ::fsync(file.get()) != 0 || std::rename(zNewPath.c_str(), zPath.c_str()) != 0) {
        const std::string zReason = systemError();
        ::unlink(zNewPath.c_str());
        raise<IOException>(kNotSaved, zPath + ": " + zReason);
    }
}

} // namespace zel::client
