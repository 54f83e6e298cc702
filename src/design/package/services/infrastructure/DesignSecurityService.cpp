#include "design/package/infrastructure/Arguments.h"
#include "design/package/infrastructure/BoundaryComponent.h"
#include "design/package/signatures/infrastructure/ComponentParts.h"

#include <zel/design/infrastructure/Component.h>
#include <zel/design/infrastructure/PackageDriver.h>
#include <zel/design/infrastructure/Password.h>
#include <zel/design/services/DesignSecurityService.h>
#include <zel/logical/package/Root.h>

#include <algorithm>
#include <map>
#include <ranges>

namespace zel {

using namespace core::crypto;
using namespace infrastructure;
using logical::package::Part;
using logical::package::Root;

namespace {

constexpr const char* kzPath = "src/design/package/services/infrastructure/DesignSecurityService";
constexpr const char* kzProtect = "zel::DesignSecurityService::protectAsset";
constexpr const char* kzUnprotect = "zel::DesignSecurityService::unprotectAsset";
constexpr const char* kzProtectPart = "zel::DesignSecurityService::_protectLogicalPart";
constexpr const char* kzUnprotectPart = "zel::DesignSecurityService::_unprotectLogicalPart";

constexpr Message kNothingToProtect{"pBoundaryComponent != 0", kzProtect, kzPath, 168};
constexpr Message kAlreadyProtected{"pBoundaryComponent->isProtected() == false", kzProtect, kzPath, 169};
constexpr Message kNotOffered{"The cipher is not offered in that mode: ", kzProtect, kzPath, 172};
constexpr Message kProxyRefused{"false", kzProtect, kzPath, 178};
constexpr Message kNoProviderToProtect{"this->provider()", kzProtect, kzPath, 184};
constexpr Message kPasswordNameTaken{
    "Another part has the name that a password part of the component needs: ", kzProtect, kzPath, 186};
constexpr Message kNothingToUnprotect{"pBoundaryComponent != 0", kzUnprotect, kzPath, 227};
constexpr Message kNotProtected{"pBoundaryComponent->isProtected() == true", kzUnprotect, kzPath, 228};
constexpr Message kNoProviderToUnprotect{"this->provider()", kzUnprotect, kzPath, 234};
constexpr Message kWrongKey{"The key is wrong, or the component is damaged: ", kzUnprotect, kzPath, 262};
constexpr Message kNothingToAsk{"pBoundaryComponent != 0", "zel::DesignSecurityService::isProtectedAsset", kzPath, 298};
constexpr Message kNoProviderToPrepare{"this->provider()", kzProtectPart, kzPath, 526};
constexpr Message kNoSeed{"Failed to generate an initialization vector for Part", kzProtectPart, kzPath, 549};
constexpr Message kCipherMismatch{" Password cipher and Password Part cipher failed to match.", kzUnprotectPart, kzPath,
                                  645};

/// The ways in which making a part's key fails, as the two directions report them.
struct KeyFailures {
    Message noCipher;
    Message noLength;
    Message refused;
};

constexpr const char* kzNoCipher = "spPartCipherKey";
constexpr const char* kzNoLength = "Failed to retrieve Crypto Key Length";
constexpr const char* kzRefused = " Failed to initialize Cipher Key for Part";
constexpr KeyFailures kProtecting{{kzNoCipher, kzProtectPart, kzPath, 531},
                                  {kzNoLength, kzProtectPart, kzPath, 561},
                                  {kzRefused, kzProtectPart, kzPath, 586}};
constexpr KeyFailures kUnprotecting{{kzNoCipher, kzUnprotectPart, kzPath, 682},
                                    {kzNoLength, kzUnprotectPart, kzPath, 654},
                                    {kzRefused, kzUnprotectPart, kzPath, 690}};

/// For a cipher that takes no vector: each part still needs a seed of its own.
constexpr std::size_t knSeedBytes = 16;

/// A value by its name, or by its number when it has none.
WideString shown(std::string_view zName, std::uint32_t nValue, const char16_t* zKind)
{
    return zName.empty() ? zKind + WideString(std::to_string(nValue)) : WideString(zName);
}

SharedPtr<IProvider> required(std::unique_ptr<IProvider> pProvider, const Message& failure)
{
    if (!pProvider)
        raise<PreconditionException>(failure);
    return pProvider;
}

SharedPtr<ICipherKey> newKey(IProvider& provider, teCipher eCipher, teCipherMode eMode, const KeyFailures& failures)
{
    SharedPtr<ICipherKey> spKey = provider.createCipherKey(eCipher, eMode);
    if (!spKey)
        raise<SideEffectException>(failures.noCipher);
    return spKey;
}

void derive(ICipherKey& key, const Password& password, const Part::Protection& protection, IProvider& provider,
            const KeyFailures& failures)
{
    Secret<Password::knKeyBytes> bytes;
    const std::size_t nBytes = KeyLength(protection.eCipher) / 8;
    if (nBytes == 0 || nBytes > bytes.size())
        raise<Exception>(failures.noLength);

    const std::unique_ptr<IKernel> pDigest = provider.createDigestKernel(eSHA256);
    if (!pDigest || !password.key(bytes.data(), nBytes, protection.iv.data(), protection.iv.size(), *pDigest) ||
        !key.initialize({bytes.data(), nBytes}, protection.iv))
        raise<Exception>(failures.refused);
}

void protectPart(Part& part, const Password& password, IProvider& provider)
{
    if (part.isProtected())
        return;

    const SharedPtr<ICipherKey> spKey = newKey(provider, password.cipher(), password.cipherMode(), kProtecting);
    Part::Protection protection{password.cipher(), password.cipherMode(),
                                Bytes(spKey->ivLength() != 0 ? spKey->ivLength() : knSeedBytes)};
    if (!spKey->generateIV(protection.iv))
        raise<Exception>(kNoSeed);
    derive(*spKey, password, protection, provider, kProtecting);

    part.setKey(spKey);
    part.configureProtection(protection.eCipher, protection.eMode, protection.iv);
}

/// A part's key, and what its stored bytes said of it.
struct PartKey {
    enum teEvidence { eUnreadable, eNone, eProven, eRefused };

    SharedPtr<ICipherKey> spKey;
    teEvidence eEvidence;
};

/// The key of a protected part, tried on its stored bytes.
PartKey triedKey(Part& part, const Password& password, IProvider& provider)
{
    // A file that fails to be read fails the unlock, which can be tried again.
    Part::Protection protection;
    try {
        protection = part.retrieveProtection();
    } catch (const IOException&) {
        throw;
    } catch (const Exception& failure) {
        report::warning(part.name() + u" stays locked and is saved as stored, since its protection cannot be read: " +
                        failure.message());
        return {nullptr, PartKey::eUnreadable};
    }
    // Another cipher and another mode than the rest of its component is this part's damage, weighed as a refusal.
    if (protection.eCipher != password.cipher() && protection.eMode != password.cipherMode()) {
        report::warning(part.name() + WideString(kCipherMismatch.zText));
        return {nullptr, PartKey::eRefused};
    }

    // What the password part names is the part's own damage, and the rest of the component does not depend on it.
    const SharedPtr<ICipherKey> spKey = provider.createCipherKey(protection.eCipher, protection.eMode);
    if (!spKey || (spKey->ivLength() != 0 && spKey->ivLength() != protection.iv.size())) {
        report::warning(part.name() + u" stays locked and is saved as stored, since its password part names no " +
                        u"cipher that is offered, or a vector of the wrong length");
        return {nullptr, PartKey::eUnreadable};
    }
    derive(*spKey, password, protection, provider, kUnprotecting);
    try {
        return {spKey, part.checkKey(*spKey) ? PartKey::eProven : PartKey::eNone};
    } catch (const IOException&) {
        throw;
    } catch (const Exception&) {
        return {spKey, PartKey::eRefused};
    }
}

PartList protectedParts(BoundaryComponent& component)
{
    PartList parts = protectableParts(component);
    std::erase_if(parts, [](const SharedPtr<Part>& spPart) { return !spPart->isProtected(); });
    return parts;
}

/// Gives every part its key, or none. A wrong key decrypts a part with a chance of one in 2^32, so a key that decrypts
/// at least as many parts as it fails on is the right one, and the parts that it fails on are damaged: they alone fail
/// to read.
void unlockParts(const PartList& parts, const Password& password, IProvider& provider)
{
    std::vector<PartKey> keys;
    std::size_t nProven = 0;
    std::vector<std::size_t> refused;
    for (const SharedPtr<Part>& spPart : parts) {
        keys.push_back(triedKey(*spPart, password, provider));
        if (keys.back().eEvidence == PartKey::eProven)
            ++nProven;
        else if (keys.back().eEvidence == PartKey::eRefused)
            refused.push_back(keys.size() - 1);
    }
    if (!refused.empty() && nProven < refused.size())
        raise<Exception>(kWrongKey, parts[refused.front()]->name());

    for (std::size_t n = 0; n < parts.size(); ++n) {
        if (keys[n].eEvidence == PartKey::eRefused)
            report::warning(parts[n]->name() + u" stays locked and is saved as stored, since the key that opens the "
                                               u"rest of its component does not decrypt it");
        if (keys[n].spKey)
            parts[n]->setKey(keys[n].spKey);
    }
}

/// How a component's parts are protected: as most of their password parts say, its own part first among equals, so
/// that one damaged password part, its own included, cannot put the others under another cipher.
Part::Protection componentProtection(Part& own, const PartList& parts)
{
    std::vector<Part::Protection> named;
    const auto readFrom = [&](Part& part) {
        try {
            named.push_back(part.retrieveProtection());
        } catch (const IOException&) {
            throw;
        } catch (const Exception&) {
        }
    };
    readFrom(own);
    for (const SharedPtr<Part>& spPart : parts)
        if (spPart.get() != &own)
            readFrom(*spPart);
    if (named.empty())
        return own.retrieveProtection();

    const auto kind = [](const Part::Protection& protection) {
        return std::pair(protection.eCipher, protection.eMode);
    };
    std::map<std::pair<teCipher, teCipherMode>, std::size_t> votes;
    for (const Part::Protection& protection : named)
        ++votes[kind(protection)];
    std::size_t nMost = 0;
    for (const auto& [cipher, nVotes] : votes)
        nMost = std::max(nMost, nVotes);
    return *std::ranges::find_if(named, [&](const auto& protection) { return votes[kind(protection)] == nMost; });
}

/// Decrypting can run out of room, so it is done for all parts before the first loses its password part.
void removeProtection(const PartList& parts)
{
    for (const SharedPtr<Part>& spPart : parts)
        spPart->dataSource();
    for (const SharedPtr<Part>& spPart : parts)
        spPart->removeProtection();
}

} // namespace

DesignSecurityService::DesignSecurityService(DesignPackageServiceBroker* pBroker, IProvider::IFactory* pFactory)
    : ServiceBase(pBroker), _pFactory(pFactory)
{}

void DesignSecurityService::protectAsset(IDesignAsset* pIAsset, const void* pPasswordProxy, teCipher ePasswordCipher,
                                         teCipherMode eMode)
{
    if (!isGiven(pPasswordProxy, "pPasswordProxy != 0") ||
        !contract::precondition(ePasswordCipher != eNoCipher, "ePasswordCipher != core::crypto::eNoCipher"))
        return;
    BoundaryComponent& component =
        requireBoundary<InvalidParameterException, BoundaryComponent>(pIAsset, kNothingToProtect);
    if (component.isProtected())
        raise<InvalidParameterException>(kAlreadyProtected);
    if (!IsOffered(ePasswordCipher, eMode))
        raise<SideEffectException>(kNotOffered, shown(Name(ePasswordCipher), ePasswordCipher, u"cipher ") + u" in " +
                                                    shown(Name(eMode), eMode, u"mode "));

    Password password;
    if (!password.initialize(pPasswordProxy, ePasswordCipher, eMode)) {
        report::error(u"Invalid password proxy -- cannot continue");
        raise<SideEffectException>(kProxyRefused);
    }
    protectComponent(component, password);
}

void DesignSecurityService::unprotectAsset(IDesignAsset* pIAsset, const void* pPasswordProxy, teRemovalMode eRemoval)
{
    if (!isGiven(pPasswordProxy, "pPasswordProxy != 0"))
        return;
    BoundaryComponent& component =
        requireBoundary<InvalidParameterException, BoundaryComponent>(pIAsset, kNothingToUnprotect);
    if (!component.isProtected())
        raise<InvalidParameterException>(kNotProtected);
    const SharedPtr<IProvider> spProvider = required(provider(), kNoProviderToUnprotect);
    component.driver().logicalRoot()->cryptoProvider(spProvider);

    const PartList parts = protectedParts(component);
    const Part::Protection protection = componentProtection(*component.element().part(), parts);
    Password password;
    password.initialize(pPasswordProxy, protection.eCipher, protection.eMode);

    // The parts of an unlocked component may be plain already, and plain bytes would accept any key.
    const Password* pHeld = component.element().passwordProxy();
    if (pHeld && !pHeld->hasSameKey(password))
        raise<Exception>(kWrongKey, component.URI());

    if (!pHeld) {
        unlockParts(parts, password, *spProvider);
        component.element().setPassword(password);
    }
    if (eRemoval == eRemoveProtection) {
        removeProtection(parts);
        component.element().setPassword(Password());
    }
}

bool DesignSecurityService::isProtectedAsset(IDesignAsset* pIAsset)
{
    return requireBoundary<InvalidParameterException, BoundaryComponent>(pIAsset, kNothingToAsk).isProtected();
}

std::unique_ptr<IProvider> DesignSecurityService::provider() const
{
    return _pFactory ? _pFactory->create() : nullptr;
}

void DesignSecurityService::supplyProvider(Root& root) const
{
    if (!root.cryptoProvider())
        root.cryptoProvider(provider());
}

void DesignSecurityService::protectComponent(BoundaryComponent& component, const Password& password)
{
    const SharedPtr<IProvider> spProvider = required(provider(), kNoProviderToProtect);
    // Each part gets its password part at the next save, which a name that another part holds would fail for good.
    for (const SharedPtr<Part>& spPart : protectableParts(component)) {
        const SharedPtr<logical::package::Folder> spFolder = spPart->folder(false);
        const WideString zName = spPart->shortName() + u".pwd";
        if (!spPart->isProtected() && spFolder && spFolder->nameInUse(zName))
            raise<IllegalStateException>(kPasswordNameTaken, spFolder->name() + u'/' + zName);
    }
    component.driver().logicalRoot()->cryptoProvider(spProvider);

    // Every part below gets its password part at the next save, which must not find the name taken then.
    for (const SharedPtr<Part>& spPart : protectableParts(component))
        spPart->checkProtectable();
    // A component that has lost its own password part still holds encrypted ones. Under two keys, neither would
    // unlock it.
    unlockParts(protectedParts(component), password, *spProvider);
    protectPart(*component.element().part(), password, *spProvider);
    component.element().setPassword(password);
}

void DesignSecurityService::_prepareProtectedComponent(PackageDriver& driver,
                                                       const SharedPtr<Node::Handle>& spComponent)
{
    Component& component = *spComponent->as<Component>();
    const Password* pPassword = component.passwordProxy();
    if (!pPassword || !component.isProtected())
        return;
    const SharedPtr<IProvider> spProvider = required(provider(), kNoProviderToPrepare);
    for (const SharedPtr<Part>& spPart : protectableParts(driver, spComponent))
        protectPart(*spPart, *pPassword, *spProvider);
}

} // namespace zel
