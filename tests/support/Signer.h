#pragma once

#include <veltrix/core/crypto/IProvider.h>
#include <zel/Types.h>

#include <gtest/gtest.h>

namespace zel::test {

inline SharedPtr<core::crypto::IProvider> newProvider()
{
    return core::crypto::DefaultProviderFactory().create();
}

/// A new key pair, small enough to be made quickly, and its certificate.
struct Signer {
    explicit Signer(core::crypto::teSignature eKind = core::crypto::eRSA)
        : spKey(newProvider()->createPrivateKey(eKind)), spCertificate(newProvider()->createCertificate())
    {
        EXPECT_TRUE(spKey->generate(1024) && spCertificate->selfSign(*spKey, "Test signer", 1));
    }

    SharedPtr<core::crypto::IPrivateKey> spKey;
    SharedPtr<core::crypto::IX509Certificate> spCertificate;
};

} // namespace zel::test
