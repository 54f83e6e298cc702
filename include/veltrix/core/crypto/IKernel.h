#pragma once

#include <veltrix/core/crypto/IKey.h>
#include <veltrix/core/io/Streams.h>

namespace veltrix::platform::core::crypto {

/// One run of a digest, cipher or signature over a stream: `initialize`, `update` while it answers `eOK`, `finalize`.
/// Initialising again starts a new run. The caller opens and closes the streams, whose exceptions pass through.
/// For one thread at a time.
class ZEL_CORE_API IKernel {
public:
    enum teStatus {
        eFail = 0,
        eOK = 1,
        eDone = 2, ///< `update` has consumed all input
    };

    enum teDirection {
        eNoDirection = 0,
        eEncrypt = 1,
        eDecrypt = 2,
        eSign = eEncrypt,
        eVerify = eDecrypt,
    };

    virtual ~IKernel() = default;

    /// The block size is a granule: one read asks for many blocks. The key need not outlive the call.
    virtual teStatus initialize(std::size_t nBlockSize, const IKey* pKey = nullptr,
                                teDirection eDirection = eNoDirection) = 0;

    /// Only a cipher writes here.
    virtual teStatus update(io::IDataReader& reader, io::IDataWriter* pWriter = nullptr) = 0;

    /// Writes the digest, or the last bytes of a cipher; fails when decrypted padding is wrong.
    virtual teStatus finalize(io::IDataWriter* pWriter = nullptr) = 0;

    /// Calls `update` until the input is consumed; false when it fails.
    bool consume(io::IDataReader& reader, io::IDataWriter* pWriter = nullptr)
    {
        teStatus eStatus = eOK;
        while (eStatus == eOK)
            eStatus = update(reader, pWriter);
        return eStatus != eFail;
    }
};

/// A kernel whose finalised run is signed or verified. Values are encoded as XML signatures demand:
/// PKCS #1 v1.5 for RSA, and for DSA the numbers r and s side by side, each as wide as the subgroup.
class ZEL_CORE_API ISigningKernel : public IKernel {
public:
    /// Needs a run initialised with a private key and `eSign`.
    virtual teStatus emit(io::IDataWriter& writer) = 0;

    /// Needs a run initialised with a public key and `eVerify`.
    virtual bool verify(io::IDataReader& signature) = 0;
};

} // namespace veltrix::platform::core::crypto
