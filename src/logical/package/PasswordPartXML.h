#pragma once

#include <veltrix/core/crypto/Algorithms.h>
#include <veltrix/core/xml/XMLCallback.h>
#include <zel/Types.h>

namespace zel::logical::package {

/// The encryption descriptor of a password part, in the manner of XML Encryption: how a part was compressed and
/// encrypted. It never holds the key.
class PasswordPartXML : private core::xml::XMLCallback {
public:
    /// False when the open reader yields no well-formed document. What the document does not name stays unset.
    bool load(IDataReader& reader);
    void write(IDataWriter& writer) const;

    void setKeyName(const WideString& zName) { _zKeyName = zName; }
    void setCipherReference(const WideString& zPartName) { _zCipherReference = zPartName; }
    void setCipher(core::crypto::teCipher eCipher, core::crypto::teCipherMode eMode);
    void setCompressionLevel(unsigned nLevel) { _nCompressionLevel = nLevel; }
    void setCipherValue(core::crypto::ByteView iv);

    core::crypto::teCipher cipher() const { return _eCipher; }
    core::crypto::teCipherMode cipherMode() const { return _eMode; }
    unsigned compressionLevel() const { return _nCompressionLevel; }

    /// Nothing when the text is no Base64.
    std::optional<core::crypto::Bytes> cipherValue() const;

private:
    void startElement(std::string_view zName, const core::xml::XMLAttributes& attributes) override;
    void endElement(std::string_view zName) override;
    void characters(std::string_view zText) override { _zText += zText; }

    void _decodeAlgorithm(std::string_view zAlgorithm);

    WideString _zKeyName;
    WideString _zCipherReference;
    core::crypto::teCipher _eCipher = core::crypto::eNoCipher;
    core::crypto::teCipherMode _eMode = core::crypto::eNoMode;
    unsigned _nCompressionLevel = 0;
    std::string _zCipherValue;
    std::string _zText; ///< Since the last end tag.
};

} // namespace zel::logical::package
