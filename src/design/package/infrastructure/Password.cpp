#include <veltrix/core/io/FixedBufferDataReadStream.h>
#include <veltrix/core/thread/Mutex.h>
#include <zel/design/infrastructure/Password.h>

#include <algorithm>

namespace zel::infrastructure {

using namespace core::crypto;

namespace {

constexpr const char* kzDerive = "zel::infrastructure::Password::_key_v1";
constexpr const char* kzPath = "src/design/package/infrastructure/Password";
constexpr Message kNotStarted{"pKernel->initialize(32) == IKernel::eOK", kzDerive, kzPath, 171};
constexpr Message kNotFed{"eStatus != IKernel::eFail", kzDerive, kzPath, 186};
constexpr Message kNotFinished{"pKernel->finalize(&oAccumulator) == IKernel::eOK", kzDerive, kzPath, 193};

constexpr std::string_view kzDefaultPad = "7c1e94b0d35a68f2e40b7d19a6c83f52b9d0174e8a2cf6355e91c07b3d48a2f6"
                                          "0a6fd3821be597c4438d2e70f9b61a5cc2571f0e96ab4d83e8304b7c6d1f92a5";
static_assert(kzDefaultPad.size() == Password::knProxyBytes);

constexpr std::uint8_t knOffsetMask = 0x5C;
constexpr std::uint8_t knOffsetAddend = 0x1D;

struct PadSetting {
    PadSetting() { std::ranges::copy(kzDefaultPad, pad.begin()); }

    Mutex mutex;
    Password::Pad pad ZEL_GUARDED_BY(mutex);
};

PadSetting& padSetting()
{
    static PadSetting setting;
    return setting;
}

/// Lets the start of a digest into the caller's key buffer, so that no copy of it is left to wipe.
class KeyWriter final : public IDataWriter {
public:
    explicit KeyWriter(std::span<std::uint8_t> key) : _rest(key) {}

    bool open() override { return true; }
    bool close() override { return true; }
    bool hasRoom() override { return true; }

    std::size_t write(const void* pBuffer, std::size_t nBytes) override
    {
        const std::size_t nKept = std::min(nBytes, _rest.size());
        std::copy_n(static_cast<const std::uint8_t*>(pBuffer), nKept, _rest.begin());
        _rest = _rest.subspan(nKept);
        return nBytes;
    }

private:
    std::span<std::uint8_t> _rest;
};

} // namespace

Password::Pad Password::MaskingPad()
{
    const Mutex::ScopedLock lock(padSetting().mutex);
    return padSetting().pad;
}

void Password::SetMaskingPad(const Pad& pad)
{
    const Mutex::ScopedLock lock(padSetting().mutex);
    padSetting().pad = pad;
}

std::size_t Password::KeyOffset(const void* pProxy)
{
    const std::uint8_t nSelector = (*static_cast<const std::uint8_t*>(pProxy) ^ knOffsetMask) + knOffsetAddend;
    return 1 + nSelector % (knProxyBytes - knKeyBytes);
}

bool Password::initialize(const void* pProxy, teCipher eCipher, teCipherMode eMode)
{
    if (!contract::precondition(pProxy != nullptr, "pProxy != 0", "false") ||
        !contract::precondition(eCipher != eNoCipher, "eCipher != eNoCipher", "false"))
        return false;

    // Unmasked at once, so that a later change of the pad cannot change the key under a protected component.
    const Pad pad = MaskingPad();
    const std::size_t nOffset = KeyOffset(pProxy);
    for (std::size_t n = 0; n < knKeyBytes; ++n)
        _key[n] = static_cast<const std::uint8_t*>(pProxy)[nOffset + n] ^ pad[nOffset + n];
    _eCipher = eCipher;
    _eMode = eMode;
    return true;
}

std::uint8_t* Password::key(std::uint8_t* pKey, std::size_t nKeyBytes, const std::uint8_t* pSeed,
                            std::size_t nSeedBytes, IKernel& digest) const
{
    if (!contract::precondition(_eCipher != eNoCipher, "_eCipher != eNoCipher", "0") ||
        !contract::precondition(pKey != nullptr, "pKey != 0", "0") ||
        !contract::precondition(nKeyBytes != 0, "nKeyBytes != 0", "0") ||
        !contract::precondition(pSeed != nullptr, "pSeed != 0", "0") ||
        !contract::precondition(nSeedBytes != 0, "nSeedBytes != 0", "0"))
        return nullptr;

    Secret<knKeyBytes> mixed;
    for (std::size_t n = 0; n < knKeyBytes; ++n)
        mixed[n] = _key[n] ^ pSeed[n % nSeedBytes];

    core::io::FixedBufferDataReadStream reader(mixed.data(), mixed.size());
    KeyWriter writer({pKey, std::min(nKeyBytes, knKeyBytes)});
    if (digest.initialize(knKeyBytes) != IKernel::eOK)
        raise<SideEffectException>(kNotStarted);
    if (!digest.consume(reader))
        raise<SideEffectException>(kNotFed);
    if (digest.finalize(&writer) != IKernel::eOK)
        raise<PostconditionException>(kNotFinished);
    return pKey;
}

} // namespace zel::infrastructure
