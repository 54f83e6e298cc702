// Damages each entry of a small design's file in turn, in four ways, and reads what is left. The positions come from
// one seed, so that a failure can be repeated; to try others, set ZEL_DAMAGE_SEED.

#include "client/zip/RawZip.h"
#include "system/DesignReading.h"
#include "system/SampleDesign.h"

#include <zel/design/metadata/Units.h>

#include <cstdlib>
#include <random>
#include <regex>

namespace zel::test {
namespace {

using Path = DesignModel::Path;

constexpr unsigned knSeed = 12;
constexpr const char* kzSigned = "the package has a signature";

/// Bytes that deflate little, and that a message can show.
std::string largeText()
{
    std::string zText;
    for (const char c : noise(1'500))
        zText += "0123456789abcdef"[c & 15];
    return zText;
}

const std::string kzLarge = largeText();

/// The elements whose facts an entry's damage may take with it: all that lies below some, and the facts of others.
struct Scope {
    std::vector<Path> below;
    std::vector<Path> exactly;
};

/// Whether a fact speaks of an element of the scope.
bool concerns(const std::string& zFact, const Scope& scope)
{
    for (std::size_t nAt = 0, nEnd = 0; nAt < zFact.size(); nAt = nEnd + 1) {
        nEnd = std::min(zFact.find(' ', nAt), zFact.size());
        const std::string zWord = zFact.substr(nAt, nEnd - nAt);
        for (const Path& zPath : scope.below) {
            // A part's own parts, such as its GUID part, or what lies in its assets folder.
            if (zWord == zPath || zWord.starts_with(zPath + (zPath.ends_with('/') ? "" : "/")) ||
                zWord.starts_with(zPath + '.'))
                return true;
        }
        if (std::ranges::count(scope.exactly, zWord) > 0)
            return true;
    }
    return std::ranges::any_of(scope.exactly, [&](const Path& zPath) { return zFact.starts_with(zPath + " that "); }) ||
           std::ranges::count(scope.exactly, zFact) > 0;
}

/// What a damaged element may show in place of what it held: that it fails, or what it left behind in the file.
bool isTrace(const std::string& zFact)
{
    for (const char* zTrace : {" fails to be read", " cannot be opened", " by which it is not found",
                               " is a part of nothing", " points at the missing"})
        if (zFact.find(zTrace) != std::string::npos)
            return true;
    return false;
}

/// A fact that a part's bytes give, which the file cannot show to be cut as long as it records the cut size.
bool isStoredContent(const std::string& zFact)
{
    return zFact.find(" holds ") != std::string::npos || zFact.find(" has the image ") != std::string::npos;
}

Names difference(const Names& left, const Names& right)
{
    Names facts;
    std::ranges::set_difference(left, right, std::back_inserter(facts));
    return facts;
}

enum teDamage { eLeftOut, eCut, eFlippedByte, eRenamed };

/// One component in the clear with a thing of every kind, a protected one, and a signature over all.
class DamageSweep : public DesignFixture {
protected:
    DamageSweep()
    {
        const auto pOpen = addComponent(u"open");
        const auto pSegment = own(pOpen->createSegment(u"segment"));
        const auto pLarge = addResource(*own(pOpen->createFolder(u"folder")), u"large", kzLarge);
        const auto pSmall = addResource(*pSegment, u"small", "small");
        pSmall->addRelationship(pLarge.get(), u"urn:uses");
        pPackage->addRelationship(pOpen.get(), u"urn:shows");
        const auto pMass = own(pSegment->createPrimitive(u"mass", IDesignProperty::eInt32));
        set(*pMass, 3);
        pMass->unit(data::unitCode("Meter"));
        own(pOpen->createReference(u"elsewhere")).reset();
        const auto pImage = own(pPackage->createThumbnail(u"image/png"));
        writeResource(*pImage, "image");
        pOpen->thumbnail(pImage.get());

        const auto pSecret = addComponent(u"secret");
        addResource(*pSecret, u"hidden", "hidden");
        pBroker->requestSecurityService()->protectAsset(pSecret.get(), sampleKey().data(), core::crypto::eAES256,
                                                        core::crypto::eCBC);
        const Signer signer;
        IDesignSecurityService& security = *pBroker->requestSecurityService();
        security.sign(security.createPackagePolicy(pPackage.get()), signer.spKey, signer.spCertificate, {});

        for (const char* zPath : {"/K/open", "/K/open.assets/segment", "/K/open.assets/folder/large",
                                  "/K/open.assets/segment.assets/small", "/K/secret", "/K/secret.assets/hidden"})
            model.create(zPath, zPath == DesignModel::componentOf(zPath)       ? DesignModel::eComponent
                                : std::string_view(zPath).ends_with("segment") ? DesignModel::eSegment
                                                                               : DesignModel::eResource);
        model.create("/K/open.assets/folder", DesignModel::eFolder);
        model.elements.at("/K/open.assets/folder/large").zBytes = kzLarge;
        model.elements.at("/K/open.assets/segment.assets/small").zBytes = "small";
        model.elements.at("/K/open.assets/segment.assets/small").zGuid = pSmall->guid().uuid();
        model.elements.at("/K/secret.assets/hidden").zBytes = "hidden";
        model.elements.at("/K/secret").eProtection = DesignModel::eUnlocked;
        model.elements.at("/K/open").image = "image";
        model.links.insert({"/K/open.assets/segment.assets/small", "urn:uses", "/K/open.assets/folder/large"});
        model.links.insert({DesignModel::kzPackage, "urn:shows", "/K/open"});
        model.findOrCreateDocument("/K/open.assets/segment", DesignModel::kzProperties);
        model.elements.at("/K/open.assets/segment").properties["mass"] = 3;
        model.elements.at("/K/open.assets/segment").units["mass"] = data::unitCode("Meter");
        model.findOrCreateDocument("/K/open", DesignModel::kzReferences);
        model.elements.at("/K/open").references.insert("elsewhere");
        unlocked = model;
        model = model.stored();

        save();
        zSound = readFile(zPath);
    }

    /// Every fact of the package, a signature too. Each that is listed must answer whether it is valid.
    static Names factsOfPackage(IDesignPackage& package, const DesignModel& model)
    {
        Names facts = factsOf(package, model);
        try {
            for (const auto& pSignature : eachOwned(package.enumerateSignatures())) {
                pSignature->validate();
                facts.push_back(kzSigned);
            }
        } catch (const Exception&) {
            facts.push_back(kzSigned + std::string(" that fails to be read"));
        }
        std::ranges::sort(facts);
        return facts;
    }

    /// The elements that the damage of a part may touch: those it holds or describes, and a folder that it alone
    /// keeps in the file.
    Scope scopeOf(const Path& zPart) const
    {
        if (zPart == "/[Content_Types].xml" || zPart == "/_rels/.rels")
            return {{"/"}, {}};
        if (const std::size_t nRels = zPart.rfind("/_rels/"); nRels != Path::npos && zPart.ends_with(".rels")) {
            Scope scope = scopeOf(zPart.substr(0, nRels) + '/' + zPart.substr(nRels + 7, zPart.size() - nRels - 12));
            scope.below.push_back(zPart);
            return scope;
        }

        Scope scope{{zPart}, {zPart.substr(0, zPart.rfind('/'))}};
        if (const auto element = model.elements.find(zPart); element != model.elements.end())
            scope.exactly.push_back(element->second.zOwner);
        // A password part that cannot be read fails the unlock of its component, to be tried again.
        if (zPart.ends_with(".pwd"))
            scope.below.push_back(zPart.substr(0, zPart.rfind('.')));
        if (zPart.ends_with(".guid"))
            scope.exactly.push_back(zPart.substr(0, zPart.rfind('.')));
        if (zPart.starts_with("/package/services/digital-signature/"))
            scope.exactly.push_back(kzSigned);
        for (const auto& [zPath, element] : model.elements) {
            if (element.image && zPart.starts_with("/thumbnails/"))
                scope.exactly.push_back(zPath);
        }
        return scope;
    }

    /// The facts of a damaged package differ from the sound ones only in what the damage may touch, show nothing in
    /// place of what they lost but that it failed, and tell of it.
    static void expectOnlyInScope(const Names& found, const Names& sound, const Scope& scope, teDamage eDamage,
                                  const std::function<bool()>& told)
    {
        Names missing = difference(sound, found), unexpected = difference(found, sound);
        if (eDamage == eCut) {
            std::erase_if(missing, isStoredContent);
            std::erase_if(unexpected, isStoredContent);
        }
        for (const std::string& zFact : missing)
            EXPECT_TRUE(concerns(zFact, scope)) << "lost: " << zFact.substr(0, 200);
        for (const std::string& zFact : unexpected)
            EXPECT_TRUE(concerns(zFact, scope) && isTrace(zFact)) << "passed off as content: " << zFact.substr(0, 200);
        // A relationship to a part that is gone stays as it was, to tell of it when it is followed.
        std::erase_if(unexpected, [](const std::string& zFact) {
            return zFact.find(" points at the missing ") != std::string::npos;
        });
        if (!missing.empty() || !unexpected.empty()) {
            EXPECT_TRUE(told()) << "lost without a word: " << testing::PrintToString(missing);
        }
    }

    /// A damaged file is refused by an error that names an entry, or loads all but what the damage may touch, tells
    /// of what it lost, and saves and loads again as it loaded.
    void expectDamageStaysWhereItLies(const std::string& zDamaged, const std::string& zEntry, teDamage eDamage,
                                      const std::string& zNamed, bool bAllStaysReadable = false)
    {
        writeFile(zPath, zDamaged);
        const Reports reports;
        std::unique_ptr<IDesignPackage> pDamaged;
        try {
            pDamaged = client::loadDesign(*pBroker, zPath);
        } catch (const Exception& failure) {
            EXPECT_TRUE(std::string_view(failure.what()).find(zNamed) != std::string_view::npos) << failure.what();
            return;
        }

        const Scope scope = scopeOf('/' + zEntry);
        // A report names the damaged part, or what it belongs to.
        const auto told = [&] {
            std::vector<std::string> names{zEntry};
            names.insert(names.end(), scope.below.begin(), scope.below.end());
            for (const Reports::Report& report : reports.all()) {
                if (report.eKind == Reports::eInformation)
                    continue;
                for (const std::string& zName : names)
                    if (report.zText.find(zName) != std::string::npos)
                        return true;
            }
            return false;
        };
        const Names found = factsOfPackage(*pDamaged, model);
        expectOnlyInScope(found, expected, scope, eDamage, told);
        // Damage that leaves every piece readable loses nothing, and is told all the same.
        if (bAllStaysReadable) {
            EXPECT_EQ(difference(expected, found), Names{}) << "lost though it can be read";
            EXPECT_TRUE(told()) << "damage that loses nothing is still told";
        }

        // What the lock hides is as sound once it is lifted, but for the damage.
        const auto pUnlocked = client::loadDesign(*pBroker, zPath);
        unlock(*pUnlocked);
        const Names foundUnlocked = factsOfPackage(*pUnlocked, unlocked);
        expectOnlyInScope(foundUnlocked, expectedUnlocked, scope, eDamage, told);

        // A save may mend what is damaged, as a missing GUID part by a new GUID, if it tells of it.
        const auto expectSaved = [&](IDesignPackage& package, const DesignModel& loaded, const Names& before) {
            const std::string zCopy = directory / "copy.zel";
            try {
                client::saveDesign(package, zCopy);
            } catch (const Exception& failure) {
                // The writer inflates each entry again, so a save checks the bytes of those left as they were.
                // Tighten this once it copies them as stored.
                if (eDamage != eFlippedByte || std::string_view(failure.what()).find(zEntry) == std::string_view::npos)
                    ADD_FAILURE() << "the save fails: " << failure.what();
                return;
            }
            const auto pAgain = client::loadDesign(*pBroker, zCopy);
            if (&loaded == &unlocked)
                unlock(*pAgain);
            const Names again = factsOfPackage(*pAgain, loaded);
            for (const std::string& zFact : difference(before, again)) {
                EXPECT_TRUE(concerns(zFact, scope) && isTrace(zFact) && told()) << "lost in a save: " << zFact;
            }
            EXPECT_EQ(difference(again, before), Names{}) << "made up in a save";
        };
        expectSaved(*pDamaged, model, found);
        expectSaved(*pUnlocked, unlocked, foundUnlocked);
    }

    /// Unlocks the protected component, as far as its damage lets it.
    void unlock(IDesignPackage& package)
    {
        try {
            if (const auto pSecret = own(package.URIToAsset(u"/K/secret")))
                pBroker->requestSecurityService()->unprotectAsset(pSecret.get(), sampleKey().data(),
                                                                  IDesignSecurityService::eUnlock);
        } catch (const Exception&) {
        }
    }

    DesignModel model;
    /// The same with the protected component unlocked.
    DesignModel unlocked;
    std::string zSound;
    Names expected;
    Names expectedUnlocked;
};

TEST_F(DamageSweep, EachEntryLeftOutCutFlippedOrRenamedIsRefusedByNameOrTakesOnlyItself)
{
    load();
    expected = factsOfPackage(*pPackage, model);
    ASSERT_TRUE(matches(*pPackage, model));
    unlockSample(*pBroker, *pPackage);
    expectedUnlocked = factsOfPackage(*pPackage, unlocked);
    ASSERT_TRUE(matches(*pPackage, unlocked));
    ASSERT_EQ(std::ranges::count(expected, kzSigned), 1);
    for (const auto& pSignature : eachOwned(pPackage->enumerateSignatures()))
        EXPECT_EQ(pSignature->validate(),
                  (SignatureValidation{SignatureValidation::eValid, SignatureValidation::eCovered}));

    const Entries stored = readZip(zPath);
    const char* zSeed = std::getenv("ZEL_DAMAGE_SEED");
    std::minstd_rand random(zSeed ? static_cast<unsigned>(std::stoul(zSeed)) : knSeed);
    const auto below = [&](std::size_t nLimit) { return random() % nLimit; };
    for (const DirectoryEntry& entry : directoryOf(zSound)) {
        const std::string& zBytes = stored.at(entry.zName);
        {
            SCOPED_TRACE(entry.zName + " left out");
            writeFile(zPath, zSound);
            editEntry(zPath, entry.zName, std::nullopt);
            expectDamageStaysWhereItLies(readFile(zPath), entry.zName, eLeftOut, entry.zName);
        }
        // Cut to nothing, a metadata part cannot be told from one that holds no members yet.
        if (zBytes.size() > 1) {
            const std::size_t nSize = 1 + below(zBytes.size() - 1);
            SCOPED_TRACE(entry.zName + " cut to " + std::to_string(nSize) + " bytes");
            writeFile(zPath, zSound);
            editEntry(zPath, entry.zName, zBytes.substr(0, nSize));
            expectDamageStaysWhereItLies(readFile(zPath), entry.zName, eCut, entry.zName);
        }
        if (entry.nStoredSize > 0) {
            const std::size_t nAt = entry.nDataAt + below(entry.nStoredSize);
            SCOPED_TRACE(entry.zName + " with the byte at " + std::to_string(nAt) + " flipped");
            std::string zDamaged = zSound;
            zDamaged[nAt] = static_cast<char>(zDamaged[nAt] ^ (1 + below(255)));
            expectDamageStaysWhereItLies(zDamaged, entry.zName, eFlippedByte, entry.zName);
        }
        {
            const std::size_t nBit = below(entry.zName.size() * 8);
            SCOPED_TRACE(entry.zName + " with bit " + std::to_string(nBit) + " of its name flipped");
            std::string zDamaged = zSound;
            zDamaged[entry.nNameAt + nBit / 8] =
                static_cast<char>(zDamaged[entry.nNameAt + nBit / 8] ^ (1 << nBit % 8));
            // The error may give the name as the directory or as the local header has it.
            expectDamageStaysWhereItLies(zDamaged, entry.zName, eRenamed, entry.zName.substr(0, nBit / 8));
        }
    }
}

/// Damage that no single entry shows: the package's relationship to a component taken away, and the GUID of one
/// component copied into the GUID part of another.
TEST_F(DamageSweep, ALostComponentRelationshipOrADuplicatedGuidTakesOnlyItself)
{
    // Each component gets its GUID part.
    load();
    for (const auto& pComponent : eachOwned(pPackage->enumerateComponents()))
        pComponent->guid();
    save();
    zSound = readFile(zPath);
    load();
    expected = factsOfPackage(*pPackage, model);
    unlockSample(*pBroker, *pPackage);
    expectedUnlocked = factsOfPackage(*pPackage, unlocked);

    const Entries stored = readZip(zPath);
    std::string zRelationships = stored.at("_rels/.rels");
    const std::regex component(
        R"(<Relationship [^>]*Type="[^"]*/design-component-[^"]*" [^>]*Target="/K/open"[^>]*/>)");
    ASSERT_TRUE(std::regex_search(zRelationships, component));
    {
        SCOPED_TRACE("the package's relationship to /K/open removed");
        writeFile(zPath, zSound);
        editEntry(zPath, "_rels/.rels", std::regex_replace(zRelationships, component, ""));
        expectDamageStaysWhereItLies(readFile(zPath), "K/open", eLeftOut, "K/open", true);
    }
    {
        SCOPED_TRACE("the GUID of /K/open in /K/secret.guid");
        ASSERT_TRUE(stored.contains("K/open.guid") && stored.contains("K/secret.guid"));
        writeFile(zPath, zSound);
        editEntry(zPath, "K/secret.guid", stored.at("K/open.guid"));
        expectDamageStaysWhereItLies(readFile(zPath), "K/secret.guid", eFlippedByte, "K/secret.guid", true);
    }
}

} // namespace
} // namespace zel::test
