// Shows with the xmlsec1 and openssl commands that the stored formats are the standard ones.

#include "SecurityFixture.h"

#include <veltrix/core/string/StringAlgorithm.h>

#include <cstdlib>

#define ZLIB_CONST
#include <zlib.h>

namespace zel::test {
namespace {

using namespace core::crypto;

// Writes two digits for a byte, high nibble first, so 0x4F becomes "4f". The openssl command reads
// its -K and -iv values in this form.
std::string toHex(std::string_view zBytes)
{
    std::string zHex;
    for (const std::uint8_t nByte : asBytes(zBytes))
        zHex.append({"0123456789abcdef"[nByte >> 4], "0123456789abcdef"[nByte & 15]});
    return zHex;
}

std::string rawInflate(std::string_view zDeflated)
{
    // Room for 65536 bytes of output; inflate stops when the buffer is full, so callers must
    // expect no more than that.
    Bytes output(1 << 16);
    z_stream stream{.next_in = asBytes(zDeflated).data(), .avail_in = static_cast<uInt>(zDeflated.size())};
    stream.next_out = output.data();
    stream.avail_out = static_cast<uInt>(output.size());
    // Negative window bits select raw deflate data, without the zlib header and checksum.
    EXPECT_EQ(inflateInit2(&stream, -MAX_WBITS), Z_OK);
    // Z_OK, not Z_STREAM_END, is the expected result: inflate has made progress but has met no
    // final deflate block.
    EXPECT_EQ(inflate(&stream, Z_SYNC_FLUSH), Z_OK);
    inflateEnd(&stream);
    return {output.data(), stream.next_out};
}

class OutsideTools : public SecurityFixture {
protected:
    /// Runs a command in the scratch directory.
    testing::AssertionResult succeeds(const std::string& zCommand)
    {
        // The braces make the redirection cover a whole command line, and the cd lets commands
        // name scratch files without a path. The log is overwritten by the next call, so it is
        // read at once on failure.
        if (std::system(("cd '" + directory.path() + "' && { " + zCommand + "; } >log 2>&1").c_str()) == 0)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << zCommand << '\n' << readFile(directory / "log");
    }
};

TEST_F(OutsideTools, XmlsecAcceptsSignaturesUnderKeysThatOpensslMade)
{
    // The percent sign, space, accented letter, ampersand and angle brackets in the name put both
    // URI escaping and XML escaping into the signed document.
    addResource(*component(), u"100% \u00E9 & <more>", "text");
    // A DSA key needs ready domain parameters; "dsa:domain" below names the file made here.
    ASSERT_TRUE(
        succeeds("openssl genpkey -genparam -algorithm DSA -pkeyopt pbits:1024 -pkeyopt qbits:160 -out domain"));

    for (const auto& [eKind, zKind] : {std::pair{eRSA, "rsa:2048"}, {eDSA, "dsa:domain"}}) {
        ASSERT_TRUE(succeeds(
            std::string("openssl req -x509 -noenc -subj /CN=Signer -keyout key -out certificate -newkey ") + zKind));
        const Signer signer(eKind);
        ASSERT_TRUE(signer.spKey->initialize(asBytes(readFile(directory / "key"))));
        ASSERT_TRUE(signer.spCertificate->initialize(asBytes(readFile(directory / "certificate"))));
        signPackage(signer);
        reload();

        // Taking the first match relies on there being one signature, which the removal at the end
        // of the round ensures.
        std::string zDocument = readPart(root()->part(partsEndingIn(".psdsxs").at(0)));
        // The Id option lets xmlsec1 resolve references to Object elements. Manifest references
        // lead to package parts, which the command could not find here, so they are ignored.
        const std::string zVerify = "xmlsec1 verify --ignore-manifests --id-attr:Id Object signature.xml";
        writeFile(directory / "signature.xml", zDocument);
        EXPECT_TRUE(succeeds(zVerify));
        // The replacement has the same length and leaves the XML well formed, so the refusal must
        // come from the signature check and not from the parser.
        writeFile(directory / "signature.xml", zDocument.replace(zDocument.find("/top"), 4, "/pot"));
        EXPECT_FALSE(succeeds(zVerify));
        own(own(pPackage->enumerateSignatures())->first())->remove();
    }
}

TEST_F(OutsideTools, EditedSignatureDocumentsAreRefusedByXmlsecAndByValidation)
{
    const std::string zTime = "http://schemas.openxmlformats.org/package/2006/digital-signature";
    const std::string zCanonical = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
    const std::string zTransforms = "<Transforms><Transform Algorithm=\"" + zCanonical + "\"/></Transforms>";
    // An edit replaces the first occurrence of its old text. The assertion in the loop catches an
    // old text that the document no longer contains, which would otherwise leave a case without
    // any edit.
    const struct {
        const char* zEdit;
        std::string zOld;
        std::string zNew;
    } edits[] = {
        {"an attribute in an Object", "<Manifest>", "<Manifest Extra=\"1\">"},
        {"an element in an Object", "<Manifest>", "<Manifest><Extra/>"},
        {"an attribute in SignedInfo", "<SignedInfo>", "<SignedInfo Extra=\"1\">"},
        {"an element in SignedInfo", "<SignatureMethod", "<Extra/><SignatureMethod"},
        {"a transform in SignedInfo", "#Object\"><DigestMethod", "#Object\">" + zTransforms + "<DigestMethod"},
        {"a transform in the Manifest", "+xml\"><DigestMethod", "+xml\">" + zTransforms + "<DigestMethod"},
        {"SHA-256", "xmldsig#sha1\"", "xmlenc#sha256\""},
        {"canonical XML with comments", zCanonical + '"', zCanonical + "#WithComments\""},
        {"exclusive canonical XML", zCanonical, "http://www.w3.org/2001/10/xml-exc-c14n#"},
        {"a renamed Id", "Id=\"idSignatureTime\"", "Id=\"idSigningTime\""},
        {"another prefix", "<Format>", "<t:Format xmlns:t=\"" + zTime + "\">"},
        {"whitespace between elements", "</Manifest>", "</Manifest>\n"},
    };
    signPackage();
    reload();
    const WideString zSignature(partsEndingIn(".psdsxs").at(0));
    const std::string zSigned = readPart(root()->part(zSignature));
    const std::string zVerify = "xmlsec1 verify --ignore-manifests --id-attr:Id Object signature.xml";

    for (const auto& [zEdit, zOld, zNew] : edits) {
        std::string zEdited = zSigned;
        ASSERT_NE(zEdited.find(zOld), std::string::npos) << zEdit;
        zEdited.replace(zEdited.find(zOld), zOld.size(), zNew);
        // The closing tag must take the prefix too, or the document would be refused merely as
        // malformed XML.
        if (zNew.starts_with("<t:"))
            zEdited.replace(zEdited.find("</Format>"), 9, "</t:Format>");
        writeFile(directory / "signature.xml", zEdited);
        EXPECT_FALSE(succeeds(zVerify)) << zEdit;

        load();
        writePart(root()->part(zSignature), zEdited);
        reports.clear();
        const auto pSignature = own(own(pPackage->enumerateSignatures())->first());
        EXPECT_EQ(pSignature->validate().eSignature, SignatureValidation::eInvalid) << zEdit;
        // Validation must refuse the edit because of the document's form, which also covers edits
        // that change no value, such as added whitespace.
        EXPECT_TRUE(reports.has(Reports::eError, zSignature.utf8() + " differs from the form this library writes"));
    }
}

TEST_F(OutsideTools, OpensslDecryptsAProtectedPart)
{
    // RC4 has no block mode: the library takes it under eOFB, while openssl names it without a
    // mode. The plain -des-ede3-cfb option feeds back 64 bits, hence eCFB64.
    const struct {
        teCipher eCipher;
        teCipherMode eMode;
        const char* zOption;
    } cases[] = {
        {eAES256, eCBC, "-aes-256-cbc"},     {eAES192, eCTR, "-aes-192-ctr"},       {eAES128, eECB, "-aes-128-ecb"},
        {eTripleDES, eCBC, "-des-ede3-cbc"}, {eTripleDES, eCFB64, "-des-ede3-cfb"}, {eDES, eOFB, "-des-ofb"},
        {eRC2_40, eCBC, "-rc2-40-cbc"},      {eRC2_128, eCBC, "-rc2-cbc"},          {eRC4_128, eOFB, "-rc4"},
    };
    for (const auto& [eCipher, eMode, zOption] : cases) {
        protect(eCipher, eMode);
        reload();
        // The component is locked after the reload, so this source yields the stored ciphertext,
        // still deflated underneath.
        writeFile(directory / "stored", core::io::readToEnd(*root()->part(kzTop)->dataSourceForSave()->reader()));

        const std::string zDescriptor = readPart(root()->part(WideString(kzTop) + u".pwd"));
        const std::size_t nStart = zDescriptor.find('>', zDescriptor.find("<CipherValue")) + 1;
        const std::string zBase64 = zDescriptor.substr(nStart, zDescriptor.find('<', nStart) - nStart);
        const Bytes seed = core::string::StringAlgorithm::Base64Decode(zBase64).value();

        // Repeats the library's key derivation by hand: the seed is repeated over the 32 key bytes
        // by XOR, the result is hashed with SHA-256, and the front of the digest is the cipher
        // key. For AES-192 that is 192 / 8 = 24 bytes, or 48 hex digits.
        std::string zMixed = noise(32, knRightKey);
        for (std::size_t n = 0; n < zMixed.size(); ++n)
            zMixed[n] ^= static_cast<char>(seed[n % seed.size()]);
        writeFile(directory / "mixed", zMixed);
        ASSERT_TRUE(succeeds("openssl dgst -sha256 -binary -out digest mixed"));

        const std::string zKey = toHex(readFile(directory / "digest").substr(0, KeyLength(eCipher) / 8));
        // DES, RC2 and RC4 live in the legacy provider, and naming one provider stops openssl from
        // loading the default one by itself, so both are given. The seed from the descriptor
        // serves as the initialization vector too.
        ASSERT_TRUE(succeeds("openssl enc -d -provider default -provider legacy -in stored -out deflated -K " + zKey +
                             " -iv " + toHex(std::string(seed.begin(), seed.end())) + ' ' + zOption));
        EXPECT_EQ(rawInflate(readFile(directory / "deflated")), "secret top") << zOption;
        // Protecting a protected component is refused, so the protection must go before the next
        // round.
        unlock(knRightKey, IDesignSecurityService::eRemoveProtection);
    }
}

} // namespace
} // namespace zel::test
