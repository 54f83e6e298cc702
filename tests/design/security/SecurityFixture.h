#pragma once

#include "support/Bytes.h"
#include "support/DesignFixture.h"
#include "support/Signer.h"

#include <veltrix/core/memory/Ownership.h>
#include <zel/design/metadata/IDesignProperty.h>

#include <memory>

namespace zel::test {

/// A proxy of the key `noise(32, nSeed)`.
inline client::KeyProxy proxyOf(unsigned nSeed)
{
    return client::makeKeyProxy(core::crypto::asBytes(noise(32, nSeed)).first<32>());
}

/// Starts with the component c, which has a resource at each kind of place below it.
class SecurityFixture : public DesignFixture {
protected:
    static constexpr unsigned knRightKey = 1;
    static constexpr unsigned knWrongKey = 2;
    static constexpr const char16_t* kzTop = u"/K/c.assets/top";
    static constexpr const char16_t* kzInFolder = u"/K/c.assets/f/nested";
    static constexpr const char16_t* kzInSegment = u"/K/c.assets/f/s.assets/deep";

    SecurityFixture()
    {
        const auto pComponent = addComponent();
        const auto pFolder = own(pComponent->createFolder(u"f"));
        addResource(*pComponent, u"top", "secret top");
        addResource(*pFolder, u"nested", "secret nested");
        addResource(*own(pFolder->createSegment(u"s")), u"deep", "secret deep");
    }

    IDesignSecurityService& security() { return *pBroker->requestSecurityService(); }
    std::unique_ptr<IDesignResource> resource(const WideString& zURI) { return assetAt(*pPackage, zURI); }

    static void addProperty(IDesignAsset& asset)
    {
        own(asset.createPrimitive(u"secret", IDesignProperty::eInt32)).reset();
    }

    void protect(core::crypto::teCipher eCipher = core::crypto::eAES256,
                 core::crypto::teCipherMode eMode = core::crypto::eCBC)
    {
        security().protectAsset(component().get(), proxyOf(knRightKey).data(), eCipher, eMode);
    }

    void unlock(unsigned nKey = knRightKey,
                IDesignSecurityService::teRemovalMode eRemoval = IDesignSecurityService::eUnlock)
    {
        security().unprotectAsset(component().get(), proxyOf(nKey).data(), eRemoval);
    }

    void signPackage(const Signer& signer = Signer())
    {
        security().sign(security().createPackagePolicy(pPackage.get()), signer.spKey, signer.spCertificate, {});
    }

    /// The parts of the file that show the word "secret" to someone without the key, however the file deflates them.
    Names leaks()
    {
        Names names;
        const auto spStored = openRoot(zPath);
        for (const SharedPtr<Part>& spPart : spStored->partList(true)) {
            std::string zBytes = core::io::readToEnd(*spPart->dataSourceForSave()->reader());
            std::erase(zBytes, '\0');
            if (zBytes.find("secret") != std::string::npos)
                names.push_back(spPart->name().utf8());
        }
        return names;
    }

    /// Changes the file as someone would who goes by none of the design layer's rules, and loads it.
    void tamper(const std::function<void(Root&)>& change)
    {
        const auto spStored = openRoot(zPath);
        change(*spStored);
        spStored->save(zPath);
        load();
    }

    /// The parts whose names end so.
    Names partsEndingIn(std::string_view zEnding)
    {
        Names names = partNames(*root());
        std::erase_if(names, [&](const std::string& zName) { return !zName.ends_with(zEnding); });
        return names;
    }

    Reports reports;
};

} // namespace zel::test
