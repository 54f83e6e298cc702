#pragma once

#include <veltrix/core/crypto/Algorithms.h>
#include <veltrix/core/memory/SharedPtr.h>

namespace veltrix::platform::core::crypto {

/// Key material, usable with the kernels of any provider from the factory that made it.
/// Once initialised, a key may be used on several threads at once. Secret bytes are wiped with the object.
class ZEL_CORE_API IKey {
public:
    virtual ~IKey() = default;
};

/// The key and initialisation vector of one cipher in one mode.
class ZEL_CORE_API ICipherKey : public IKey {
public:
    /// False when a length does not fit the cipher. A pair that takes no vector ignores the one given.
    virtual bool initialize(ByteView key, ByteView iv) = 0;

    /// In bytes; 0 for ECB and RC4.
    virtual std::size_t ivLength() const = 0;

    /// Fills the whole buffer with unpredictable bytes.
    virtual bool generateIV(std::span<std::uint8_t> iv) const = 0;

    /// The same key with another vector, with which a mode that allows it decrypts a text from its middle on; empty
    /// when this one is not initialised or the vector does not fit.
    virtual memory::SharedPtr<ICipherKey> withIV(ByteView iv) const = 0;
};

/// Big-endian numbers. Leading zeros are accepted and never produced.
struct RSAPublicKeyValue {
    Bytes modulus;
    Bytes exponent;
};

/// Big-endian numbers. Leading zeros are accepted and never produced.
struct DSAPublicKeyValue {
    Bytes p;
    Bytes q;
    Bytes g;
    Bytes y;
};

/// The half of a key pair that verifies. A value of the other kind than the key's is refused.
class ZEL_CORE_API IPublicKey : public IKey {
public:
    virtual teSignature kind() const = 0;

    virtual bool initialize(const RSAPublicKeyValue& value) = 0;
    virtual bool initialize(const DSAPublicKeyValue& value) = 0;

    virtual bool exportValue(RSAPublicKeyValue& value) const = 0;
    virtual bool exportValue(DSAPublicKeyValue& value) const = 0;

    /// False when either key is not initialised.
    virtual bool equals(const IPublicKey& other) const = 0;
};

/// The half of a key pair that signs.
class ZEL_CORE_API IPrivateKey : public IKey {
public:
    virtual teSignature kind() const = 0;

    /// Reads an unencrypted key in PEM or DER form; false when it is damaged or of the other kind.
    virtual bool initialize(ByteView encoded) = 0;

    /// Makes a new pair. DSA takes 1024 bits: the subgroup must be as wide as SHA-1.
    virtual bool generate(unsigned nBits) = 0;
};

} // namespace veltrix::platform::core::crypto
