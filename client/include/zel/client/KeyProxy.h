#pragma once

#include <zel/design/infrastructure/Password.h>

namespace zel::client {

using Key = core::crypto::Secret<infrastructure::Password::knKeyBytes>;

/// The form in which the security service takes a key; pass its `data()`.
using KeyProxy = core::crypto::Secret<infrastructure::Password::knProxyBytes>;

/// Hides a key among random bytes, under the current masking pad. Every proxy of one key works like any other.
/// The key should be random itself: a passphrase needs a key derivation function first.
ZEL_CLIENT_API KeyProxy makeKeyProxy(std::span<const std::uint8_t, infrastructure::Password::knKeyBytes> key);

/// Writes the raw key to a new file that only its owner can read, in the place of whatever had that path.
/// Throws `IOException`, and then leaves that as it was.
ZEL_CLIENT_API void saveKey(const Key& key, const std::string& zPath);

} // namespace zel::client
