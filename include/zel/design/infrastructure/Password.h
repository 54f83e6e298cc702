#pragma once

#include <veltrix/core/crypto/IKernel.h>
#include <veltrix/core/crypto/Secret.h>
#include <zel/Types.h>

namespace zel::infrastructure {

/// What a component is protected with: a cipher, a mode and the key from which each part's own key is derived.
///
/// Callers hand the key over as a key proxy: 128 bytes in which it stands, at `KeyOffset`, masked with the masking pad.
/// A proxy only hides the key from a glance, so guard it like the key itself.
class ZEL_API Password {
public:
    static constexpr std::size_t knProxyBytes = 128;
    static constexpr std::size_t knKeyBytes = 32;

    using Pad = std::array<std::uint8_t, knProxyBytes>;

    /// The process-wide pad, which must be the one that proxies were made with. Stored files do not depend on it.
    static Pad MaskingPad();
    static void SetMaskingPad(const Pad& pad);

    /// Where the masked key begins. The proxy's first byte decides, and the key never reaches it or passes the end.
    static std::size_t KeyOffset(const void* pProxy);

    /// False, with an error report and nothing changed, without a proxy or a cipher.
    bool initialize(const void* pProxy, core::crypto::teCipher eCipher, core::crypto::teCipherMode eMode);

    core::crypto::teCipher cipher() const { return _eCipher; }
    core::crypto::teCipherMode cipherMode() const { return _eMode; }

    /// Two different proxies can carry one key.
    bool hasSameKey(const Password& other) const { return core::crypto::equalSecrets(_key, other._key); }

    /// Derives a part's key: the digest of this key mixed with the seed. Fills at most 32 bytes of `pKey` and answers
    /// it; null, with an error report, for a missing argument or before `initialize`.
    std::uint8_t* key(std::uint8_t* pKey, std::size_t nKeyBytes, const std::uint8_t* pSeed, std::size_t nSeedBytes,
                      core::crypto::IKernel& digest) const;

private:
    core::crypto::teCipher _eCipher = core::crypto::eNoCipher;
    core::crypto::teCipherMode _eMode = core::crypto::eNoMode;
    core::crypto::Secret<knKeyBytes> _key;
};

} // namespace zel::infrastructure
