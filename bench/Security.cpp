/*
 * Times two security jobs against the same work done by hand on bare libraries: deflating and
 * encrypting a part, and checking a signed package. Each job prepares its input once, outside the
 * timed lambdas, and hands `compare` two closures, Zel's first and the direct one second. The
 * direct sides call ISA-L, OpenSSL and libzip themselves. Results on both sides go through
 * `require`, so work that went wrong does not pass for fast work. The validating job also depends
 * on file names that its set-up function and its direct side share.
 */
#include "BigResource.h"
#include "Goal.h"
#include "support/Bytes.h"
#include "support/ScratchDirectory.h"

#include <veltrix/core/crypto/IProvider.h>
#include <zel/client/DesignServices.h>
#include <zel/logical/datasource/DataSourceSet.h>
#include <zel/logical/package/Root.h>

#include <isa-l/igzip_lib.h>
#include <openssl/evp.h>
#include <zip.h>

namespace zel::bench {
namespace {

using namespace core::crypto;
using logical::datasource::MemBufDataSourceSet;

constexpr std::size_t knMiB = 1024 * 1024;
constexpr std::size_t knChunk = 64 * 1024;

/// Deflates and encrypts chunk by chunk, and answers the size of the result.
std::size_t protectDirectly(std::string& zPlain, ByteView key, ByteView iv, Bytes& encrypted)
{
    // The ISA-L stream holds its history buffers inside the struct, which makes it large for the
    // stack.
    const auto pStream = std::make_unique<isal_zstream>();
    // Level 1 needs a work buffer from the caller, which must live as long as the stream. The
    // fields are set after `isal_deflate_init`, because that call resets them.
    Bytes workspace(ISAL_DEF_LVL1_DEFAULT);
    isal_deflate_init(pStream.get());
    pStream->level = 1;
    pStream->level_buf = workspace.data();
    pStream->level_buf_size = workspace.size();
    // A sync flush makes each call put out all that it has taken in, ending on a byte boundary, so
    // `deflated` can be encrypted and reused in every round.
    pStream->flush = SYNC_FLUSH;

    EVP_CIPHER_CTX* pCipher = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex2(pCipher, EVP_aes_256_cbc(), key.data(), iv.data(), nullptr);
    // Twice the chunk leaves room for input that does not shrink and for the flush marker, so that
    // one call takes in the whole chunk.
    Bytes deflated(2 * knChunk);
    std::size_t nSize = 0;
    int nProduced = 0;
    // `nSize` grows only after the body has run, so within it `nSize` is still the offset at which
    // this round's ciphertext starts. CBC puts out whole blocks of 16 bytes: from 100 bytes in the
    // first round it yields 96 and holds 4 back for the next.
    for (std::size_t nAt = 0; nAt < zPlain.size(); nAt += knChunk, nSize += nProduced) {
        pStream->next_in = reinterpret_cast<std::uint8_t*>(&zPlain[nAt]);
        pStream->avail_in = std::min(knChunk, zPlain.size() - nAt);
        pStream->next_out = deflated.data();
        pStream->avail_out = deflated.size();
        require(isal_deflate(pStream.get()) == COMP_OK && pStream->avail_in == 0, "deflating");
        EVP_EncryptUpdate(pCipher, &encrypted[nSize], &nProduced, deflated.data(), pStream->next_out - deflated.data());
    }
    // Adds 1 to 16 bytes of padding and writes the last block, so the total is a multiple of 16.
    require(EVP_EncryptFinal_ex(pCipher, &encrypted[nSize], &nProduced) == 1, "encrypting");
    EVP_CIPHER_CTX_free(pCipher);
    return nSize + nProduced;
}

/// Both sides go from memory to memory. Only Zel has to allocate its result.
Comparison protect()
{
    // Not const, because `next_in` takes a pointer to mutable bytes.
    std::string zPlain = sampleXML(64 * knMiB);
    // AES-256 in CBC mode takes a key of 32 bytes and an IV of 16. OpenSSL gets bare pointers
    // without a length, so these sizes must hold.
    const std::string zKey = test::noise(32);
    const std::string zIV = test::noise(16, 2);

    const auto spRoot = makeShared<logical::package::Root>(nullptr, std::make_unique<MemBufDataSourceSet>(),
                                                           std::make_unique<MemBufDataSourceSet>());
    spRoot->open();
    spRoot->cryptoProvider(DefaultProviderFactory().create());
    const auto spPart = spRoot->createPart(u"part.xml", u"text/xml");
    require(spRoot->dataSourceSet()->createDataSource(spPart, true)->writer()->writeAll(zPlain.data(), zPlain.size()),
            "writing the part");
    const auto spKey = spRoot->cryptoProvider()->createCipherKey(eAES256, eCBC);
    require(spKey->initialize(asBytes(zKey), asBytes(zIV)), "making the key");
    spPart->setKey(spKey);
    spPart->configureProtection(eAES256, eCBC, asBytes(zIV));

    Bytes encrypted(zPlain.size());
    // The part is written and its protection configured by now, so only making the data source for
    // the save and asking its size are timed.
    const auto withZel = [&] { require(spPart->dataSourceForSave()->size() < spPart->size(), "protecting"); };
    const auto directly = [&] {
        require(protectDirectly(zPlain, asBytes(zKey), asBytes(zIV), encrypted) < zPlain.size(), "protecting directly");
    };
    return compare([&] { return seconds(withZel); }, [&] { return seconds(directly); });
}

// Builds one component with `nParts` resources of 1 MiB, signs the design and saves it.
// `hashEntries` finds these resources by the names given here, such as
// `Class/Component.assets/part0`, so both functions must change together.
void saveSignedDesign(DesignPackageServiceBroker& broker, const std::string& zPath, int nParts)
{
    const auto pDesign = client::createDesign(broker);
    const auto pComponent = own(pDesign->createComponent(u"Component", u"Class"));
    // One long text is cut into the parts: part 3 takes the 1 MiB that starts at byte 3145728.
    const std::string zText = sampleXML(nParts * knMiB);
    for (int nPart = 0; nPart < nParts; ++nPart) {
        const auto pResource = own(pComponent->createResource("part" + std::to_string(nPart), u"text/xml"));
        const auto pWriter = own(pResource->createDataWriter());
        require(pWriter->open() && pWriter->writeAll(&zText[nPart * knMiB], knMiB) && pWriter->close(),
                "writing a part");
    }

    const auto pProvider = DefaultProviderFactory().create();
    const auto spKey = pProvider->createPrivateKey(eRSA);
    const auto spCertificate = pProvider->createCertificate();
    require(spKey->generate(2048) && spCertificate->selfSign(*spKey, "Benchmark", 1), "making the signer");
    IDesignSecurityService& security = *broker.requestSecurityService();
    // The request to sign comes after the last resource is closed and before the save, which is
    // when the signatures are written.
    security.sign(security.createPackagePolicy(pDesign.get()), spKey, spCertificate, {});
    client::saveDesign(*pDesign, zPath);
}

/// Reads each entry's stored bytes and inflates them with ISA-L, as Zel does, checksumming and digesting them.
void hashEntries(const std::string& zPath, int nParts)
{
    zip_t* pZip = zip_open(zPath.c_str(), ZIP_RDONLY, nullptr);
    std::string zStored;
    for (int nPart = 0; nPart < nParts; ++nPart) {
        const std::string zName = "Class/Component.assets/part" + std::to_string(nPart);
        zip_stat_t status;
        require(zip_stat(pZip, zName.c_str(), 0, &status) == 0 && status.comp_method == ZIP_CM_DEFLATE,
                "finding an entry");
        // Without this flag libzip would inflate the entry itself, and the timing would measure
        // its decompressor.
        zip_file_t* pFile = zip_fopen(pZip, zName.c_str(), ZIP_FL_COMPRESSED);
        zStored.resize(status.comp_size);
        require(pFile && zip_fread(pFile, zStored.data(), zStored.size()) == std::ssize(zStored) &&
                    zip_fclose(pFile) == 0,
                "reading an entry");
        require(bigResource::inflateAndDigest(zStored) == knMiB, "hashing an entry");
    }
    zip_discard(pZip);
}

/// Both sides start from the file's name.
Comparison validate()
{
    constexpr int knParts = 64;
    // Declared first, so it is destroyed last, after the broker.
    const test::ScratchDirectory directory;
    const std::string zPath = directory / "signed.zel";
    const auto pBroker = client::createDesignBroker();
    saveSignedDesign(*pBroker, zPath, knParts);

    const auto withZel = [&] {
        const auto pDesign = client::loadDesign(*pBroker, zPath);
        // The enumeration and the signature are owned temporaries that live until the end of this
        // statement; only the two results are kept.
        const auto [eSignature, eCoverage] = own(own(pDesign->enumerateSignatures())->first())->validate();
        require(eSignature == SignatureValidation::eValid && eCoverage == SignatureValidation::eCovered, "validating");
    };
    return compare([&] { return seconds(withZel); }, [&] { return seconds([&] { hashEntries(zPath, knParts); }); });
}

const Goal kProtect("protect", 1.5, protect);
const Goal kValidate("validate", 1.3, validate);

} // namespace
} // namespace zel::bench
