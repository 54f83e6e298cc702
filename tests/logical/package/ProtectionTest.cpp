/*
 * Checks that protected parts are stored encrypted, come back under the right key, and refuse
 * wrong keys and damaged data. configureProtection makes a descriptor beside the part, with .pwd
 * added to its name, and ties it to the part by a relationship; setKey then supplies the key,
 * which has to be given again after loading. A part is decrypted either whole, through
 * dataSource(), or step by step, through a PartReader that reads straight on. Unchanged parts are
 * saved with their stored bytes as they are, so loading and saving need no key.
 */
#include "client/zip/HandBuiltZip.h"
#include "client/zip/RawZip.h"
#include "support/Bytes.h"
#include "support/FailingAccess.h"
#include "support/Reports.h"
#include "support/Signer.h"
#include "support/ZipFixture.h"

#include <veltrix/core/io/DynamicBufferDataWriteStream.h>
#include <veltrix/core/io/FixedBufferDataReadStream.h>
#include <veltrix/core/io/TempFile.h>
#include <zel/logical/RelationshipTypes.h>
#include <zel/logical/datasource/PartStreams.h>

#include <atomic>
#include <map>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace zel::test {
namespace {

using namespace core::crypto;
using namespace logical::datasource;

constexpr const char16_t* kzName = u"/a/b/model.xml";
constexpr const char16_t* kzPasswordName = u"/a/b/model.xml.pwd";
constexpr const char* kzIV = "0123456789abcdef";

// The seed decides the key bytes, so equal seeds give equal keys. The tests protect with seed 1
// and use other seeds as wrong keys.
SharedPtr<IKey> newKey(unsigned nSeed = 1, teCipherMode eMode = eCBC)
{
    const auto spKey = newProvider()->createCipherKey(eAES256, eMode);
    EXPECT_TRUE(spKey->initialize(asBytes(noise(32, nSeed)), asBytes(kzIV)));
    return spKey;
}

std::string savedBytes(Part& part)
{
    // Reads what a save would write, which for an unchanged protected part is the ciphertext. That
    // needs neither key nor provider.
    return core::io::readToEnd(*part.dataSourceForSave()->reader());
}

class Protection : public ZipFixture {
protected:
    // The provider belongs to the root object, so reload() and each test that replaces spRoot must
    // set it again.
    Protection() { spRoot->cryptoProvider(newProvider()); }

    /// Leaves the part protected, stored and without its key.
    SharedPtr<Part> store(std::string_view zBytes, teCipherMode eMode = eCBC)
    {
        const SharedPtr<Part> spPart = addPart(*spRoot, kzName, zBytes);
        // The descriptor comes first, then the key: without a key the save within reload() would
        // throw.
        spPart->configureProtection(eAES256, eMode, asBytes(kzIV));
        spPart->setKey(newKey(1, eMode));
        return reload();
    }

    SharedPtr<Part> reload()
    {
        reopen();
        spRoot->cryptoProvider(newProvider());
        return spRoot->part(kzName);
    }

    Reports reports;
};

TEST_F(Protection, DescriptorHasItsExactForm)
{
    const SharedPtr<Part> spPart = addPart(*spRoot, kzName);
    spPart->configureProtection(eAES256, eCFB128, asBytes(kzIV));
    // The descriptor records the compression level, so a change of mode after protecting has to
    // write it again; the expected text below contains max for that reason.
    spPart->compressionMode(eMax);
    EXPECT_TRUE(reports.has(Reports::eInformation, "Updating password part since compression mode has changed"));

    const SharedPtr<Part> spPassword = spRoot->part(kzPasswordName);
    EXPECT_EQ(spPassword->contentType(), u"application/vnd.vltx-package.password+xml");
    EXPECT_EQ(spPart->firstRelationship(uri::kzPassword)->target(), kzPasswordName);
    const std::string zDescriptor = readPart(spPassword);
    // Compares from the root element on and leaves aside whatever precedes it. If the element were
    // missing, substr would throw, because find returns npos.
    EXPECT_EQ(
        zDescriptor.substr(zDescriptor.find("<EncryptedData")),
        R"(<EncryptedData xmlns="http://www.w3.org/2001/04/xmlenc#" xmlns:ds="http://www.w3.org/2000/09/xmldsig#")"
        R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance")"
        R"( xsi:schemaLocation="http://www.w3.org/2001/04/xmlenc# xenc-schema.xsd">)"
        R"(<ds:KeyInfo><ds:KeyName>model.xml.pwd</ds:KeyName><EncryptedKey>)"
        R"(<EncryptionMethod Algorithm="http://www.w3.org/2001/04/xmlenc#aes256-cfb_128"/>)"
        R"(<CipherData><CipherValue>MDEyMzQ1Njc4OWFiY2RlZg==</CipherValue></CipherData></EncryptedKey></ds:KeyInfo>)"
        R"(<CipherData><CipherReference URI="/a/b/model.xml"><Transforms>)"
        R"(<ds:Transform Algorithm="http://www.w3.org/2000/09/xmldsig#base64"/></Transforms></CipherReference>)"
        R"(</CipherData><EncryptionProperties><EncryptionProperty>)"
        R"(<ZELData xmlns="http://www.veltrix.example/2008/zelenc"><CompressionLevel>max</CompressionLevel>)"
        R"(</ZELData></EncryptionProperty></EncryptionProperties></EncryptedData>)");
}

TEST_F(Protection, EveryCipherModeAndLevelIsReadBack)
{
    // Walks through ciphers and modes by doubling their values; mode 0 needs its own step to 1,
    // since doubling would never leave it. Name and level, 0 to 4, are computed from the pair, so
    // the run that writes and the run that checks agree without a table.
    const auto forEachPair = [](auto visit) {
        for (unsigned nCipher = eDES; nCipher <= eRC4_128; nCipher *= 2)
            for (unsigned nMode = eNoMode; nMode <= eCTR; nMode = nMode ? nMode * 2 : 1)
                visit(WideString('/' + std::to_string(nCipher) + '-' + std::to_string(nMode)), teCipher(nCipher),
                      teCipherMode(nMode), (nCipher + nMode) % 5);
    };
    forEachPair([&](const WideString& zName, teCipher eCipher, teCipherMode eMode, unsigned nLevel) {
        const SharedPtr<Part> spPart = addPart(*spRoot, zName);
        spPart->compressionMode(nLevel);
        spPart->configureProtection(eCipher, eMode, asBytes(kzIV));
        spPart->setKey(newKey());
    });
    reopen();
    forEachPair([&](const WideString& zName, teCipher eCipher, teCipherMode eMode, unsigned nLevel) {
        // Cipher, mode, IV and level are read from the descriptor alone; neither a provider nor a
        // key has been set on this root.
        const Part::Protection protection = spRoot->part(zName)->retrieveProtection();
        EXPECT_TRUE(protection.eCipher == eCipher && protection.eMode == eMode) << zName;
        EXPECT_TRUE(std::ranges::equal(protection.iv, asBytes(kzIV))) << zName;
        EXPECT_EQ(spRoot->part(zName)->compressionMode(), nLevel) << zName;
    });
}

TEST_F(Protection, DamagedDescriptorsAreRefusedEveryTime)
{
    // A descriptor cut down to the two values that the cases vary: the algorithm and the encoded
    // IV.
    const auto descriptor = [](std::string zAlgorithm, std::string zIV) {
        return "<d><EncryptionMethod a='" + zAlgorithm + "'/><CipherValue>" + zIV + "</CipherValue></d>";
    };
    // The cases fail one step later each time or at another check of the same step: the document,
    // the encoding of the IV, its length, the name of the algorithm, and at last the mode. The
    // expected texts tell these steps apart.
    const std::pair<std::string, const char*> cases[] = {
        {"<d>", "The Encryption XML document could not be loaded"},
        {descriptor("#aes256-cbc", "?"), "Invalid key defined in password part"},
        {descriptor("none", ""), "Invalid key size defined in password part"},
        {descriptor("#aes256cbc", "AAAA"), "Invalid Cipher Algorithm in password part"},
        {descriptor("-cbc", "AAAA"), "Invalid Cipher Algorithm in password part"},
        {descriptor("#aes256-gcm", "AAAA"), "_eCiphermode != crypto::eNoMode"},
        {descriptor("#aes256-pcbc", "AAAA"), "pKernel"},
    };
    store("text");
    for (const auto& [zDescriptor, zFailure] : cases) {
        spRoot = openRoot(zPath);
        spRoot->cryptoProvider(newProvider());
        // Replaces the descriptor in memory only. The file keeps the sound one, so the next case
        // starts from it again.
        writePart(spRoot->part(kzPasswordName), zDescriptor);
        spRoot->part(kzName)->setKey(newKey());
        // The second attempt shows that a refused descriptor leaves no half-made state that would
        // let a later call through.
        for (int nTry = 0; nTry < 2; ++nTry)
            EXPECT_TRUE(throws<Exception>([&] { spRoot->part(kzName)->dataSource(); }, zFailure)) << zDescriptor;
    }
}

TEST_F(Protection, ForgedPasswordRelationshipNeitherBindsNorRemovesItsTarget)
{
    const SharedPtr<Part> spPart = addPart(*spRoot, kzName, "text");
    // The relationship has the password type, but its target is not named after the part.
    spPart->addRelationship(addPart(*spRoot, u"/a/b/other.pwd"), uri::kzPassword);
    EXPECT_TRUE(throws<IllegalStateException>([&] { spPart->dataSource(); }, "zPwdPartNameDerived == zPwdPartName"));
    // Removing a part normally takes its password part along; a target that was never bound to the
    // part must stay.
    spRoot->removePart(spPart->name());
    EXPECT_TRUE(spRoot->part(u"/a/b/other.pwd"));
}

// In a package whose file holds no password part, one made beside a part still keeps it from being read as plain.
TEST_F(Protection, APasswordPartMadeBesideAPartWithoutItsRelationshipKeepsItFromBeingRead)
{
    addPart(*spRoot, u"/a/plain", "plain");
    spRoot->save(zPath);
    spRoot = openRoot(zPath);
    const SharedPtr<Part> spPart = spRoot->part(u"/a/plain");
    addPart(*spRoot, u"/a/plain.pwd", "<EncryptedData/>", u"application/vnd.vltx-package.password+xml");
    EXPECT_TRUE(throws<IllegalStateException>([&] { spPart->dataSource(); }, "has lost its relationship to it"));
}

/// The stored bytes of every part.
std::map<std::string, std::string> storedParts(Root& root)
{
    std::map<std::string, std::string> parts;
    for (const SharedPtr<Part>& spPart : root.partList(true))
        parts[spPart->name().utf8()] = savedBytes(*spPart);
    return parts;
}

TEST_F(Protection, DamageToOnePartsProtectionStaysWithThatPart)
{
    constexpr const char* kzData = "a/b/model.xml";
    constexpr const char* kzDescriptor = "a/b/model.xml.pwd";
    constexpr const char* kzRelationships = "a/b/_rels/model.xml.rels";
    // Changes the lowest bit of one byte, so the length stays the same; at() throws if the
    // position lies outside.
    const auto flip = [](std::string& zBytes, std::size_t nAt) { zBytes.at(nAt) ^= 1; };
    // Each case changes the archive's entries between saving and loading, and names the text by
    // which the failure must be recognised.
    const struct {
        const char* zDamage;
        std::function<void(Entries&)> damage;
        const char* zFailure;
    } cases[] = {
        {"descriptor missing", [&](Entries& entries) { entries.erase(kzDescriptor); },
         "Password relation points to a part that does not exist! (/a/b/model.xml)"},
        {"descriptor truncated", [&](Entries& entries) { entries[kzDescriptor].resize(90); },
         "could not be loaded -- cannot continue processing this password binding (/a/b/model.xml.pwd)"},
        {"descriptor flipped",
         [&](Entries& entries) { flip(entries[kzDescriptor], entries[kzDescriptor].find("<EncryptedData") + 3); },
         "could not be loaded"},
        {"relationship leads to another folder",
         [&](Entries& entries) {
             // Put before the file name, this climbs from /a/b to the root and down into /c, where
             // a descriptor of the same file name exists. The link is thus not broken but leads to
             // another part's descriptor.
             std::string& zDocument = entries[kzRelationships];
             zDocument.replace(zDocument.find("model.xml.pwd"), 0, "../../c/");
         },
         "leads to /c/model.xml.pwd, not to the part beside it"},
        {"relationship removed", [&](Entries& entries) { entries.erase(kzRelationships); },
         "has lost its relationship to it and cannot be read: /a/b/model.xml"},
        {"ciphertext truncated", [&](Entries& entries) { entries[kzData].resize(entries[kzData].size() - 20); },
         "The key is wrong or the data is damaged: /a/b/model.xml"},
        {"ciphertext flipped at its end", [&](Entries& entries) { flip(entries[kzData], entries[kzData].size() - 1); },
         "The key is wrong or the data is damaged: /a/b/model.xml"},
    };

    constexpr const char16_t* kzOther = u"/c/model.xml";
    // A run that compresses well, followed by noise that does not.
    const std::string zPlain = std::string(300, 'p') + noise(100);
    // CBC fills up its last block and CTR does not, so damage must be noticed with and without
    // padding.
    for (const teCipherMode eMode : {eCBC, eCTR}) {
        spRoot = newRoot();
        addPart(*spRoot, u"/a/plain", "plain");
        for (const WideString zName : {kzName, kzOther}) {
            const SharedPtr<Part> spPart = addPart(*spRoot, zName, zPlain);
            spPart->configureProtection(eAES256, eMode, asBytes(kzIV));
            spPart->setKey(newKey(1, eMode));
        }
        spRoot->cryptoProvider(newProvider());
        spRoot->save(zPath);
        // The archive as it was saved; each case damages a copy, so that no damage carries over to
        // the next.
        const Entries sound = readZip(zPath);

        for (const auto& [zDamage, damage, zFailure] : cases) {
            SCOPED_TRACE(testing::Message() << zDamage << ", mode " << eMode);
            Entries damaged = sound;
            damage(damaged);
            writeZip(zPath, damaged);

            spRoot = openRoot(zPath);
            // Taken without provider or key, so these are the bytes as stored, the damaged ones
            // included.
            const auto stored = storedParts(*spRoot);
            reopen();
            EXPECT_EQ(storedParts(*spRoot), stored) << "a plain load and save keeps every part as it was";

            spRoot->cryptoProvider(newProvider());
            const SharedPtr<Part> spDamaged = spRoot->part(kzName);
            // Must hold under every damage: if the descriptor is gone, the relationship still
            // points to it, and if the relationship is gone, the descriptor still lies beside the
            // part. Otherwise ciphertext would be handed out as content.
            EXPECT_TRUE(spDamaged->isProtected());
            spDamaged->setKey(newKey(1, eMode));
            for (int nTry = 0; nTry < 2; ++nTry)
                EXPECT_TRUE(throws<Exception>([&] { spDamaged->dataSource(); }, zFailure));
            EXPECT_THROW(spDamaged->removeProtection(), Exception);
            // The other protected part and the plain one are read in the same root, to show that
            // the failure stays with the damaged part.
            spRoot->part(kzOther)->setKey(newKey(1, eMode));
            EXPECT_TRUE(readPart(spRoot->part(kzOther)) == zPlain);
            EXPECT_EQ(readPart(spRoot->part(u"/a/plain")), "plain");

            // This root has a key and failed reads behind it, and saving it must still write the
            // damaged part unchanged and not drop or replace it.
            reopen();
            EXPECT_EQ(storedParts(*spRoot), stored) << "nor does a save after the failed reads";
        }
    }
}

TEST_F(Protection, PartIsStoredEncryptedAndDecryptedOnceForAllThreads)
{
    // 200,000 equal characters compress to very little and 100,000 bytes of noise hardly at all. A
    // stored size below 110,000 therefore shows that the part was compressed before it was
    // encrypted, since ciphertext does not compress.
    const std::string zPlain = std::string(200'000, 'x') + noise(100'000);
    const SharedPtr<Part> spPart = store(zPlain);
    // Offset 250,000 lies in the noise, whose bytes deflate would leave recognisable if they were
    // not encrypted.
    EXPECT_EQ(readFile(zPath).find(zPlain.substr(250'000, 16)), std::string::npos);
    EXPECT_LT(spPart->size(), 110'000);
    EXPECT_TRUE(throws<Exception>([&] { spPart->dataSource(); }, "Crypto Key is not set. Please use Part::setKey"));

    spPart->setKey(newKey());
    SharedPtr<IDataSource> spOther;
    std::thread other([&] { spOther = spPart->dataSource(); });
    const SharedPtr<IDataSource> spMine = spPart->dataSource();
    other.join();
    // Both threads may find the part still encrypted. They must end up with one and the same
    // source, or the part would have been decrypted twice.
    EXPECT_EQ(spMine, spOther);
    EXPECT_TRUE(readPart(spPart) == zPlain);
}

TEST_F(Protection, StoredBytesAreSavedAgainUntilThePartIsWritten)
{
    const std::string zStored = savedBytes(*store("first"));
    SharedPtr<Part> spPart = reload();
    const SharedPtr<IDataSource> spStored = spPart->dataSourceForSave();
    // Between the two reads the package was saved and loaded without a key, so the bytes can only
    // have been copied.
    EXPECT_EQ(savedBytes(*spPart), zStored);

    spPart->setKey(newKey());
    EXPECT_EQ(readPart(spPart), "first");
    // Reading makes a plain source beside the stored one; the save must still take the stored one
    // as long as nothing was written.
    EXPECT_EQ(spPart->dataSourceForSave(), spStored);

    writePart(spPart, "second");
    // Now the stored bytes are out of date, and the save inside reload() encrypts the new content
    // with the key set above.
    spPart = reload();
    spPart->setKey(newKey());
    EXPECT_EQ(readPart(spPart), "second");
}

/// What the key of `newKey` makes of the bytes under CTR, which pads nothing.
std::string encryptedUnderCTR(std::string_view zBytes)
{
    const auto pKernel = newProvider()->createCipherKernel(eAES256, eCTR);
    core::io::FixedBufferDataReadStream reader(zBytes);
    core::io::DynamicBufferDataWriteStream writer;
    EXPECT_TRUE(pKernel->initialize(1024, newKey(1, eCTR).get(), IKernel::eEncrypt) != IKernel::eFail &&
                pKernel->consume(reader, &writer) && pKernel->finalize(&writer) != IKernel::eFail);
    return std::string(writer.content());
}

TEST_F(Protection, ProtectingAStoredPartEncryptsItsDeflateDataAsItLiesWhereThatIsProved)
{
    const std::string zBytes = noise(300'000) + std::string(100'000, 'd');
    // Deflated by another engine, at the level that a ZIP entry without a mode of its own is taken to have, and ended
    // as this library ends a part's data: flushed, then the final block that ZIP needs.
    const std::string zLying = deflated(zBytes, false) + std::string("\x03\x00", 2);
    // As long as zLying but no valid deflate data. Its checksum is that of the raw noise, so only
    // inflating it reveals the error.
    const std::string zNoise = noise(zLying.size(), 2);
    const std::uint32_t nChecksum = checksumOf(zBytes);
    const auto nSize = static_cast<std::uint32_t>(zBytes.size());
    constexpr std::uint16_t knDeflated = 8;
    // Only the first case may be encrypted without being compressed again: the requested mode
    // fits, the data ends in a flush and an empty final block, and size and checksum hold. Each
    // other case breaks one of these conditions.
    const struct {
        HandBuiltEntry entry;
        unsigned nMode;
        bool bAsItLies;
        /// What the update that would encrypt damaged data says, which leaves the file as it was.
        const char* zError = nullptr;
    } cases[] = {
        {{"a/b/model.xml", zLying, nSize, nChecksum, knDeflated}, eNormal, true},
        {{"a/b/model.xml", zLying, nSize, nChecksum, knDeflated}, eMax, false},
        {{"a/b/model.xml", deflated(zBytes), nSize, nChecksum, knDeflated}, eNormal, false},
        // A final block, then what looks like the end of a part's data.
        {{"a/b/model.xml", deflated(zBytes) + std::string("\0\0\xFF\xFF\x03\0", 6), nSize, nChecksum, knDeflated},
         eNormal,
         false},
        {{"a/b/model.xml", zLying, nSize, nChecksum ^ 1, knDeflated}, eNormal, false, "entry a/b/model.xml: CRC error"},
        {{"a/b/model.xml", zLying, nSize - 10, nChecksum, knDeflated},
         eNormal,
         false,
         "longer than the directory says"},
        {{"a/b/model.xml", zLying, nSize + 10, nChecksum, knDeflated},
         eNormal,
         false,
         "shorter than the directory says"},
        {{"a/b/model.xml", zNoise, nSize, checksumOf(zNoise), knDeflated}, eNormal, false, "Zlib error: data error"},
    };
    for (const auto& [entry, nMode, bAsItLies, zError] : cases) {
        SCOPED_TRACE(testing::Message() << nMode << ' ' << entry.zStored.size() << ' ' << entry.nSize << ' '
                                        << entry.nChecksum);
        // Only an archive built by hand can hold sizes and checksums that do not fit the data. The
        // two entries before the part are the least that makes it a package.
        const std::string zFile = handBuiltZip(
            {storedEntry("[Content_Types].xml", "<Types xmlns='http://schemas.openxmlformats.org/package/2006/"
                                                "content-types'><Default Extension='xml' ContentType='a/b'/></Types>"),
             storedEntry("_rels/.rels", "<Relationships xmlns='http://schemas.openxmlformats.org/"
                                        "package/2006/relationships'/>"),
             entry});
        writeFile(zPath, zFile);
        spRoot = openRoot(zPath);
        spRoot->cryptoProvider(newProvider());
        SharedPtr<Part> spPart = spRoot->part(kzName);
        spPart->configureProtection(eAES256, eCTR, asBytes(kzIV));
        spPart->compressionMode(nMode);
        spPart->setKey(newKey(1, eCTR));
        if (zError) {
            // Encrypting requires reading the entry to its end, so damage comes to light during
            // the update. The file must then still be the same, byte for byte.
            EXPECT_TRUE(throws<IOException>([&] { spRoot->update(); }, zError));
            EXPECT_TRUE(readFile(zPath) == zFile);
            continue;
        }
        // Less the final block, which a protected part has not.
        const std::string_view zWithoutEnd = std::string_view(entry.zStored).substr(0, entry.zStored.size() - 2);
        // Under CTR with the same key and IV, equal input gives equal output and different input
        // does not. Equality thus shows that the deflate data was encrypted as it lay, inequality
        // that it was compressed anew.
        EXPECT_EQ(savedBytes(*spPart) == encryptedUnderCTR(zWithoutEnd), bAsItLies);
        spRoot->update();
        spPart = reload();
        spPart->setKey(newKey(1, eCTR));
        // However the data got into the file, it must be read back as the original bytes.
        EXPECT_TRUE(readPart(spPart) == zBytes);
    }
}

TEST_F(Protection, WhatIsWrittenToAnEmptyPartIsEncrypted)
{
    SharedPtr<Part> spPart = store("");
    // An empty part is stored as no bytes at all, so its size is known without a key.
    EXPECT_EQ(spPart->size(), 0);
    spPart->setKey(newKey());
    writePart(spPart, "a secret");

    spPart = reload();
    // The part was empty when it was protected, yet what is written later must not reach the file
    // as plain text.
    EXPECT_EQ(readFile(zPath).find("a secret"), std::string::npos);
    spPart->setKey(newKey());
    EXPECT_EQ(readPart(spPart), "a secret");
}

TEST_F(Protection, WrongKeysChangeNothingEvenWithoutPadding)
{
    const SharedPtr<Part> spPart = store("tiny", eCTR);
    // CTR has no padding whose form could give a wrong key away, so the refusal must come from
    // what the decrypted data contains. The 58 keys make it unlikely that chance hides an error.
    for (unsigned nSeed = 2; nSeed < 60; ++nSeed) {
        EXPECT_THROW(spPart->checkKey(*newKey(nSeed, eCTR)), Exception) << nSeed;
        // Setting a wrong key raises nothing by itself; the error comes when the key is used, and
        // the part stays protected.
        spPart->setKey(newKey(nSeed, eCTR));
        EXPECT_THROW(spPart->removeProtection(), Exception) << nSeed;
    }
    spPart->setKey(newKey(1, eCTR));
    spPart->removeProtection();
    // reload() sets no key, so the text can be read only if it was stored plain. The password part
    // is gone with the protection.
    EXPECT_EQ(readPart(reload()), "tiny");
    EXPECT_FALSE(spRoot->part(kzPasswordName));
}

TEST_F(Protection, WrongKeysFailOnASingleByteUnderEveryMode)
{
    for (const teCipherMode eMode : {eECB, eCBC, eCFB1, eCFB8, eCFB128, eOFB, eCTR}) {
        spRoot = newRoot();
        spRoot->cryptoProvider(newProvider());
        const SharedPtr<Part> spPart = store("x", eMode);
        int nAccepted = 0;
        // 19,998 wrong keys on a single byte. A check that rested on one byte of the result would
        // let about one key in 256 pass, some 78 in all, so the expected count of zero demands
        // more evidence than that.
        for (unsigned nSeed = 2; nSeed < 20'000; ++nSeed) {
            try {
                spPart->checkKey(*newKey(nSeed, eMode));
                ++nAccepted;
            } catch (const Exception&) {
            }
        }
        EXPECT_EQ(nAccepted, 0) << eMode;
        // Returns without throwing only if the right key is still accepted after all the refusals.
        spPart->checkKey(*newKey(1, eMode));
    }
}

TEST_F(Protection, KeyIsProvenFromTheEndOfAPartUnderEveryCipherAndMode)
{
    // The IVs are as long as the cipher's block, 16 bytes for AES and 8 for DES, Triple DES and
    // RC2. The one of 16 bytes ff makes the CTR counter wrap to zero right after the first block,
    // which a check that starts near the end of the data has to reckon with.
    const struct {
        teCipher eCipher;
        teCipherMode eMode;
        std::string zIV;
    } cases[] = {
        {eAES256, eECB, kzIV},          {eAES256, eCBC, kzIV},
        {eAES256, eCFB1, kzIV},         {eAES256, eCFB8, kzIV},
        {eAES256, eCFB128, kzIV},       {eAES256, eOFB, kzIV},
        {eAES128, eCTR, kzIV},          {eAES192, eCTR, std::string(16, '\xff')},
        {eTripleDES, eCBC, "8 bytes."}, {eDES, eCFB64, "8 bytes."},
        {eRC2_128, eCBC, "8 bytes."},   {eTripleDES, eCFB8, "8 bytes."},
        {eRC4_128, eOFB, kzIV},
    };
    const auto keyOf = [](teCipher eCipher, teCipherMode eMode, const std::string& zIV, unsigned nSeed) {
        const auto spKey = newProvider()->createCipherKey(eCipher, eMode);
        // KeyLength counts bits, so it is divided by 8 to get the number of bytes.
        EXPECT_TRUE(spKey && spKey->initialize(asBytes(noise(KeyLength(eCipher) / 8, nSeed)), asBytes(zIV)));
        return spKey;
    };
    // Sizes that leave the marker within the last block, across two blocks and after a whole block of padding.
    for (const std::size_t nSize : {1, 23, 70'001, 70'008}) {
        const std::string zPlain = noise(nSize, static_cast<unsigned>(nSize));
        for (const auto& [eCipher, eMode, zIV] : cases) {
            SCOPED_TRACE(testing::Message() << "cipher " << eCipher << ", mode " << eMode << ", " << nSize << " bytes");
            spRoot = newRoot();
            spRoot->cryptoProvider(newProvider());
            SharedPtr<Part> spPart = addPart(*spRoot, kzName, zPlain);
            spPart->configureProtection(eCipher, eMode, asBytes(zIV));
            spPart->setKey(keyOf(eCipher, eMode, zIV, 1));
            spPart = reload();

            // The part has just been loaded and has no key set: checkKey judges the key it is
            // handed and depends on no earlier setKey.
            for (unsigned nSeed = 2; nSeed < 40; ++nSeed)
                EXPECT_THROW(spPart->checkKey(*keyOf(eCipher, eMode, zIV, nSeed)), Exception) << nSeed;
            // True means that the key was proven. A wrong key throws, and an empty part, which
            // offers nothing to prove it on, gives false.
            EXPECT_TRUE(spPart->checkKey(*keyOf(eCipher, eMode, zIV, 1)));
            spPart->setKey(keyOf(eCipher, eMode, zIV, 1));
            EXPECT_TRUE(readPart(spPart) == zPlain);
        }
    }
}

TEST_F(Protection, EveryOfferedPairRefusesWrongKeysAndDamagedEndsAroundBlockAndChunkSizes)
{
    const auto keyOf = [](teCipher eCipher, teCipherMode eMode, unsigned nSeed) {
        const auto spKey = newProvider()->createCipherKey(eCipher, eMode);
        // The IV is cut to the block length of the cipher, as it is where the part is protected
        // below.
        EXPECT_TRUE(spKey && spKey->initialize(asBytes(noise(KeyLength(eCipher) / 8, nSeed)),
                                               asBytes(std::string(kzIV).substr(0, BlockLength(eCipher)))));
        return spKey;
    };
    const auto refuses = [](auto&& use) { return throws<Exception>(use, "The key is wrong or the data is damaged"); };
    // Reads through a PartReader, which decrypts as it goes, while readPart and dataSource() take
    // other ways. A reader that does not open yields a text that no case expects.
    const auto straight = [](const SharedPtr<Part>& spPart) {
        PartReader reader(spPart);
        return reader.open() ? core::io::readToEnd(reader) : std::string("not opened");
    };
    const struct {
        const char* zDamage;
        // Gets the stored bytes and the block length. Cutting off a block leaves at least one
        // byte, because a part without bytes counts as empty and would not be refused.
        std::function<void(std::string&, std::size_t)> damage;
    } damages[] = {
        {"last byte flipped", [](std::string& z, std::size_t) { z.back() ^= 0x01; }},
        {"one byte short", [](std::string& z, std::size_t) { z.pop_back(); }},
        {"one block short",
         [](std::string& z, std::size_t nBlock) { z.resize(z.size() > nBlock ? z.size() - nBlock : 1); }},
    };
    // One cipher of each block length; the others of a kind differ only in their keys.
    for (const teCipher eCipher : {eAES256, eTripleDES, eRC2_128, eRC4_128})
        for (unsigned nMode = 1; nMode <= eCTR; nMode *= 2) {
            const auto eMode = teCipherMode(nMode);
            // Not every cipher can be had in every mode; such pairs are left out.
            if (!IsOffered(eCipher, eMode))
                continue;
            // Sizes around a chunk go under one cipher of each mode but the slow one that feeds back bit by bit.
            const bool bChunks = eMode != eCFB1 && (eCipher != eTripleDES || eMode == eCFB64);
            for (const std::size_t nSize : {0, 1, 15, 16, 17, 65'535, 65'536, 65'537}) {
                if (nSize > 17 && !bChunks)
                    continue;
                SCOPED_TRACE(testing::Message()
                             << "cipher " << eCipher << ", mode " << eMode << ", " << nSize << " bytes");
                const std::string zPlain = noise(nSize, static_cast<unsigned>(nSize + 1));
                spRoot = newRoot();
                spRoot->cryptoProvider(newProvider());
                SharedPtr<Part> spPart = addPart(*spRoot, kzName, zPlain);
                spPart->configureProtection(eCipher, eMode, asBytes(std::string(kzIV).substr(0, BlockLength(eCipher))));
                spPart->setKey(keyOf(eCipher, eMode, 1));
                spPart = reload();
                if (nSize == 0) {
                    EXPECT_FALSE(spPart->checkKey(*keyOf(eCipher, eMode, 2))) << "an empty part stays empty";
                    // With nothing to decrypt, even a wrong key reads an empty part without an
                    // error.
                    spPart->setKey(keyOf(eCipher, eMode, 2));
                    EXPECT_EQ(straight(spPart), "");
                    continue;
                }
                for (const unsigned nSeed : {2, 3}) {
                    EXPECT_TRUE(refuses([&] { spPart->checkKey(*keyOf(eCipher, eMode, nSeed)); })) << nSeed;
                    spPart->setKey(keyOf(eCipher, eMode, nSeed));
                    // Seed 2 goes through the reader that decrypts step by step, seed 3 through
                    // readPart, so both ways have to refuse.
                    EXPECT_TRUE(refuses([&] { nSeed == 2 ? straight(spPart) : readPart(spPart); })) << nSeed;
                }
                spPart->setKey(keyOf(eCipher, eMode, 1));
                // Two wrong keys were set and used before; with the right one in place nothing of
                // those failures may remain.
                EXPECT_TRUE(straight(spPart) == zPlain);
                EXPECT_TRUE(readPart(spPart) == zPlain);

                const Entries sound = readZip(zPath);
                for (const auto& [zDamage, damage] : damages) {
                    SCOPED_TRACE(zDamage);
                    Entries damaged = sound;
                    damage(damaged.at("a/b/model.xml"), BlockLength(eCipher));
                    writeZip(zPath, damaged);
                    spRoot = openRoot(zPath);
                    spRoot->cryptoProvider(newProvider());
                    spPart = spRoot->part(kzName);
                    // The key is the right one here, so the refusal can come from the damage
                    // alone. Checking, reading straight on and decrypting whole must each notice
                    // it.
                    EXPECT_TRUE(refuses([&] { spPart->checkKey(*keyOf(eCipher, eMode, 1)); }));
                    spPart->setKey(keyOf(eCipher, eMode, 1));
                    EXPECT_TRUE(refuses([&] { straight(spPart); }));
                    EXPECT_TRUE(refuses([&] { spPart->dataSource(); }));
                }
                writeZip(zPath, sound);
            }
        }
}

TEST_F(Protection, ReaderDecryptsAsItReadsUntilItSeeks)
{
    std::string zPlain;
    for (unsigned n = 0; zPlain.size() < 300'000; ++n)
        zPlain += "<value>" + std::to_string(n * 7919 % 10007) + "</value>\n";
    SharedPtr<Part> spPart = store(zPlain);
    spPart->setKey(newKey());
    // Remembered so that a change of the part's source shows whether the part has been decrypted
    // as a whole.
    const SharedPtr<IDataSource> spStored = spPart->currentSource();

    PartReader straight(spPart);
    ASSERT_TRUE(straight.open());
    std::string zHalf(zPlain.size() / 2, '\0');
    ASSERT_TRUE(straight.readAll(zHalf.data(), zHalf.size()));
    EXPECT_EQ(spPart->currentSource(), spStored) << "nothing was decrypted beforehand";

    // Another reader that seeks, and the size, need the plain bytes; the first reader goes on.
    PartReader seeking(spPart);
    ASSERT_TRUE(seeking.open());
    // A position counted from the end needs the plain length, which is not known while decrypting
    // from the front. This seek therefore has the part decrypted whole.
    EXPECT_EQ(seeking.seek(-10, core::io::eFromEnd), std::int64_t(zPlain.size() - 10));
    std::string zEnd(10, '\0');
    EXPECT_TRUE(seeking.readAll(zEnd.data(), zEnd.size()) && zEnd == zPlain.substr(zPlain.size() - 10));
    EXPECT_EQ(spPart->size(), std::int64_t(zPlain.size()));
    // The part now has its plain source, while the first reader is still halfway through the
    // encrypted one.
    EXPECT_NE(spPart->currentSource(), spStored);

    std::string zRest(zPlain.size(), '\0');
    EXPECT_FALSE(straight.readAll(zRest.data(), zRest.size())) << "too few bytes are left";
    // The failed readAll must not have used up any bytes: readFully still gets the whole second
    // half and returns its length.
    zRest.resize(core::io::readFully(straight, zRest.data(), zRest.size()));
    EXPECT_TRUE(zHalf + zRest == zPlain);
    EXPECT_FALSE(straight.hasMore());
    // At the end of the data, one step back is the size less one, so the reader must have kept its
    // position when it changed over to the plain bytes.
    EXPECT_EQ(straight.seek(-1, core::io::eFromCurrent), std::int64_t(zPlain.size() - 1)) << "it seeks on the plain";

    spPart = reload();
    spPart->setKey(newKey(2));
    PartReader wrong(spPart);
    // Opening succeeds with a wrong key, since nothing has been decrypted yet; the error comes
    // with reading.
    ASSERT_TRUE(wrong.open());
    for (int nTry = 0; nTry < 3; ++nTry)
        EXPECT_TRUE(throws<Exception>([&] { core::io::readToEnd(wrong); }, "The key is wrong or the data is damaged"))
            << "a reader that failed gives nothing later either";
}

TEST_F(Protection, StraightReadersOnManyThreadsGetTheBytesWhileOthersDecryptThePart)
{
    std::string zPlain;
    for (unsigned n = 0; zPlain.size() < 600'000; ++n)
        zPlain += "<value>" + std::to_string(n * 7919 % 10007) + "</value>\n";
    for (int nRound = 0; nRound < 4; ++nRound) {
        spRoot = newRoot();
        spRoot->cryptoProvider(newProvider());
        const SharedPtr<Part> spPart = store(zPlain);
        spPart->setKey(newKey());
        std::vector<std::thread> threads;
        std::atomic<int> nWrong = 0;
        for (int nThread = 0; nThread < 6; ++nThread)
            threads.emplace_back([&, nThread] {
                // One thread asks for the size, which makes the part decrypt as a whole, while the
                // five others read straight through. The round decides which thread it is, so the
                // request comes at another point of the start order each time.
                if (nThread == nRound) {
                    if (spPart->size() != std::int64_t(zPlain.size()))
                        ++nWrong;
                    return;
                }
                PartReader reader(spPart);
                if (!reader.open() || core::io::readToEnd(reader) != zPlain)
                    ++nWrong;
            });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(nWrong, 0);
        // Whichever way came first, the part itself must give the plain bytes afterwards.
        EXPECT_TRUE(readPart(spPart) == zPlain);
    }
}

TEST_F(Protection, StraightReaderKeepsItsBytesWhatEverHappensToThePartOnOtherThreads)
{
    std::string zPlain;
    for (unsigned n = 0; zPlain.size() < 200'000; ++n)
        zPlain += "<value>" + std::to_string(n * 7919 % 10007) + "</value>\n";
    const struct {
        const char* zMeanwhile;
        // Takes the pointer by reference because the last case has to let go of the test's own
        // part and root; from then on the readers alone keep alive what they need.
        std::function<void(SharedPtr<Part>&)> meanwhile;
    } cases[] = {
        {"seek and size", [&](SharedPtr<Part>& spPart) { EXPECT_EQ(spPart->size(), std::int64_t(zPlain.size())); }},
        {"written", [&](SharedPtr<Part>& spPart) { writePart(spPart, "new"); }},
        {"unprotected", [&](SharedPtr<Part>& spPart) { spPart->removeProtection(); }},
        {"unprotected and saved",
         [&](SharedPtr<Part>& spPart) {
             // Replaces the encrypted source that the readers are still decrypting from; the case
             // after this one also writes a new file in place of the old.
             spPart->removeProtection();
             spRoot->save(zPath);
         }},
        {"written and saved",
         [&](SharedPtr<Part>& spPart) {
             writePart(spPart, "new");
             spRoot->save(zPath);
         }},
        {"removed", [&](SharedPtr<Part>&) { spRoot->removePart(kzName); }},
        {"unloaded",
         [&](SharedPtr<Part>& spPart) {
             spPart.reset();
             spRoot.reset();
         }},
    };
    for (const auto& [zMeanwhile, meanwhile] : cases) {
        SCOPED_TRACE(zMeanwhile);
        spRoot = newRoot();
        spRoot->cryptoProvider(newProvider());
        SharedPtr<Part> spPart = store(zPlain);
        spPart->setKey(newKey());
        std::vector<std::unique_ptr<PartReader>> readers;
        std::vector<std::string> read(6);
        for (std::size_t n = 0; n < read.size(); ++n) {
            readers.push_back(std::make_unique<PartReader>(spPart));
            ASSERT_TRUE(readers.back()->open());
            // The readers start at 0, 10,000 and so on up to 50,000 bytes, all well short of the
            // 200,000, so each is somewhere else when the change comes.
            read[n].resize(n * 10'000);
            ASSERT_TRUE(readers.back()->readAll(read[n].data(), read[n].size()));
        }
        std::vector<std::thread> threads;
        for (std::size_t n = 0; n < read.size(); ++n)
            threads.emplace_back([&, n] { read[n] += core::io::readToEnd(*readers[n]); });
        // Runs beside the readers, so the change may come before, during or after their reading;
        // the result must be the old bytes in any case.
        std::thread other([&] { meanwhile(spPart); });
        for (std::thread& thread : threads)
            thread.join();
        other.join();
        for (std::size_t n = 0; n < read.size(); ++n)
            EXPECT_TRUE(read[n] == zPlain) << n;
        readers.clear();
    }
}

TEST_F(Protection, OperationsRefuseTheWrongState)
{
    const SharedPtr<Part> spPart = addPart(*spRoot, kzName, "text");
    const auto protect = [&] { spPart->configureProtection(eAES256, eCBC, asBytes(kzIV)); };
    EXPECT_TRUE(throws<Exception>([&] { spPart->removeProtection(); }, "Part is already unprotected."));
    EXPECT_TRUE(throws<Exception>([&] { spPart->retrieveProtection(); }, "Failed to retrieve protection information"));
    EXPECT_THROW(spPart->configureProtection(eAES256, eCBC, {}), PreconditionException);
    // An empty IV is refused before anything is made, so neither the protection nor a password
    // part may be left.
    EXPECT_FALSE(spPart->isProtected() || spRoot->part(kzPasswordName));

    protect();
    EXPECT_TRUE(throws<Exception>(protect, "Part is already protected."));
    // Removing the protection has to decrypt and saving has to encrypt, so both need a key that
    // has not been set yet.
    EXPECT_TRUE(throws<PreconditionException>([&] { spPart->removeProtection(); }, "_spPartKey"));
    EXPECT_TRUE(throws<Exception>([&] { spRoot->save(zPath); }, "Please use setKey set crypto key."));

    spPart->setKey(newKey());
    // Held open on purpose: as long as a writer is at work on the part, a save must fail instead
    // of storing half of its content.
    const SharedPtr<IDataWriter> spOpen = spPart->dataSource()->writer();
    EXPECT_THROW(spRoot->save(zPath), Exception);

    const SharedPtr<Part> spBeside = addPart(*spRoot, u"/c/data", "text");
    addPart(*spRoot, u"/c/data.pwd", "not a descriptor");
    // A name that ends in .pwd does not make its neighbour protected. It does occupy the name that
    // the descriptor would need, so protecting is refused and the part stays plain and readable.
    EXPECT_FALSE(spBeside->isProtected());
    EXPECT_TRUE(throws<SideEffectException>([&] { spBeside->configureProtection(eAES256, eCBC, asBytes(kzIV)); },
                                            "since a part of its name exists or its folder refuses it: /c/data.pwd"));
    EXPECT_EQ(readPart(spBeside), "text");
}

TEST_F(Protection, AProcessKilledWhileReadingOrSavingLeavesNoPlaintextBehind)
{
    std::string zPlain;
    // Each piece is 10 characters of marker and 90 bytes of noise, 200,000 bytes in all, so nearly
    // any stretch of plain text that reached a file would contain the marker.
    for (unsigned i = 0; i < 2000; ++i)
        zPlain += "PLAINTEXT-" + noise(90, i);
    store(zPlain);
    const auto spAccess = makeShared<FailingAccess>();
    spRoot = client::ZipRoot::create(spAccess);
    spRoot->openFile(zPath);
    spRoot->cryptoProvider(newProvider());

    const TemporaryDirectory temporary;
    bool bKilled = true;
    // Each round lets the child get a little further before it is killed. The step is 1 up to call
    // 7 and then grows by an eighth of the count, 8, 10, 12, 14, 16, 19, so early calls are tried
    // one by one. The loop ends with the first child that survives.
    for (long nCall = 0; bKilled; nCall += 1 + nCall / 8) {
        // The child inherits a copy of the opened package, so it starts from the same state each
        // time and the parent's objects stay as they are.
        const pid_t nChild = ::fork();
        if (nChild == 0) {
            // Set in the child only; the parent's access object goes on working.
            spAccess->nUntilFailure = nCall;
            spAccess->bKills = true;
            const SharedPtr<Part> spPart = spRoot->part(kzName);
            spPart->setKey(newKey());
            readPart(spPart);
            // From here on the child edits: it writes through a writer, then replaces the data
            // through a callback, then updates the file, so a kill can hit any of these steps.
            writePart(spPart, "PLAINTEXT-EDITED" + zPlain);
            spPart->replaceData([&](IDataWriter& writer) { return writer.writeAll(zPlain.data(), zPlain.size()); });
            // Ends the child without destructors or exit handlers, which would otherwise tidy up
            // files or run the test program's own ending a second time.
            std::_Exit(throws<Exception>([&] { spRoot->update(); }) ? 1 : 0);
        }
        int nStatus = 0;
        ASSERT_EQ(::waitpid(nChild, &nStatus, 0), nChild);
        // A signal means that the kill came at this call. Otherwise the child ran to its end and
        // must report 0, that is, an update without an exception.
        bKilled = WIFSIGNALED(nStatus);
        ASSERT_TRUE(bKilled || WEXITSTATUS(nStatus) == 0) << nCall;
        // Temporary files may remain after a kill, but their content must not show the marker.
        ASSERT_FALSE(temporary.holds("PLAINTEXT-")) << "killed at call " << nCall;
    }

    // The next process to make a temporary file sweeps up what the killed ones left.
    const auto pFile = core::io::TempFile::Create();
    // The one name left is the file just created, so those of the killed processes are gone.
    EXPECT_EQ(temporary.names().size(), 1u);
}

TEST_F(Protection, RemovedPartTakesItsPasswordPartAlong)
{
    store("text");
    // No key is set after loading: removing a protected part and its descriptor does not need one.
    spRoot->removePart(WideString(kzName));
    reopen();
    EXPECT_FALSE(spRoot->part(kzPasswordName));
}

// The protection state of a stored part is made at its first use; threads that first use it at once must agree on it.
TEST_F(Protection, FirstUsesOnManyThreadsAgreeOnWhatIsProtected)
{
    std::vector<std::string> plains;
    for (int nPart = 0; nPart < 8; ++nPart) {
        plains.push_back(noise(5000 + nPart, nPart + 3));
        const auto spPart = addPart(*spRoot, WideString("/p/" + std::to_string(nPart)), plains.back());
        // Parts with an even number are protected and the odd ones stay plain, so a mix-up between
        // neighbours would show in isProtected or in the content.
        if (nPart % 2 == 0) {
            spPart->configureProtection(eAES256, eCBC, asBytes(kzIV));
            spPart->setKey(newKey());
        }
    }
    for (int nRound = 0; nRound < 6; ++nRound) {
        // Loads the package anew in each round, because the first use of a part can be tested only
        // once per root object.
        reopen();
        spRoot->cryptoProvider(newProvider());
        const auto spKey = newKey();
        std::vector<std::jthread> threads;
        for (int nThread = 0; nThread < 8; ++nThread)
            threads.emplace_back([&, nThread] {
                for (int n = 0; n < 8; ++n) {
                    // Each thread starts at another part and visits all eight, so a part is
                    // reached by several threads at different stages of their work.
                    const int nPart = (n + nThread) % 8;
                    const bool bProtected = nPart % 2 == 0;
                    const auto spPart = spRoot->part(WideString("/p/" + std::to_string(nPart)));
                    // Four ways to touch a part for the first time: asking for its protection,
                    // setting its mode, checking a key, or going straight on to the key and the
                    // content. Adding the round gives each thread another way the next time.
                    switch ((nThread + nRound) % 4) {
                    case 0:
                        EXPECT_EQ(spPart->isProtected(), bProtected);
                        break;
                    case 1:
                        spPart->compressionMode(spPart->compressionMode());
                        break;
                    case 2:
                        spPart->checkKey(*spKey);
                        break;
                    default:
                        break;
                    }
                    if (bProtected)
                        spPart->setKey(spKey);
                    // Whatever came first on whichever thread, the content has to match; for a
                    // protected part that takes the right descriptor together with the key just
                    // set.
                    EXPECT_EQ(readPart(spPart), plains[nPart]) << nPart;
                    EXPECT_EQ(spPart->isProtected(), bProtected);
                }
            });
    }
}

} // namespace
} // namespace zel::test
