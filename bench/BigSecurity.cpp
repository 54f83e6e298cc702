#include "BigResource.h"
#include "Goal.h"
#include "support/ScratchDirectory.h"

#include <veltrix/core/crypto/IProvider.h>
#include <veltrix/core/string/StringAlgorithm.h>
#include <zel/client/KeyProxy.h>

#include <filesystem>
#include <fstream>

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <openssl/evp.h>
#include <zip.h>

// The goals of a big resource under protection and signatures, each against the bare engines on the same bytes.
namespace zel::bench::bigResource {
namespace {

using namespace core::crypto;

constexpr std::size_t knChunk = 64 * 1024;

const std::uint8_t* bytesOf(std::string_view zBytes)
{
    return reinterpret_cast<const std::uint8_t*>(zBytes.data());
}

/// The component's key, as a caller keeps it.
const std::array<std::uint8_t, 32>& componentKey()
{
    static const std::array<std::uint8_t, 32> key = [] {
        std::array<std::uint8_t, 32> bytes{};
        for (std::size_t n = 0; n < bytes.size(); ++n)
            bytes[n] = static_cast<std::uint8_t>(n * 37 + 11);
        return bytes;
    }();
    return key;
}

IDesignSecurityService& security(DesignPackageServiceBroker& broker)
{
    return *broker.requestSecurityService();
}

std::unique_ptr<IDesignComponent> component(IDesignPackage& design)
{
    auto pComponent = own(design.findComponentByName(kzComponent, kzClass));
    require(pComponent != nullptr, "the component is missing");
    return pComponent;
}

void protect(DesignPackageServiceBroker& broker, IDesignPackage& design)
{
    const client::KeyProxy proxy = client::makeKeyProxy(componentKey());
    security(broker).protectAsset(component(design).get(), proxy.data(), eAES256, eCBC);
}

void sign(DesignPackageServiceBroker& broker, IDesignPackage& design)
{
    static const auto signer = [] {
        const auto pProvider = DefaultProviderFactory().create();
        std::pair spSigner{pProvider->createPrivateKey(eRSA), pProvider->createCertificate()};
        require(spSigner.first->generate(2048) && spSigner.second->selfSign(*spSigner.first, "Benchmark", 1),
                "making the signer");
        return spSigner;
    }();
    IDesignSecurityService& service = security(broker);
    service.sign(service.createPackagePolicy(&design), signer.first, signer.second, {});
}

/// A copy of the design, for a goal that changes it.
std::string copyOf(const std::string& zPath, const test::ScratchDirectory& directory, const char* zName)
{
    const std::string zCopy = directory / zName;
    std::filesystem::copy_file(zPath, zCopy, std::filesystem::copy_options::overwrite_existing);
    return zCopy;
}

/// A copy of the fixture's design that `change` has changed and updated once, in a folder of its own for the run.
template <class Change>
std::string changedCopy(const test::ScratchDirectory& directory, const char* zName, Change change)
{
    const std::string zCopy = copyOf(designPath(), directory, zName);
    const auto pBroker = client::createDesignBroker();
    const auto pDesign = client::loadDesign(*pBroker, zCopy);
    change(*pBroker, *pDesign);
    pDesign->update();
    return zCopy;
}

/// Made once for the run from the design of the fixture: each holds the same resource.
const std::string& protectedPath()
{
    static const test::ScratchDirectory directory;
    static const std::string zPath = changedCopy(directory, "protected.zel", protect);
    return zPath;
}

const std::string& signedPath()
{
    static const test::ScratchDirectory directory;
    static const std::string zPath = changedCopy(directory, "signed.zel", sign);
    return zPath;
}

/// The key and vector of the protected resource, derived from the component's key as the file format says.
std::pair<Bytes, Bytes> resourceKey()
{
    const std::string zDescriptor = rawEntry(protectedPath(), std::string(kzResource) + ".pwd", true);
    const std::size_t nStart = zDescriptor.find('>', zDescriptor.find("<CipherValue")) + 1;
    const Bytes iv =
        core::string::StringAlgorithm::Base64Decode(zDescriptor.substr(nStart, zDescriptor.find('<', nStart) - nStart))
            .value_or(Bytes());
    require(iv.size() == 16, "the descriptor holds no vector");
    std::array<std::uint8_t, 32> mixed = componentKey();
    for (std::size_t n = 0; n < mixed.size(); ++n)
        mixed[n] ^= iv[n % iv.size()];
    Bytes key(32);
    require(EVP_Digest(mixed.data(), mixed.size(), key.data(), nullptr, EVP_sha256(), nullptr) == 1, "deriving");
    return {key, iv};
}

/// Runs a cipher over 64 KiB chunks, handing each result on.
template <class Consume>
void cipherDirectly(std::string_view zInput, const std::pair<Bytes, Bytes>& key, bool bEncrypt, Consume consume)
{
    EVP_CIPHER_CTX* pCipher = EVP_CIPHER_CTX_new();
    require(EVP_CipherInit_ex2(pCipher, EVP_aes_256_cbc(), key.first.data(), key.second.data(), bEncrypt ? 1 : 0,
                               nullptr) == 1,
            "starting the cipher");
    std::vector<std::uint8_t> output(knChunk + EVP_MAX_BLOCK_LENGTH);
    int nProduced = 0;
    for (std::size_t nAt = 0; nAt < zInput.size(); nAt += knChunk) {
        const std::string_view zChunk = zInput.substr(nAt, knChunk);
        require(
            EVP_CipherUpdate(pCipher, output.data(), &nProduced, bytesOf(zChunk), static_cast<int>(zChunk.size())) == 1,
            "ciphering");
        consume(std::string_view(reinterpret_cast<const char*>(output.data()), nProduced), false);
    }
    require(EVP_CipherFinal_ex(pCipher, output.data(), &nProduced) == 1, "finishing the cipher");
    consume(std::string_view(reinterpret_cast<const char*>(output.data()), nProduced), true);
    EVP_CIPHER_CTX_free(pCipher);
}

/// Inflates data that comes in pieces and checksums what comes out, handing each piece of it on.
class InflatingSink {
public:
    InflatingSink() { isal_inflate_init(&_state); }

    template <class Consume>
    void take(std::string_view zPiece, Consume consume)
    {
        _state.next_in = const_cast<std::uint8_t*>(bytesOf(zPiece));
        _state.avail_in = zPiece.size();
        do {
            _state.next_out = _output.data();
            _state.avail_out = _output.size();
            require(isal_inflate(&_state) == ISAL_DECOMP_OK, "ISA-L inflates");
            const std::size_t nProduced = _output.size() - _state.avail_out;
            nChecksum = crc32_gzip_refl(nChecksum, _output.data(), nProduced);
            nTotal += nProduced;
            consume(_output.data(), nProduced);
        } while (_state.avail_in > 0 || _state.avail_out == 0);
    }

    std::uint32_t nChecksum = 0;
    std::size_t nTotal = 0;

private:
    inflate_state _state;
    std::vector<std::uint8_t> _output = std::vector<std::uint8_t>(knChunk);
};

/// The digest and checksum of what raw deflate data inflates to, as a validation of a signed entry works.
std::size_t digestInflated(std::string_view zDeflated)
{
    EVP_MD_CTX* pDigest = EVP_MD_CTX_new();
    EVP_DigestInit_ex(pDigest, EVP_sha1(), nullptr);
    const auto pSink = std::make_unique<InflatingSink>();
    for (std::size_t nAt = 0; nAt < zDeflated.size(); nAt += knChunk)
        pSink->take(zDeflated.substr(nAt, knChunk),
                    [&](const std::uint8_t* pBytes, std::size_t nBytes) { EVP_DigestUpdate(pDigest, pBytes, nBytes); });
    std::uint8_t result[EVP_MAX_MD_SIZE];
    require(EVP_DigestFinal_ex(pDigest, result, nullptr) == 1, "digesting");
    EVP_MD_CTX_free(pDigest);
    return pSink->nTotal;
}

/// Loading the protected design, unlocking it and reading the resource through, against decrypting its stored bytes,
/// inflating and checksumming them.
Comparison unlockAndRead()
{
    const std::string& zPath = protectedPath();
    const std::string zStored = rawEntry(zPath, kzResource);
    const auto key = resourceKey();
    const auto withZel = [&] {
        const auto pBroker = client::createDesignBroker();
        const auto pDesign = client::loadDesign(*pBroker, zPath);
        const client::KeyProxy proxy = client::makeKeyProxy(componentKey());
        security(*pBroker).unprotectAsset(component(*pDesign).get(), proxy.data(), IDesignSecurityService::eUnlock);
        require(readThrough(*findResource(*pDesign)) == knSize, "bytes are missing");
    };
    const auto directly = [&] {
        const auto pSink = std::make_unique<InflatingSink>();
        cipherDirectly(zStored, key, false,
                       [&](std::string_view zPlain, bool) { pSink->take(zPlain, [](auto...) {}); });
        require(pSink->nTotal == knSize, "bytes are missing");
    };
    return compare([&] { return seconds(withZel); }, [&] { return seconds(directly); }, 3);
}

/// Loading the design, protecting its component and updating the file, against inflating the stored bytes,
/// deflating them again, encrypting the result and checksumming it as ZIP stores it.
Comparison protectAndUpdate()
{
    const test::ScratchDirectory directory;
    const std::string& zStored = storedBytes();
    const auto key = resourceKey();
    const auto withZel = [&] {
        const std::string zCopy = copyOf(designPath(), directory, "design.zel");
        return seconds([&] {
            const auto pBroker = client::createDesignBroker();
            const auto pDesign = client::loadDesign(*pBroker, zCopy);
            protect(*pBroker, *pDesign);
            pDesign->update();
        });
    };
    const auto directly = [&] {
        // Chunk by chunk, as Zel goes: each inflated piece is deflated with a sync flush and encrypted at once.
        std::vector<std::uint8_t> workspace;
        const auto pDeflate = fastestDeflate(workspace);
        std::vector<std::uint8_t> deflated(2 * knChunk);

        EVP_CIPHER_CTX* pCipher = EVP_CIPHER_CTX_new();
        require(EVP_EncryptInit_ex2(pCipher, EVP_aes_256_cbc(), key.first.data(), key.second.data(), nullptr) == 1,
                "starting the cipher");
        std::vector<std::uint8_t> encrypted(2 * knChunk + EVP_MAX_BLOCK_LENGTH);
        std::uint32_t nChecksum = 0;
        int nProduced = 0;
        const auto pSink = std::make_unique<InflatingSink>();
        for (std::size_t nAt = 0; nAt < zStored.size(); nAt += knChunk)
            pSink->take(std::string_view(zStored).substr(nAt, knChunk), [&](const std::uint8_t* pBytes, std::size_t n) {
                pDeflate->next_in = const_cast<std::uint8_t*>(pBytes);
                pDeflate->avail_in = n;
                pDeflate->next_out = deflated.data();
                pDeflate->avail_out = deflated.size();
                require(n == 0 || (isal_deflate(pDeflate.get()) == COMP_OK && pDeflate->avail_in == 0), "deflating");
                EVP_EncryptUpdate(pCipher, encrypted.data(), &nProduced, deflated.data(),
                                  static_cast<int>(pDeflate->next_out - deflated.data()));
                nChecksum = crc32_gzip_refl(nChecksum, encrypted.data(), nProduced);
            });
        require(EVP_EncryptFinal_ex(pCipher, encrypted.data(), &nProduced) == 1 && pSink->nTotal == knSize,
                "protecting directly");
        nChecksum = crc32_gzip_refl(nChecksum, encrypted.data(), nProduced);
        EVP_CIPHER_CTX_free(pCipher);
    };
    return compare(
        withZel, [&] { return seconds(directly); }, 3);
}

/// Loading the design, signing it and updating the file, against inflating the resource's stored bytes,
/// checksumming and digesting them.
Comparison signAndUpdate()
{
    const test::ScratchDirectory directory;
    const std::string& zStored = storedBytes();
    const auto withZel = [&] {
        const std::string zCopy = copyOf(designPath(), directory, "design.zel");
        return seconds([&] {
            const auto pBroker = client::createDesignBroker();
            const auto pDesign = client::loadDesign(*pBroker, zCopy);
            sign(*pBroker, *pDesign);
            pDesign->update();
        });
    };
    const auto directly = [&] { require(digestInflated(zStored) == knSize, "bytes are missing"); };
    return compare(
        withZel, [&] { return seconds(directly); }, 3);
}

/// Loading the signed design and validating its signature, against the same.
Comparison loadAndValidate()
{
    const std::string& zPath = signedPath();
    const std::string zStored = rawEntry(zPath, kzResource);
    const auto withZel = [&] {
        const auto pBroker = client::createDesignBroker();
        const auto pDesign = client::loadDesign(*pBroker, zPath);
        const auto [eSignature, eCoverage] = own(own(pDesign->enumerateSignatures())->first())->validate();
        require(eSignature == SignatureValidation::eValid && eCoverage == SignatureValidation::eCovered, "validating");
    };
    const auto directly = [&] { require(digestInflated(zStored) == knSize, "bytes are missing"); };
    return compare([&] { return seconds(withZel); }, [&] { return seconds(directly); }, 3);
}

const Goal kUnlockAndRead("big_unlock_read", 1.5, unlockAndRead);
const Goal kProtectAndUpdate("big_protect_update", 1.3, protectAndUpdate);
const Goal kSignAndUpdate("big_sign_update", 1.5, signAndUpdate);
const Goal kLoadAndValidate("big_validate", 1.3, loadAndValidate);

} // namespace

std::size_t inflateAndDigest(std::string_view zDeflated)
{
    return digestInflated(zDeflated);
}

} // namespace zel::bench::bigResource
