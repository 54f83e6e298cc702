/*
 * Checks how a component's contents are encrypted under a password key, from the key derivation in
 * Password up to the stored package. The usual path protects the component, saves and loads it so
 * that it is locked, unlocks it, and then compares contents, part names and reports. The tests
 * work on shared fixture state: the current package, its file at zPath and the collected reports.
 * Tests of damaged or forged packages change the stored file, so they need a save first, and the
 * steps that follow see the altered package.
 */
#include "SecurityFixture.h"

#include <zel/design/RelationshipType.h>
#include <zel/design/metadata/IDataFrontEnd.h>
#include <zel/design/metadata/IDesignPropertyTable.h>
#include <zel/design/reference/IDesignReference.h>
#include <zel/design/services/DesignSecurityService.h>
#include <zel/design/services/IDesignAssetService.h>
#include <zel/design/services/IDesignComponentService.h>
#include <zel/design/services/IDesignMetadataService.h>
#include <zel/design/services/IDesignSegmentService.h>
#include <zel/logical/RelationshipTypes.h>

#include <csignal>
#include <map>

#include <sys/wait.h>
#include <unistd.h>

namespace zel::test {
namespace {

using namespace core::crypto;
using infrastructure::Password;

// Unlocking with this option drops the protection from the stored package. Without it the contents
// become readable, but the next save encrypts them again.
constexpr auto keRemove = IDesignSecurityService::eRemoveProtection;

/// Makes the usual providers, except that no digest of theirs can start, so that no part key can be derived.
class FailingDigests final : public IProvider::IFactory {
public:
    std::unique_ptr<IProvider> create() override { return std::make_unique<Provider>(); }

private:
    class Kernel final : public IKernel {
    public:
        // Derivation stops here, and the exception that the tests expect quotes this very call.
        // The other two steps fail as well, so a caller that went on would still get no digest.
        teStatus initialize(std::size_t, const IKey*, teDirection) override { return eFail; }
        teStatus update(core::io::IDataReader&, core::io::IDataWriter*) override { return eFail; }
        teStatus finalize(core::io::IDataWriter*) override { return eFail; }
    };

    class Provider final : public IProvider {
    public:
        // The kind of digest is ignored, so derivation fails whichever one is asked for. Ciphers,
        // keys, certificates and random bytes come from the usual provider, which leaves the
        // digest as the one cause of failure.
        std::unique_ptr<IKernel> createDigestKernel(teDigest) override { return std::make_unique<Kernel>(); }
        std::unique_ptr<IKernel> createCipherKernel(teCipher eCipher, teCipherMode eMode) override
        {
            return _pUsual->createCipherKernel(eCipher, eMode);
        }
        std::unique_ptr<ISigningKernel> createSigningKernel(teSignature eSignature, teDigest eDigest) override
        {
            return _pUsual->createSigningKernel(eSignature, eDigest);
        }
        SharedPtr<ICipherKey> createCipherKey(teCipher eCipher, teCipherMode eMode) override
        {
            return _pUsual->createCipherKey(eCipher, eMode);
        }
        SharedPtr<IPublicKey> createPublicKey(teSignature eKind) override { return _pUsual->createPublicKey(eKind); }
        SharedPtr<IPrivateKey> createPrivateKey(teSignature eKind) override { return _pUsual->createPrivateKey(eKind); }
        SharedPtr<IX509Certificate> createCertificate() override { return _pUsual->createCertificate(); }
        bool random(std::span<std::uint8_t> bytes) override { return _pUsual->random(bytes); }

    private:
        const std::unique_ptr<IProvider> _pUsual = DefaultProviderFactory().create();
    };
};

/// A descriptor that names AES-128 in ECB mode where it named AES-256 in CBC mode.
std::string otherCipher(std::string zDescriptor)
{
    // Both names have ten characters. The descriptor must contain the old one, or replace throws
    // std::out_of_range. The new pair is one that the library offers, so the descriptor still
    // reads well and merely disagrees with the ciphertext.
    return zDescriptor.replace(zDescriptor.find("aes256-cbc"), 10, "aes128-ecb");
}

class ComponentProtection : public SecurityFixture {
protected:
    // Needs a component that is unlocked or unprotected. The length must be that of the plain
    // text, 10 for "secret top", and not that of the deflated and encrypted bytes. The three
    // resources lie directly in the component, in a folder and in a segment within that folder.
    void expectReadable()
    {
        EXPECT_EQ(resource(kzTop)->length(), 10);
        EXPECT_EQ(readResource(*resource(kzTop)), "secret top");
        EXPECT_EQ(readResource(*resource(kzInFolder)), "secret nested");
        EXPECT_EQ(readResource(*resource(kzInSegment)), "secret deep");
    }
};

TEST(Password, KeyIsTheDigestOfKeyAndRepeatedSeedWhicheverProxyCarriesIt)
{
    const std::string zSeed = "8 bytes!";
    std::string zMixed = noise(32);
    // The 8 seed bytes go four times over the 32 key bytes, so byte 8 is mixed with seed byte 0
    // again.
    for (std::size_t n = 0; n < zMixed.size(); ++n)
        zMixed[n] ^= zSeed[n % 8];

    const auto pDigest = newProvider()->createDigestKernel(eSHA256);
    // The buffer is longer than a digest and filled with 0xEE, which shows how far key() writes.
    const auto derive = [&](ByteView key, ByteView seed, std::size_t nBytes) {
        Password password;
        Bytes derived(40, 0xEE);
        EXPECT_TRUE(password.initialize(client::makeKeyProxy(key.first<32>()).data(), eAES256, eCBC));
        EXPECT_TRUE(password.key(derived.data(), nBytes, seed.data(), seed.size(), *pDigest));
        return derived;
    };
    // A seed of one zero byte changes nothing under XOR, so deriving from the mixed bytes gives
    // the plain digest of them. Of the 40 bytes asked for, SHA-256 can fill 32, and byte 32 must
    // keep its 0xEE.
    Bytes expected = derive(asBytes(zMixed), Bytes(1, 0), 40);
    EXPECT_EQ(expected[32], 0xEE);
    // The calls below ask for 24 bytes, so from byte 24 on the filler must still be there.
    std::fill(expected.begin() + 24, expected.end(), 0xEE);
    // A new proxy is made in each round for the same key and seed, and the derived bytes must not
    // depend on it.
    for (int nProxy = 0; nProxy < 200; ++nProxy)
        ASSERT_EQ(derive(asBytes(noise(32)), asBytes(zSeed), 24), expected);
}

TEST(Password, ProxyDependsOnTheMaskingPad)
{
    const client::KeyProxy proxy = proxyOf(1);
    Password before, after, matching;
    before.initialize(proxy.data(), eAES256, eCBC);

    const Password::Pad usual = Password::MaskingPad();
    // The pad is shared by the whole process, so the usual one is kept above and put back before
    // the test ends; later tests read their proxies under it.
    Password::SetMaskingPad({});
    // The same proxy bytes are read under another pad and so stand for another key. The proxy made
    // anew on the next line fits the new pad and gives the first key again.
    after.initialize(proxy.data(), eAES256, eCBC);
    matching.initialize(proxyOf(1).data(), eAES256, eCBC);
    Password::SetMaskingPad(usual);

    EXPECT_FALSE(before.hasSameKey(after));
    EXPECT_TRUE(before.hasSameKey(matching));
}

TEST_F(ComponentProtection, SaveEncryptsEveryPartBelowAndItsMetadata)
{
    addProperty(*component());
    addProperty(*resource(kzInSegment));
    // A neighbour without protection: its parts must not appear among those that get a password
    // part.
    addResource(*addComponent(u"open"), u"r", "public");
    protect();
    // Until a save, the component's own password part is the sole one; those of its contents
    // appear with the save below.
    EXPECT_EQ(partsEndingIn(".pwd"), Names{"/K/c.pwd"});

    reload();
    EXPECT_EQ(
        partsEndingIn(".pwd"),
        (Names{"/K/c.assets/c.user.xml.pwd", "/K/c.assets/f/nested.pwd", "/K/c.assets/f/s.assets/deep.pwd",
               "/K/c.assets/f/s.assets/deep.user.xml.pwd", "/K/c.assets/f/s.pwd", "/K/c.assets/top.pwd", "/K/c.pwd"}));
    EXPECT_EQ(leaks(), Names{});
    EXPECT_TRUE(security().isProtectedAsset(component().get()));
    // After the load the component is locked, so neither contents nor metadata can be read without
    // the key.
    EXPECT_THROW(readResource(*resource(kzTop)), Exception);
    EXPECT_THROW(own(component()->findProperty(u"secret")).reset(), Exception);

    // This saves the package while the component is locked. Its stored parts are kept without
    // decrypting them, which the report confirms.
    reload();
    EXPECT_TRUE(reports.has(Reports::eInformation, "c was skipped since it is protected but unaltered"));
    unlock();
    expectReadable();
    EXPECT_TRUE(own(component()->findProperty(u"secret")));
}

TEST_F(ComponentProtection, ANameThatAPasswordPartNeedsIsRefusedBeforeAnythingChanges)
{
    // The password part of "top" would need exactly this name. The clash must show in protect()
    // itself, since a failure during a later save would come after the component had been marked
    // as protected.
    addResource(*component(), u"top.pwd", "taken");
    save();
    EXPECT_TRUE(throws<IllegalStateException>([&] { protect(); }, "/K/c.assets/top.pwd"));
    EXPECT_FALSE(component()->isProtected());

    reload();
    EXPECT_FALSE(component()->isProtected());
    // The one match is the user's own resource, which merely has a name that ends like a password
    // part.
    EXPECT_EQ(partsEndingIn(".pwd"), Names{"/K/c.assets/top.pwd"});
    expectReadable();
}

TEST_F(ComponentProtection, AnUnlockedComponentRefusesANameThatAPasswordPartNeeds)
{
    protect();
    reload();
    unlock();
    addResource(*component(), u"x", "x");
    addResource(*component(), u"y.pwd", "y");
    // The clash is tested from both sides: "x.pwd" is the name that the password part of "x"
    // needs, and a new "y" would need the name that the resource "y.pwd" already has.
    for (const char16_t* zName : {u"x.pwd", u"y"})
        EXPECT_TRUE(throws<IllegalStateException>([&] { addResource(*component(), zName); }, "already exists"));

    reload();
    unlock();
    EXPECT_EQ(readResource(*resource(u"/K/c.assets/x")), "x");
    EXPECT_EQ(readResource(*resource(u"/K/c.assets/y.pwd")), "y");
    expectReadable();
}

TEST_F(ComponentProtection, UnlockedComponentKeepsChangesEncryptedUntilProtectionIsRemoved)
{
    addResource(*component(), u"empty");
    protect();
    reload();
    unlock();
    // The resource was empty when it was protected, so its first content arrives while the
    // component is unlocked and must be encrypted by the save.
    writeResource(*resource(u"/K/c.assets/empty"), "secret late");
    addResource(*component(), u"new", "secret new");
    // A resource made again under the same name must be protected anew, although the password part
    // of its predecessor had that name too.
    component()->destroyResource(u"top");
    addResource(*component(), u"top", "secret top");
    reload();
    EXPECT_EQ(leaks(), Names{});

    unlock();
    // Removal must also work on a component that is already unlocked, as it is after the line
    // above.
    unlock(knRightKey, keRemove);
    reload();
    EXPECT_EQ(partsEndingIn(".pwd"), Names{});
    expectReadable();
    EXPECT_EQ(readResource(*resource(u"/K/c.assets/empty")), "secret late");
}

TEST_F(ComponentProtection, WrongKeyChangesNothingUnderAnyKindOfCipher)
{
    // With CBC and ECB a wrong key usually shows in the padding. OFB turns any ciphertext into
    // some bytes without an error, so there the wrong key must be noticed by other means.
    for (const auto& [eCipher, eMode] : {std::pair{eAES256, eCBC}, {eAES128, eECB}, {eRC4_40, eOFB}, {eRC2_40, eOFB}}) {
        protect(eCipher, eMode);
        reload();
        const Names before = partNames(*root());
        EXPECT_TRUE(throws<Exception>([&] { unlock(knWrongKey, keRemove); }, "The key is wrong"));
        EXPECT_TRUE(throws<Exception>([&] { unlock(knWrongKey); }, "The key is wrong"));
        // Neither attempt may have changed the set of parts, not even the one that asked for
        // removal.
        EXPECT_EQ(partNames(*root()), before);

        unlock();
        expectReadable();
        EXPECT_TRUE(throws<Exception>([&] { unlock(knWrongKey); }, "The key is wrong")) << "on parts that are plain";
        // New content makes the save encrypt this resource again; reading it after the removal
        // below shows that it went under the right key and not under the refused one.
        writeResource(*resource(kzTop), "secret top");
        reload();
        unlock(knRightKey, keRemove);
        expectReadable();
    }
}

TEST_F(ComponentProtection, KeyThatCannotBeDerivedChangesNothing)
{
    // Works on the same broker and package as the usual service, so a derivation fails just in the
    // calls made through this object.
    DesignSecurityService failing(pBroker.get(), new FailingDigests);
    const client::KeyProxy proxy = proxyOf(knRightKey);
    for (const auto& [eCipher, eMode] : {std::pair{eAES128, eECB}, {eRC4_128, eOFB}, {eAES256, eCBC}}) {
        const auto protectFailing = [&] { failing.protectAsset(component().get(), proxy.data(), eCipher, eMode); };
        EXPECT_TRUE(throws<SideEffectException>(protectFailing, "pKernel->initialize(32) == IKernel::eOK"));
        EXPECT_FALSE(component()->isProtected());
        // Saving and loading shows that the failed call left no password part behind, neither in
        // memory nor in the file.
        reload();
        EXPECT_EQ(partsEndingIn(".pwd"), Names{});

        protect(eCipher, eMode);
        reload();
        const Names before = partNames(*root());
        const auto unlockFailing = [&] { failing.unprotectAsset(component().get(), proxy.data(), keRemove); };
        EXPECT_TRUE(throws<SideEffectException>(unlockFailing, "pKernel->initialize(32) == IKernel::eOK"));
        EXPECT_EQ(partNames(*root()), before);
        // The usual service can still remove the protection, so the failed attempt has left the
        // descriptors and ciphertext usable. The reload below then starts the next round from an
        // unprotected package.
        unlock(knRightKey, keRemove);
        expectReadable();
        reload();
    }
}

TEST_F(ComponentProtection, BadArgumentsChangeNothing)
{
    const client::KeyProxy proxy = proxyOf(knRightKey);
    // A missing cipher is reported and the call returns, whereas the pairs below throw.
    protect(eNoCipher);
    EXPECT_TRUE(reports.has(Reports::eError, "ePasswordCipher != core::crypto::eNoCipher"));
    // The message names the refused pair. Values without a name are given by number, such as "mode
    // 0" and "cipher 3".
    const std::pair<std::pair<teCipher, teCipherMode>, const char*> refused[] = {
        {{eAES256, ePCBC}, "AES-256 in PCBC"},     {{eRC4_128, ePCBC}, "RC4-128 in PCBC"},
        {{eRC4_40, eECB}, "RC4-40 in ECB"},        {{eRC4_128, eCTR}, "RC4-128 in CTR"},
        {{eRC2_40, eCFB8}, "RC2-40 in CFB-8"},     {{eTripleDES, eCFB128}, "Triple DES in CFB-128"},
        {{eAES128, eNoMode}, "AES-128 in mode 0"}, {{teCipher(3), eCBC}, "cipher 3 in CBC"},
    };
    for (const auto& [pair, zNamed] : refused)
        EXPECT_TRUE(throws<SideEffectException>([&] { protect(pair.first, pair.second); },
                                                std::string("The cipher is not offered in that mode: ") + zNamed));
    EXPECT_TRUE(throws<InvalidParameterException>([&] { unlock(); }, "isProtected() == true"));
    // Protection is applied to a whole component; a single resource is not accepted as its
    // subject.
    EXPECT_THROW(security().protectAsset(resource(kzTop).get(), proxy.data(), eAES256, eCBC),
                 InvalidParameterException);
    reload();
    EXPECT_EQ(partsEndingIn(".pwd"), Names{});

    protect();
    EXPECT_TRUE(throws<InvalidParameterException>([&] { protect(); }, "isProtected() == false"));
}

TEST_F(ComponentProtection, ComponentWhosePasswordPartNameIsTakenIsNotProtected)
{
    // The clash lies in a folder, so the check must go through the whole tree and not just the
    // component's direct children.
    addResource(*own(component()->findFolder(u"f")), u"nested.pwd", "secret taken");
    EXPECT_TRUE(throws<IllegalStateException>([&] { protect(); }, "/K/c.assets/f/nested.pwd"));
    EXPECT_FALSE(component()->isProtected());
    reload();
    EXPECT_EQ(readResource(*resource(u"/K/c.assets/f/nested.pwd")), "secret taken");
}

TEST_F(ComponentProtection, LockedComponentIsSavedAfterReadsButNotWithNewContent)
{
    protect();
    reload();
    // These reads are allowed on a locked component and must not count as changes, or the first
    // save that follows the removal of the table would be refused.
    for (const WideString zURI : {u"/K/c", kzTop}) {
        const auto pAsset = assetAt<IDesignAsset>(*pPackage, zURI);
        pAsset->guid();
        own(pBroker->requestMetadataService()->standardMetadata(pAsset.get()))->Category();
        EXPECT_FALSE(own(pAsset->findProperty(u"absent")));
        own(pAsset->enumerateReferences()).reset();
    }
    const auto pBinary = own(data::IDataFrontEnd::toplevel(component().get(), data::IDataFrontEnd::eUserBinary));
    // A new table is content that could not be encrypted without the key, so the save fails; once
    // the table is taken out again the component can be saved as stored.
    own(pBinary->createTable(u"secret")).reset();
    EXPECT_THROW(save(), IllegalStateException);
    pBinary->remove(u"secret");
    save();
    EXPECT_EQ(leaks(), Names{});
    save();

    // Adding is accepted at first, and the refusal comes with the save. The last entry must stay
    // last, because the check at the end of the test looks for the metadata part that it creates.
    const std::function<void()> additions[] = {
        [&] { addResource(*assetAt<IDesignSegment>(*pPackage, u"/K/c.assets/f/s"), u"new", "secret"); },
        [&] { own(component()->createSegment(u"new")).reset(); },
        [&] { addProperty(*component()); },
        [&] { addProperty(*resource(kzTop)); },
        [&] { addProperty(*resource(kzInSegment)); },
    };
    for (const auto& add : additions) {
        // Loading drops the addition of the round before, so a refusal belongs to the current one.
        load();
        add();
        EXPECT_TRUE(throws<IllegalStateException>([&] { save(); }, "Content was added to a locked component"));
    }
    // The last addition is still pending after its refused save. Once the key is given, the same
    // content can be saved, and its metadata part must come out protected.
    unlock();
    reload();
    EXPECT_TRUE(resource(u"/K/c.assets/f/s.assets/deep.user.xml")->isProtected());
}

TEST_F(ComponentProtection, MovedComponentStaysProtectedAndALockedOneStaysPut)
{
    addProperty(*component());
    protect();
    reload();
    auto pOther = client::createDesign(*pBroker);
    const auto move = [&] { pBroker->requestComponentService()->moveComponent(pOther.get(), component().get()); };
    EXPECT_TRUE(throws<IllegalStateException>(move, "Cannot move a locked component"));
    // The refused move must not leave a partly moved component in the target.
    EXPECT_EQ(namesOf(pOther->enumerateComponents()), Names{});

    unlock();
    move();
    EXPECT_EQ(partsEndingIn(".pwd"), Names{});
    // From here on the fixture's helpers work on the target package, so the save and the leak
    // check below apply to the moved component.
    pPackage = std::move(pOther);
    reload();
    EXPECT_EQ(leaks(), Names{});
    unlock();
    expectReadable();
    EXPECT_TRUE(own(component()->findProperty(u"secret")));
}

TEST_F(ComponentProtection, ProtectedThumbnailIsLeftBehindByAMoveOrACopyToAnotherPackage)
{
    const auto pSegment = own(component()->createSegment(u"moving"));
    // The thumbnail is a resource of the component outside the segment. A move of the segment
    // would take its content into a package where the target component is not protected.
    pSegment->thumbnail(resource(kzTop).get());
    protect();
    const auto pOther = client::createDesign(*pBroker);
    const auto pTarget = own(pOther->createComponent(u"d", u"K"));
    const std::function<void()> departures[] = {
        [&] { pBroker->requestSegmentService()->moveSegment(pTarget.get(), pSegment.get()); },
        [&] { pBroker->requestAssetService()->copyThumbnail(pTarget.get(), resource(kzTop).get()); },
    };
    for (const auto& depart : departures) {
        reports.clear();
        depart();
        // Saves the other package over the fixture's file, which is the one that the leak check is
        // meant to see.
        client::saveDesign(*pOther, zPath);
        EXPECT_EQ(leaks(), Names{});
        EXPECT_TRUE(reports.has(Reports::eWarning, "The thumbnail [/K/c.assets/top] is protected and is left behind."));
    }
}

TEST_F(ComponentProtection, NewContentOfAProtectedComponentOutlivesNoKilledProcess)
{
    // The word at the front is what the search looks for. The content is 13 + 200000 bytes long
    // and mostly noise.
    const std::string zLarge = "secret large " + noise(200000);
    const std::function<void()> edits[] = {
        [&] { addResource(*component(), u"small", "secret small"); },
        [&] { addResource(*own(component()->createFolder(u"g")), u"large", zLarge); },
        [&] {
            // With an unknown size the content arrives without any length announced, unlike the
            // resources created above.
            const auto pResource =
                own(component()->createResource(u"unsized", u"text/plain", IDesignFolder::knUnknownSize));
            writeResource(*pResource, zLarge);
        },
        [&] { writeResource(*resource(kzTop), zLarge); },
        [&] { addProperty(*resource(kzInSegment)); },
    };
    const TemporaryDirectory temporary;
    const auto editAndDie = [&](const char* zWhen) {
        for (std::size_t nEdit = 0; nEdit < std::size(edits); ++nEdit) {
            // The child edits its own copy of the memory, so the parent's package stays as it was
            // and the next edit starts from the same state.
            const pid_t nChild = ::fork();
            if (nChild == 0) {
                try {
                    edits[nEdit]();
                } catch (...) {
                    // A failed edit ends the child with an exit code instead of a signal, so the
                    // parent can tell it from a child that was killed as planned. _Exit also keeps
                    // the child from running the exit handlers it shares with the test program.
                    std::_Exit(1);
                }
                ::kill(::getpid(), SIGKILL);
            }
            int nStatus = 0;
            ASSERT_EQ(::waitpid(nChild, &nStatus, 0), nChild);
            EXPECT_TRUE(WIFSIGNALED(nStatus));
            // SIGKILL cannot be caught, so no destructor had a chance to delete a file; any plain
            // content written there would still be found.
            EXPECT_FALSE(temporary.holds("secret")) << "edit " << nEdit << zWhen;
        }
    };
    protect();
    // The edits run in two states: right after protect(), when the contents have not yet been
    // saved encrypted, and below on a package that was loaded and unlocked.
    editAndDie(" at once");
    reload();
    unlock();
    editAndDie(" after a load");
}

TEST_F(ComponentProtection, PartThatNoRelationshipLeadsToIsProtectedAndReleasedWithTheRest)
{
    save();
    // The stray part lies under the component's path but no relationship leads to it, so a walk
    // along relationships alone would miss it and leave it in plain text.
    tamper([](Root& stored) { addPart(stored, u"/K/c.assets/f/stray", "secret stray"); });
    protect();
    reload();
    EXPECT_EQ(leaks(), Names{});

    unlock(knRightKey, keRemove);
    EXPECT_EQ(readPart(root()->part(u"/K/c.assets/f/stray")), "secret stray");
}

TEST_F(ComponentProtection, ForgedMetadataRelationshipsPutNothingElseUnderTheKey)
{
    addResource(*addComponent(u"open"), u"r", "public");
    protect();
    save();
    // The forged targets are a resource of another component, the password part of "top" and that
    // of the component itself. Taking them for metadata of "top" would encrypt a foreign resource
    // and the descriptors needed to unlock.
    tamper([](Root& stored) {
        for (const char16_t* zTarget : {u"/K/open.assets/r", u"/K/c.assets/top.pwd", u"/K/c.pwd"})
            stored.part(kzTop)->addRelationship(stored.part(zTarget), uri::kzMetadata);
    });
    unlock();
    reload();
    // The component is locked again after the reload, yet this resource must be readable, since it
    // never belonged under the key.
    EXPECT_EQ(readResource(*resource(u"/K/open.assets/r")), "public");
    unlock();
    expectReadable();
}

TEST_F(ComponentProtection, ForgedSecondPasswordRelationshipGoesWithTheProtection)
{
    protect();
    reload();
    // The relationship leads from the resource to itself. If it outlived the removal, the resource
    // would still look protected after the next load.
    tamper([](Root& stored) { stored.part(kzTop)->addRelationship(stored.part(kzTop), uri::kzPassword); });
    unlock(knRightKey, keRemove);
    EXPECT_TRUE(reports.has(Reports::eWarning, "/K/c.assets/top loses another password relationship, to "
                                               "/K/c.assets/top, with its protection"));
    reload();
    EXPECT_FALSE(resource(kzTop)->isProtected());
    expectReadable();
}

TEST_F(ComponentProtection, LockedComponentWhoseContentsCannotBeListedIsSavedAsStored)
{
    protect();
    reload();
    // Takes away the relationships to the component's resources and segments, while the parts
    // themselves stay in the package.
    tamper([](Root& stored) {
        const SharedPtr<Part> spComponent = stored.part(u"/K/c");
        for (const auto& spRelationship : spComponent->relationshipList()) {
            if (RelationshipType::isSystemType(spRelationship->type(), word::kzResource, word::kzDesign) ||
                RelationshipType::isSystemType(spRelationship->type(), word::kzSegment, word::kzDesign))
                spComponent->removeRelationship(spRelationship);
        }
    });
    // Maps part names to their raw stored bytes. The prefix covers the component, its contents and
    // their password parts alike.
    const auto storedBytes = [&] {
        std::map<std::string, std::string> bytes;
        const auto spStored = openRoot(zPath);
        for (const SharedPtr<Part>& spPart : spStored->partList(true)) {
            if (spPart->name().startsWith(u"/K/c"))
                bytes[spPart->name().utf8()] = core::io::readToEnd(*spPart->dataSourceForSave()->reader());
        }
        return bytes;
    };
    const auto before = storedBytes();
    save();
    EXPECT_TRUE(reports.has(Reports::eWarning, "/K/c is saved as stored, since its contents cannot be listed: "));
    // Without a list of contents the save must copy the bytes it found, ciphertext and descriptors
    // included.
    EXPECT_EQ(storedBytes(), before);
    EXPECT_EQ(leaks(), Names{});
}

TEST_F(ComponentProtection, ForgedChildRelationshipsToPasswordPartsListNothing)
{
    protect();
    reload();
    tamper([](Root& stored) {
        // The forged relationships have the types of a resource and a segment but lead to password
        // parts, which must not be listed as children.
        stored.part(u"/K/c")->addRelationship(stored.part(u"/K/c.assets/top.pwd"), uri::kzResource);
        stored.part(u"/K/c")->addRelationship(stored.part(u"/K/c.assets/f/s.pwd"), uri::kzSegment);
    });
    // The first round looks at the forged package as stored, the second at what a save made of it
    // after unlocking.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(namesOf(component()->enumerateResources()), Names{"top"});
        // The one segment lies in the folder, not directly in the component, so an empty list is
        // the right answer.
        EXPECT_EQ(namesOf(component()->enumerateSegments()), Names{});
        unlock();
        expectReadable();
        reload();
    }
}

TEST_F(ComponentProtection, ComponentThatLostItsPasswordPartTakesOnlyTheKeyOfItsContents)
{
    protect();
    save();
    // The contents keep their password parts. The component itself no longer counts as protected,
    // so it is protect() and not unlock() that must take the key here.
    tamper([](Root& stored) { stored.removePart(WideString(u"/K/c.pwd")); });
    EXPECT_TRUE(throws<Exception>(
        [&] { security().protectAsset(component().get(), proxyOf(knWrongKey).data(), eAES256, eCBC); },
        "The key is wrong"));
    // The key is right but the cipher is not the one the contents were encrypted with. The message
    // is the same as for a wrong key, and the warning checked below tells the difference.
    EXPECT_TRUE(throws<Exception>([&] { protect(eAES128, eECB); }, "The key is wrong"));
    EXPECT_TRUE(reports.has(Reports::eWarning, "/K/c.assets/top Password cipher and Password Part cipher failed"));
    EXPECT_FALSE(component()->isProtected());

    protect();
    expectReadable();
}

TEST_F(ComponentProtection, DamageToOneProtectedResourceLocksOnlyThatResource)
{
    const WideString zDescriptor = WideString(kzTop) + u".pwd";
    const auto storedBytes = [](const SharedPtr<Part>& spPart) {
        return core::io::readToEnd(*spPart->dataSourceForSave()->reader());
    };
    const auto storedParts = [&] {
        std::map<std::string, std::string> parts;
        const auto spStored = openRoot(zPath);
        for (const SharedPtr<Part>& spPart : spStored->partList(true))
            parts[spPart->name().utf8()] = storedBytes(spPart);
        return parts;
    };
    // Pairs a way to damage "top" or its descriptor with the message that reading it must give
    // afterwards, so that the cause stays recognizable.
    const struct {
        const char* zDamage;
        std::function<void(Root&)> damage;
        const char* zFailure;
    } cases[] = {
        {"password relationship removed",
         [](Root& stored) {
             const SharedPtr<Part> spTop = stored.part(kzTop);
             spTop->removeRelationship(spTop->firstRelationship(uri::kzPassword));
         },
         "has lost its relationship to it and cannot be read: /K/c.assets/top"},
        {"descriptor truncated", [&](Root& stored) { writePart(stored.part(zDescriptor), "<EncryptedData"); },
         "could not be loaded -- cannot continue processing this password binding (/K/c.assets/top.pwd)"},
        {"descriptor gives a short vector",
         [&](Root& stored) {
             std::string zBytes = readPart(stored.part(zDescriptor));
             // 13 is the length of "<CipherValue>", so the position is that of the first base64
             // character. The replacement has twelve characters with one of padding, which makes 8
             // bytes, while AES needs a vector of 16.
             const std::size_t nAt = zBytes.find("<CipherValue>") + 13;
             zBytes.replace(nAt, zBytes.find('<', nAt) - nAt, "AAAAAAAAAAA=");
             writePart(stored.part(zDescriptor), zBytes);
         },
         "Crypto Key is not set. Please use Part::setKey to set crypto key. (/K/c.assets/top)"},
        {"descriptor names a mode that is not offered",
         [&](Root& stored) {
             std::string zBytes = readPart(stored.part(zDescriptor));
             zBytes.replace(zBytes.find("-cbc\""), 4, "-pcbc");
             writePart(stored.part(zDescriptor), zBytes);
         },
         "Crypto Key is not set. Please use Part::setKey to set crypto key. (/K/c.assets/top)"},
        {"descriptor names another cipher and another mode",
         [&](Root& stored) { writePart(stored.part(zDescriptor), otherCipher(readPart(stored.part(zDescriptor)))); },
         "Crypto Key is not set. Please use Part::setKey to set crypto key. (/K/c.assets/top)"},
        {"ciphertext flipped at its end",
         [&](Root& stored) {
             std::string zBytes = storedBytes(stored.part(kzTop));
             // Flips one bit of the last byte, so the length stays as it was. In CBC mode this
             // garbles the whole last block.
             zBytes.back() ^= 1;
             // The bytes are ciphertext already, so they are written through a data source of the
             // package and not as content of the part.
             const auto spSource = stored.dataSourceSet()->createDataSource(stored.part(kzTop), true);
             const auto spWriter = spSource->writer();
             ASSERT_TRUE(spWriter->writeAll(zBytes.data(), zBytes.size()) && spWriter->close());
         },
         "The key is wrong or the data is damaged: /K/c.assets/top"},
    };

    protect();
    reload();
    const std::string zSound = readFile(zPath);
    for (const auto& [zDamage, damage, zFailure] : cases) {
        SCOPED_TRACE(zDamage);
        // Starts from the sound file again, so that the damage of one case does not carry over to
        // the next.
        writeFile(zPath, zSound);
        tamper(damage);
        const auto stored = storedParts();
        save();
        // The component is still locked, so the save has no key and must not try to mend or drop
        // anything.
        EXPECT_EQ(storedParts(), stored) << "a plain load and save keeps every part as it was";

        load();
        reports.clear();
        unlock();
        EXPECT_TRUE(reports.has(Reports::eWarning, "/K/c.assets/top stays locked and is saved as stored"));
        EXPECT_TRUE(throws<Exception>([&] { readResource(*resource(kzTop)); }, zFailure));
        EXPECT_EQ(readResource(*resource(kzInFolder)), "secret nested");
        // A change to a sound neighbour makes the save below write new ciphertext next to the
        // resource that stays locked.
        writeResource(*resource(kzInSegment), "secret changed");
        // Removal is refused as a whole while one resource cannot be decrypted, since its content
        // would otherwise be left without a way to read it.
        EXPECT_TRUE(throws<Exception>([&] { unlock(knRightKey, keRemove); }, "/K/c.assets/top"));

        save();
        const auto saved = storedParts();
        // Both the resource and its password part must be kept byte for byte, so that a repaired
        // descriptor could still open it.
        for (const std::string zName : {"/K/c.assets/top", "/K/c.assets/top.pwd"})
            EXPECT_TRUE(saved.at(zName) == stored.at(zName)) << zName;
        EXPECT_EQ(leaks(), Names{});
        load();
        unlock();
        EXPECT_EQ(readResource(*resource(kzInSegment)), "secret changed");
    }
}

TEST_F(ComponentProtection, ComponentWithADamagedPasswordPartIsUnlockedByItsContents)
{
    protect();
    reload();
    const std::string zSound = readFile(zPath);
    // The first descriptor cannot be parsed. The second parses well but names another cipher and
    // mode than the contents use.
    for (const auto& damaged : {std::function<std::string(std::string)>([](std::string) { return "<EncryptedData"; }),
                                std::function<std::string(std::string)>(otherCipher)}) {
        writeFile(zPath, zSound);
        tamper([&](Root& stored) { writePart(stored.part(u"/K/c.pwd"), damaged(readPart(stored.part(u"/K/c.pwd")))); });
        save();
        load();
        reports.clear();
        unlock();
        EXPECT_TRUE(reports.has(Reports::eWarning, "/K/c stays locked and is saved as stored"));
        // The key could not be checked against the component's own password part, so the contents
        // must have confirmed it.
        expectReadable();
        EXPECT_TRUE(throws<Exception>([&] { unlock(knRightKey, keRemove); }, "(/K/c"));

        writeResource(*resource(kzTop), "secret top");
        reload();
        EXPECT_EQ(leaks(), Names{});
        // The wrong key must still be refused after a save, although the component's password part
        // cannot help to tell it from the right one.
        EXPECT_TRUE(throws<Exception>([&] { unlock(knWrongKey); }, "The key is wrong"));
        unlock();
        expectReadable();
    }
}

TEST_F(ComponentProtection, UnreadableEntryFailsTheUnlockWithItsName)
{
    protect();
    reload();
    const std::string zSound = readFile(zPath);
    for (const std::string zEntry : {"K/c.assets/top.pwd", "K/c.assets/top"}) {
        SCOPED_TRACE(zEntry);
        std::string zDamaged = zSound;
        // Flips one bit in the raw file, 12 bytes past the end of the entry's name. For the 14
        // characters of "K/c.assets/top" that is 26 bytes from where the name starts. The file
        // keeps its size.
        zDamaged[zDamaged.find(zEntry) + zEntry.size() + 12] ^= 0x10;
        writeFile(zPath, zDamaged);
        load();
        // An entry that cannot be read is an input error, not a locked resource: the unlock fails
        // as a whole and names the entry instead of blaming the key.
        EXPECT_TRUE(throws<IOException>([&] { unlock(); }, "entry " + zEntry + ":"));
        // After the failed unlock the sound resource must stay locked too.
        EXPECT_THROW(readResource(*resource(kzInFolder)), Exception);
    }
}

TEST_F(ComponentProtection, BinaryMetadataIsEncryptedLikeAnyOther)
{
    // Fetches the front end anew at each call, because a reload replaces the package and component
    // that an earlier one belonged to.
    const auto table = [&] {
        return own(data::IDataFrontEnd::toplevel(component().get(), data::IDataFrontEnd::eUserBinary));
    };
    protect();
    // The first round creates the binary metadata in a component that is already protected. The
    // second adds to metadata that was read back from ciphertext, and the first table must survive
    // that.
    for (const char16_t* zName : {u"first", u"second"}) {
        own(table()->createTable(zName)).reset();
        reload();
        unlock();
    }
    EXPECT_TRUE(own(table()->table(u"first")) && own(table()->table(u"second")));
    EXPECT_TRUE(resource(u"/K/c.assets/c.user.bin")->isProtected());
}

TEST_F(ComponentProtection, UnlockingDoesNotLoadReferencesAgain)
{
    own(component()->createReference(u"other")).reset();
    protect();
    reload();
    // The second round unlocks a component that is already unlocked. Loading the references again
    // would raise the count from 1 to 2.
    for (int nRound = 0; nRound < 2; ++nRound) {
        unlock();
        int nReferences = 0;
        for ([[maybe_unused]] const auto& pReference : eachOwned(component()->enumerateReferences()))
            ++nReferences;
        EXPECT_EQ(nReferences, 1);
    }
}

} // namespace
} // namespace zel::test
