#pragma once

#include <veltrix/core/crypto/Algorithms.h>
#include <zel/logical/package/Part.h>

namespace zel::logical::package {

/// What follows the stable text of a protection failure, which ends in a sentence of its own: the part it concerns.
inline WideString namedIn(const WideString& zPartName)
{
    return u" (" + zPartName + u")";
}

/// Ties a protected part to the password part beside it, and holds what the descriptor in there says.
/// The protected part owns it and serialises its use.
class PasswordPartBinding {
public:
    /// Reads the part's descriptor, or makes an empty password part, which `writeEncryptionInfo` then fills.
    explicit PasswordPartBinding(const SharedPtr<Part>& spDataPart);
    PasswordPartBinding(const PasswordPartBinding&) = delete;
    PasswordPartBinding& operator=(const PasswordPartBinding&) = delete;

    /// Takes the password part out of the package, unless the protected part is itself being destroyed.
    ~PasswordPartBinding();

    static constexpr const char16_t* kzContentType = u"application/vnd.vltx-package.password+xml";

    /// The name, short or full, of the password part that goes with a part.
    static WideString PasswordName(const WideString& zDataPartName) { return zDataPartName + u".pwd"; }

    void setIV(core::crypto::ByteView iv);
    const core::crypto::Bytes& getIV() const;

    void setCipher(core::crypto::teCipher eCipher, core::crypto::teCipherMode eMode);
    core::crypto::teCipher cipher() const { return _eCipher; }
    core::crypto::teCipherMode cipherMode() const { return _eMode; }

    void setCompressionMode(unsigned nMode) { _nCompressionMode = nMode; }
    unsigned getCompressionMode() const { return _nCompressionMode; }

    /// Replaces the descriptor; a failure leaves the old one.
    void writeEncryptionInfo();

private:
    void _create(Part& dataPart);
    void _readEncryptionInfo(Part& passwordPart);

    WeakPtr<Part> _wpDataPart;
    WeakPtr<Part> _wpPasswordPart;
    SharedPtr<Relationship> _spRelationship;
    core::crypto::teCipher _eCipher = core::crypto::eNoCipher;
    core::crypto::teCipherMode _eMode = core::crypto::eNoMode;
    core::crypto::Bytes _iv;
    unsigned _nCompressionMode = 0;
};

} // namespace zel::logical::package
