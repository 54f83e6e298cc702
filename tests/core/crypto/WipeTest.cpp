// Watches what the program frees, so it has a program of its own.

#include "support/Bytes.h"
#include "support/Signer.h"

#include <veltrix/core/io/DynamicBufferDataWriteStream.h>
#include <veltrix/core/io/FixedBufferDataReadStream.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>
#include <malloc.h>

namespace {

constexpr std::string_view kzMarker = "plaintext that must not outlive its buffer";

// Atomic because the replaced operators serve the whole program, so a block may be freed on a
// thread other than the test's.
std::atomic<bool> bWatching = false;
std::atomic<int> nExposed = 0;

// The scan has to come before std::free, after which the block may no longer be read. It covers
// the usable size, which can exceed the size asked for, and it counts blocks, so two markers in
// one block add one.
void release(void* pBlock) noexcept
{
    if (pBlock && bWatching) {
        const std::string_view zBlock(static_cast<const char*>(pBlock), malloc_usable_size(pBlock));
        if (zBlock.find(kzMarker) != std::string_view::npos)
            ++nExposed;
    }
    std::free(pBlock);
}

void* allocate(std::size_t nBytes)
{
    // malloc may answer a request for 0 bytes with null, which would look like a failure here, so
    // at least 1 byte is requested.
    if (void* pBlock = std::malloc(nBytes != 0 ? nBytes : 1))
        return pBlock;
    throw std::bad_alloc();
}

} // namespace

// Both sides are replaced, so that a sanitizer sees them match.
void* operator new(std::size_t nBytes)
{
    return allocate(nBytes);
}

void* operator new[](std::size_t nBytes)
{
    return allocate(nBytes);
}

void operator delete(void* pBlock) noexcept
{
    release(pBlock);
}

void operator delete[](void* pBlock) noexcept
{
    release(pBlock);
}

void operator delete(void* pBlock, std::size_t) noexcept
{
    release(pBlock);
}

void operator delete[](void* pBlock, std::size_t) noexcept
{
    release(pBlock);
}

namespace zel::test {
namespace {

using namespace core::crypto;
using core::io::DynamicBufferDataWriteStream;
using core::io::FixedBufferDataReadStream;

TEST(Wipe, CipherLeavesNoPlaintextInWhatItFrees)
{
    // The marker has 42 characters, so the loop stops at 120 copies, or 5040 bytes. Any stretch of
    // 83 bytes then holds a whole marker, wherever a buffer happens to begin.
    std::string zPlain;
    while (zPlain.size() < 5000)
        zPlain += kzMarker;
    const auto spProvider = newProvider();
    for (const teCipherMode eMode : {eCBC, eCTR}) {
        const auto spKey = spProvider->createCipherKey(eAES256, eMode);
        ASSERT_TRUE(spKey->initialize(asBytes(noise(32)), asBytes(noise(16))));

        DynamicBufferDataWriteStream encrypted;
        auto pKernel = spProvider->createCipherKernel(eAES256, eMode);
        FixedBufferDataReadStream plain(zPlain);
        ASSERT_TRUE(pKernel->initialize(1024, spKey.get(), IKernel::eEncrypt) && pKernel->consume(plain, &encrypted) &&
                    pKernel->finalize(&encrypted));

        // The decrypted bytes are the caller's to wipe; the kernel's copies are its own.
        DynamicBufferDataWriteStream decrypted;
        const std::string zEncrypted(encrypted.content());
        FixedBufferDataReadStream reader(zEncrypted);
        ASSERT_TRUE(pKernel->initialize(1024, spKey.get(), IKernel::eDecrypt) && pKernel->consume(reader, &decrypted) &&
                    pKernel->finalize(&decrypted));
        ASSERT_EQ(decrypted.content(), zPlain);

        // Watching starts only now, since the strings and streams filled above may free plaintext
        // of their own while they grow.
        nExposed = 0;
        bWatching = true;
        // Two chances to free a used buffer are watched: starting over after a finished
        // decryption, and destruction.
        pKernel->initialize(1024, spKey.get(), IKernel::eDecrypt);
        pKernel.reset();
        // Has to be off before decrypted and zPlain go out of scope, because their memory still
        // holds the marker.
        bWatching = false;
        EXPECT_EQ(nExposed, 0) << eMode;
    }
}

} // namespace
} // namespace zel::test
