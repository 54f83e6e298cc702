/*
 * Fills a package with a small fixed sample and turns such a package into text, so that two states
 * of it can be compared as strings. `buildSample` protects one of two components with `sampleKey`,
 * and `unlockSample` opens it again with the same key. The `describe` functions lead from the
 * package to its components, and `describeContents` goes down from there through folders and
 * segments. A protected component has to be unlocked after a load before its content can be
 * described.
 */
#pragma once

#include "support/Bytes.h"
#include "support/PropertyFixture.h"
#include "support/Signer.h"

#include <veltrix/core/EachOwned.h>
#include <veltrix/core/memory/Ownership.h>
#include <zel/client/KeyProxy.h>
#include <zel/design/services/IDesignSecurityService.h>

namespace zel::test {

inline constexpr const char16_t* kzUses = u"urn:test:uses";

// Gives the same 32 bytes each time, the length that AES-256 needs: 1, 2, 3 and then zeros.
inline client::KeyProxy sampleKey()
{
    return client::makeKeyProxy(std::array<std::uint8_t, 32>{1, 2, 3});
}

/// Fills a package with a little of everything: /K/open, and /K/secret, which is protected.
inline void buildSample(DesignPackageServiceBroker& broker, IDesignPackage& package)
{
    const auto pOpen = own(package.createComponent(u"open", u"K"));
    const auto pSecret = own(package.createComponent(u"secret", u"K"));
    // Both components get the same content, so that they differ only in name and protection.
    for (IDesignComponent* pComponent : {pOpen.get(), pSecret.get()}) {
        const auto pSegment = own(pComponent->createSegment(u"segment"));
        const auto pLarge = addResource(*own(pComponent->createFolder(u"folder")), u"large", noise(70'000));
        addResource(*pSegment, u"small", "small")->addRelationship(pLarge.get(), kzUses);
        set(*own(pSegment->createPrimitive(u"mass", IDesignProperty::eDouble)), 1.5);
        own(pComponent->createReference(u"elsewhere"))->dependency(true);
    }
    // Comes last, when the component is already filled.
    broker.requestSecurityService()->protectAsset(pSecret.get(), sampleKey().data(), core::crypto::eAES256,
                                                  core::crypto::eCBC);
}

inline void unlockSample(DesignPackageServiceBroker& broker, IDesignPackage& package)
{
    broker.requestSecurityService()->unprotectAsset(assetAt<IDesignAsset>(package, u"/K/secret").get(),
                                                    sampleKey().data(), IDesignSecurityService::eUnlock);
}

/// A line for each thing that an asset has. It makes no metadata where there is none.
inline std::string describe(IDesignAsset& asset)
{
    using data::IDataFrontEnd;
    std::string zText = asset.URI().utf8() + '\n';
    for (const auto& pTarget : eachOwned(asset.enumerateRelatedResources()))
        zText += "  uses " + pTarget->URI().utf8() + '\n';
    const bool bHasProperties = IDataFrontEnd::mapped(&asset, IDataFrontEnd::eUserXML);
    for (const auto& pProperty : eachOwned(bHasProperties ? asset.enumerateProperties() : nullptr))
        zText += "  " + pProperty->name().utf8() + " = " + std::to_string(get<double>(*pProperty)) + '\n';
    for (const auto& pReference : eachOwned(asset.enumerateReferences()))
        zText += "  refers to " + pReference->identifier().utf8() + '\n';
    return zText;
}

/// All that lies below a folder, but for the metadata parts, whose content `describe` gives.
inline std::string describeContents(IDesignFolder& folder)
{
    std::string zText;
    for (const auto& pResource : eachOwned(folder.enumerateResourcesByType(u"text/plain"))) {
        const auto pReader = own(pResource->createDataReader());
        // Throws, so that unreadable content is not taken for empty content.
        if (!pReader || !pReader->open())
            throw std::runtime_error("cannot open " + pResource->URI().utf8());
        // Comparable only within one run of the program, as `std::hash` promises no more.
        const std::size_t nHash = std::hash<std::string>()(core::io::readToEnd(*pReader));
        zText += describe(*pResource) + "  holds " + std::to_string(nHash) + '\n';
    }
    // A folder adds no line of its own, so an empty one leaves no trace in the text.
    for (const auto& pFolder : eachOwned(folder.enumerateFolders()))
        zText += describeContents(*pFolder);
    for (const auto& pSegment : eachOwned(folder.enumerateSegments()))
        zText += describe(*pSegment) + describeContents(*pSegment);
    return zText;
}

inline std::string describe(IDesignComponent& component)
{
    // The cast picks the overload for assets. Without it the function would call itself without
    // end.
    return describe(static_cast<IDesignAsset&>(component)) + describeContents(component);
}

/// Reads the whole of the class K.
inline std::string describe(IDesignPackage& package)
{
    std::string zText;
    for (const auto& pComponent : eachOwned(package.findComponentsByClass(u"K")))
        zText += describe(*pComponent);
    return zText;
}

} // namespace zel::test
