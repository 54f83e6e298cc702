/*
 * Runs the crypto provider's digests, ciphers, signatures and certificates against known values,
 * round trips and damaged input. Most tests obtain a kernel and, where needed, a key from
 * newProvider(), then pass both to run(), which takes the kernel through initialize, consume and
 * finalize. Digests and ciphers deliver their result through the writer, while a signature is
 * fetched or checked with a further call after the run. Inputs are fixed texts or come from
 * noise().
 */
#include "support/Bytes.h"
#include "support/Signer.h"

#include <veltrix/core/io/DynamicBufferDataWriteStream.h>
#include <veltrix/core/io/FixedBufferDataReadStream.h>

#include <optional>

namespace zel::test {
namespace {

using namespace core::crypto;
using core::io::DynamicBufferDataWriteStream;
using core::io::FixedBufferDataReadStream;

// Takes two digits at a time, so 68b3 becomes the bytes 0x68 and 0xB3. The digits must come in
// pairs, as an odd last one would be read as a byte by itself; stoi throws on a pair that does not
// start with a hex digit.
std::string fromHex(std::string_view zHex)
{
    std::string zBytes;
    for (std::size_t n = 0; n < zHex.size(); n += 2)
        zBytes += static_cast<char>(std::stoi(std::string(zHex.substr(n, 2)), nullptr, 16));
    return zBytes;
}

/// What a whole run writes; nothing when a step fails.
std::optional<std::string> run(IKernel& kernel, std::string_view zInput, const IKey* pKey = nullptr,
                               IKernel::teDirection eDirection = IKernel::eNoDirection)
{
    FixedBufferDataReadStream reader(zInput);
    DynamicBufferDataWriteStream writer;
    // The order is fixed and the first failure ends the run, so later steps never see a kernel
    // that was not set up. Starting with initialize() is also what lets one kernel serve several
    // runs.
    if (!kernel.initialize(1024, pKey, eDirection) || !kernel.consume(reader, &writer) || !kernel.finalize(&writer))
        return std::nullopt;
    return std::string(writer.content());
}

TEST(Provider, DigestsMatchPublishedValuesAndAKernelCanBeRunAgain)
{
    const auto pSHA1 = newProvider()->createDigestKernel(eSHA1);
    EXPECT_EQ(run(*pSHA1, "abc"), fromHex("a9993e364706816aba3e25717850c26c9cd0d89d"));
    // The same kernel as above: a correct digest here means nothing of "abc" was left behind in
    // it.
    EXPECT_EQ(run(*pSHA1, std::string(1'000'000, 'a')), fromHex("34aa973cd4c4daa4f61eeb2bdbad27316534016f"));
    EXPECT_EQ(run(*newProvider()->createDigestKernel(eSHA256), ""),
              fromHex("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    EXPECT_FALSE(newProvider()->createDigestKernel(eNoDigest));
}

TEST(Provider, CiphersMatchPublishedVectors)
{
    constexpr const char* kzAESKey = "2b3f4c92420bce57e3989dce43c2c7c5";
    constexpr const char* kzAESIV = "000102030405060708090a0b0c0d0e0f";
    const struct {
        teCipher eCipher;
        teCipherMode eMode;
        const char *zKey, *zIV, *zPlain, *zStart;
    } cases[] = {
        {eAES128, eCBC, kzAESKey, kzAESIV, "6bab9f191f9d36096ec4b868c9800f92", "766e1d2344cee6c9f973e46b917fd80f"},
        {eAES128, eCFB1, kzAESKey, kzAESIV, "6bc1", "68b3"},
        {eAES128, eCFB8, kzAESKey, kzAESIV, "6bc1bee2", "3b79424c"},
        {eAES128, eCFB128, kzAESKey, kzAESIV, "6bc1bee2", "3b3fd92e"},
        {eDES, eECB, "0123456789abcdef", "", "4e6f772069732074", "3fa40e8a984d4815"},
        {eRC2_128, eECB, "88bca90e90875a7f0f79c384627bafb2", "", "0000000000000000", "2269552ab0f85ca6"},
        {eRC4_40, eECB, "0102030405", "", "00000000", "b2396305"},
        {eRC4_128, eOFB, "0102030405060708090a0b0c0d0e0f10", "", "00000000", "9ac7cc9a"},
    };
    for (const auto& [eCipher, eMode, zKey, zIV, zPlain, zStart] : cases) {
        const auto spKey = newProvider()->createCipherKey(eCipher, eMode);
        ASSERT_TRUE(spKey && spKey->initialize(asBytes(fromHex(zKey)), asBytes(fromHex(zIV)))) << zStart;
        const auto pKernel = newProvider()->createCipherKernel(eCipher, eMode);
        const auto zResult = run(*pKernel, fromHex(zPlain), spKey.get(), IKernel::eEncrypt);
        // Only the start is compared, because a mode that pads can write more than the vector
        // lists.
        EXPECT_TRUE(zResult && zResult->starts_with(fromHex(zStart))) << zStart;
    }
}

TEST(Provider, ExactlyTheOfferedPairsExistAndEachRoundTrips)
{
    // Each mode is a bit of its own, so a set of modes is an or of them and membership a single &.
    // The loop below relies on this when it doubles nMode to get from eECB to eCTR.
    constexpr unsigned kRC2 = eECB | eCBC | eCFB64 | eOFB;
    constexpr unsigned kDES = kRC2 | eCFB1 | eCFB8;
    constexpr unsigned kAES = eECB | eCBC | eCFB1 | eCFB8 | eCFB128 | eOFB | eCTR;
    constexpr unsigned kEveryMode = 0x1FF;
    // A stream cipher is offered in one mode, and reads what was stored under any mode's name.
    constexpr struct {
        teCipher eCipher;
        unsigned nOffered;
        unsigned nRead;
    } kCiphers[] = {{eNoCipher, 0, 0},           {eDES, kDES, kDES},     {eTripleDES, kDES, kDES},
                    {eAES128, kAES, kAES},       {eAES192, kAES, kAES},  {eAES256, kAES, kAES},
                    {eRC2_40, kRC2, kRC2},       {eRC2_128, kRC2, kRC2}, {eRC4_40, eOFB, kEveryMode},
                    {eRC4_128, eOFB, kEveryMode}};

    const auto spProvider = newProvider();
    // 70,001 is 16 * 4375 + 1, so the last block holds a single byte for both 8-byte and 16-byte
    // blocks, and the block modes can only round-trip it by padding.
    const std::string zPlain = noise(70'001);
    for (const auto& [eCipher, nOffered, nRead] : kCiphers) {
        std::optional<std::string> streamed;
        for (unsigned nMode = eECB; nMode <= eCTR; nMode *= 2) {
            SCOPED_TRACE(testing::Message() << "cipher " << eCipher << ", mode " << nMode);
            // Offered and readable differ for RC4 alone: IsOffered() admits just eOFB, yet keys
            // and kernels can be created for every mode.
            EXPECT_EQ(IsOffered(eCipher, teCipherMode(nMode)), (nOffered & nMode) != 0);
            const auto spKey = spProvider->createCipherKey(eCipher, teCipherMode(nMode));
            const auto pKernel = spProvider->createCipherKernel(eCipher, teCipherMode(nMode));
            ASSERT_EQ(spKey && pKernel, (nRead & nMode) != 0);
            if (!spKey)
                continue;

            // KeyLength() counts bits, noise() bytes: 256 becomes 32. The IV length is asked of
            // the key, since it depends on cipher and mode.
            ASSERT_TRUE(spKey->initialize(asBytes(noise(KeyLength(eCipher) / 8)), asBytes(noise(spKey->ivLength()))));
            const auto zEncrypted = run(*pKernel, zPlain, spKey.get(), IKernel::eEncrypt);
            ASSERT_TRUE(zEncrypted && !zEncrypted->starts_with(zPlain.substr(0, 16)));
            EXPECT_TRUE(run(*pKernel, *zEncrypted, spKey.get(), IKernel::eDecrypt) == zPlain);
            if (nRead == kEveryMode) {
                // For a stream cipher the mode must not alter the output, so each result has to
                // equal the one before; the first is compared with itself. This relies on noise()
                // giving the same key for the same length every time.
                EXPECT_EQ(*zEncrypted, streamed.value_or(*zEncrypted));
            }
            streamed = zEncrypted;
        }
    }
    // 3 has two bits set, so it is a combination and not a mode; it must be neither offered nor
    // named.
    EXPECT_FALSE(IsOffered(eAES256, teCipherMode(3)));
    EXPECT_FALSE(IsOffered(teCipher(3), eCBC));
    EXPECT_EQ(Name(eRC4_128), "RC4-128");
    EXPECT_EQ(Name(eCFB128), "CFB-128");
    EXPECT_EQ(Name(teCipherMode(3)), "");
}

TEST(Provider, CipherRefusesUnfitKeysAndTruncatedInput)
{
    const auto spKey = newProvider()->createCipherKey(eAES256, eCBC);
    const auto pKernel = newProvider()->createCipherKernel(eAES256, eCBC);
    // AES-256 in CBC needs a 32-byte key and a 16-byte IV. Each call gets one of them wrong, and a
    // key refused this way must not work in a run either.
    EXPECT_FALSE(spKey->initialize(asBytes(noise(16)), asBytes(noise(16))));
    EXPECT_FALSE(spKey->initialize(asBytes(noise(32)), asBytes(noise(8))));
    EXPECT_FALSE(run(*pKernel, "text", spKey.get(), IKernel::eEncrypt));
    EXPECT_FALSE(run(*pKernel, "text", nullptr, IKernel::eEncrypt));

    // The key has to be good from here on, so that the next refusals can only come from the input
    // and the kernel: 31 bytes are one whole block and 15 bytes of another, and an AES-128 kernel
    // must not take an AES-256 key.
    ASSERT_TRUE(spKey->initialize(asBytes(noise(32)), asBytes(noise(16))));
    EXPECT_FALSE(run(*pKernel, noise(31), spKey.get(), IKernel::eDecrypt));
    EXPECT_FALSE(run(*newProvider()->createCipherKernel(eAES128, eCBC), "text", spKey.get(), IKernel::eEncrypt));
}

TEST(Provider, SignatureVerifiesOnlyForItsTextAndKey)
{
    // An RSA value is as long as the modulus, here 128 bytes for 1024 bits. A DSA value is two
    // numbers of 20 bytes side by side, 40 in all, and not a DER structure, whose length would
    // vary.
    for (const auto& [eKind, nValueBytes] : {std::pair{eRSA, 128u}, {eDSA, 40u}}) {
        const Signer signer(eKind);
        const auto pKernel = newProvider()->createSigningKernel(eKind, eSHA1);
        DynamicBufferDataWriteStream value;
        ASSERT_TRUE(run(*pKernel, "text", signer.spKey.get(), IKernel::eSign) && pKernel->emit(value));
        const std::string zValue(value.content());
        EXPECT_EQ(zValue.size(), nValueBytes);

        const auto verifies = [&](const Signer& by, std::string_view zText, std::string_view zSignature) {
            FixedBufferDataReadStream reader(zSignature);
            // The text has to be run through the kernel before verify() can compare the signature
            // with it, so the order around && matters. A key of the wrong kind may already fail in
            // run(), which counts as a refusal too.
            return run(*pKernel, zText, by.spCertificate->publicKey().get(), IKernel::eVerify) &&
                   pKernel->verify(reader);
        };
        EXPECT_TRUE(verifies(signer, "text", zValue));
        EXPECT_FALSE(verifies(signer, "test", zValue));
        // A surplus byte must be refused even though the signature in front of it is right.
        EXPECT_FALSE(verifies(signer, "text", zValue + '\0'));
        EXPECT_FALSE(verifies(signer, "text", ""));
        EXPECT_FALSE(verifies(Signer(eKind), "text", zValue));
        EXPECT_FALSE(verifies(Signer(eKind == eRSA ? eDSA : eRSA), "text", zValue));
    }
}

TEST(Provider, CertificateIsReadInBothFormsAndRefusedWhenDamaged)
{
    const Signer signer;
    const Bytes der = signer.spCertificate->encoded();
    const std::string zPEM = signer.spCertificate->pem();
    for (const ByteView encoded : {ByteView(der), asBytes(zPEM)}) {
        const auto spCopy = newProvider()->createCertificate();
        // Half an encoding must fail and leave no public key behind, but the same object must
        // still accept the whole encoding afterwards.
        EXPECT_FALSE(spCopy->initialize(encoded.first(encoded.size() / 2)));
        EXPECT_FALSE(spCopy->publicKey());
        ASSERT_TRUE(spCopy->initialize(encoded));
        // Whichever form was read, encoded() gives back the DER bytes, so the PEM copy is compared
        // with der as well.
        EXPECT_EQ(spCopy->encoded(), der);
        EXPECT_TRUE(spCopy->publicKey()->equals(*signer.spCertificate->publicKey()));
    }
    // The PEM is intact but holds a certificate, so a private key must not accept it.
    EXPECT_FALSE(newProvider()->createPrivateKey(eRSA)->initialize(asBytes(zPEM)));
}

} // namespace
} // namespace zel::test
