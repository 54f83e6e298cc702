/*
 * Signs a package or a single component, then changes the live design or the stored file and
 * compares what validate() answers with one of four expected verdicts. Signing only places a
 * request, and the signature is made at a save, so the tests go through save() or reload() before
 * they expect a good verdict. load() goes back to the file and drops unsaved changes, which gives
 * several tests a fresh start for the next case. Signatures are usually enumerated anew for a
 * check, and three tests do so from several threads at once.
 */
#include "SecurityFixture.h"
#include "design/package/infrastructure/AbstractBoundary.h"

#include <zel/design/RelationshipType.h>
#include <zel/design/metadata/IDataFrontEnd.h>
#include <zel/design/metadata/IDesignPropertyTable.h>
#include <zel/design/services/IDesignComponentService.h>
#include <zel/logical/RelationshipTypes.h>

#include <cstring>
#include <set>
#include <thread>

namespace zel::test {
namespace {

using namespace core::crypto;
using Verdict = SignatureValidation;

// The first half tells whether the signed content still checks out, the second whether all that is
// there now is covered. A resource added after signing therefore gives eValid with eNotCovered,
// while a swapped part gives eInvalid with eCovered.
constexpr Verdict kGood{Verdict::eValid, Verdict::eCovered};
constexpr Verdict kAltered{Verdict::eInvalid, Verdict::eCovered};
constexpr Verdict kUncovered{Verdict::eValid, Verdict::eNotCovered};
// Expected where nothing can be checked: a request that no save has signed yet, a removed
// signature, a component that was destroyed or a policy that does not fit.
constexpr Verdict kUnchecked{Verdict::eInvalid, Verdict::eNotCovered};

class Signing : public SecurityFixture {
protected:
    // Asks the service again at each call, so the result shows what was removed through other
    // handles. The caller owns the handles, and the list is a snapshot that stays intact when one
    // of its signatures is removed.
    std::vector<std::unique_ptr<IDesignSignature>> signatures()
    {
        std::vector<std::unique_ptr<IDesignSignature>> all;
        for (auto pSignature : eachOwned(security().enumerateSignatures(pPackage.get())))
            all.push_back(std::move(pSignature));
        return all;
    }

    /// On the only signature.
    Verdict verdict()
    {
        const auto all = signatures();
        EXPECT_EQ(all.size(), 1u);
        return all.at(0)->validate();
    }

    // Uses a DSA key unless told otherwise. Key and certificate come from the same signer, since a
    // pair that does not match is accepted here and fails only at the save.
    void signComponent(const Signer& signer = Signer(eDSA))
    {
        security().sign(security().createComponentPolicy(component().get()), signer.spKey, signer.spCertificate, {});
    }

    /// Four threads go over the signatures again and again: the first ones remove each, the others validate it.
    void removeWhileOthersValidate(int nRemovers)
    {
        // A jthread joins when it is destroyed, so the method returns only after the four threads
        // are done and the callers can count at once what is left.
        std::vector<std::jthread> threads;
        for (int nThread = 0; nThread < 4; ++nThread) {
            threads.emplace_back([&, nThread] {
                for (int nRound = 0; nRound < 20; ++nRound) {
                    // Each thread walks its own snapshot, so a handle may name a signature that
                    // another thread has already removed; both calls must bear that. With
                    // nRemovers at 2, threads 0 and 1 remove while 2 and 3 validate. Their verdict
                    // depends on timing and is not looked at.
                    for (const auto& pSignature : signatures()) {
                        if (nThread < nRemovers)
                            pSignature->remove();
                        else
                            pSignature->validate();
                    }
                }
            });
        }
    }
};

TEST_F(Signing, ASaveOrUpdateNoticeHasTheStoredSignaturesReadAgain)
{
    using infrastructure::PackageDriver;
    signPackage();
    reload();

    for (const auto eEvent : {PackageDriver::eLoaded, PackageDriver::eSaved, PackageDriver::eUpdated}) {
        SCOPED_TRACE(eEvent);
        // The this-> is needed, since the plain name would mean the variable being declared. The
        // handles are fetched before the notice so that their state after it can be seen.
        const auto signatures = this->signatures();
        reports.clear();
        driverOf(*pPackage).notify(eEvent);
        const auto all = reports.all();
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].zText, "Received service notification.");
        EXPECT_EQ(all[0].nCode, eEvent);

        const auto& held = dynamic_cast<const infrastructure::AbstractBoundary&>(*signatures.at(0));
        // Of the three events only eSaved and eUpdated cut off the handles given out before; after
        // either, the next enumeration must read the stored signature again and find it good.
        EXPECT_EQ(held.isAlive(), eEvent == PackageDriver::eLoaded);
        EXPECT_EQ(verdict(), kGood);
    }
}

TEST_F(Signing, PackageSignatureNoticesEveryChangeEvenToWhatWasNotLoaded)
{
    // Gives nested a part nested.user.xml of its own, which the loop below swaps. The two
    // thumbnails add further parts that a package signature has to cover.
    addProperty(*resource(kzInFolder));
    const auto pThumbnail = own(pPackage->createThumbnail(u"image/png"));
    pPackage->packageThumbnail(pThumbnail.get());
    const WideString zThumbnail = pThumbnail->URI();
    const auto pPicture = own(pPackage->createThumbnail(u"image/png"));
    component()->thumbnail(pPicture.get());
    const WideString zPicture = pPicture->URI();
    reload();
    signPackage();
    reload();
    EXPECT_EQ(verdict(), kGood);
    EXPECT_EQ(verdict(), kGood) << "a second enumeration";

    for (const WideString& zName : std::initializer_list<WideString>{
             kzTop, kzInFolder, kzInSegment, u"/K/c", u"/K/c.assets/f/nested.user.xml", zThumbnail, zPicture}) {
        // Drops the swap of the round before, so exactly one part differs from what was signed.
        load();
        writePart(root()->part(zName), "swapped");
        EXPECT_EQ(verdict(), kAltered) << zName;
    }

    load();
    root()->properties(true)->set(u"title", u"another");
    EXPECT_EQ(verdict(), kAltered);

    load();
    addResource(*assetAt<IDesignSegment>(*pPackage, u"/K/c.assets/f/s"), u"smuggled");
    reload();
    EXPECT_EQ(verdict(), kUncovered);
}

TEST_F(Signing, NothingThatCanBeReachedIsSmuggledInUnderFullCoverage)
{
    // Asking for the GUID creates top.guid, which has to be in the file before signing for the
    // harmless case further down.
    resource(kzTop)->guid();
    signPackage();
    save();
    const std::string zSigned = readFile(zPath);

    // The new part itself names the component as its parent, so it claims a place in the design
    // while the part of the component stays as signed.
    const auto adoptingItself = [](Root& stored, const WideString& zName) {
        const WideString zType =
            RelationshipType::make(word::kzAssociation, word::kzVersion, word::kzParent, u"design-resource-1.0");
        addPart(stored, zName)->addRelationship(stored.part(u"/K/c"), zType);
    };
    // Each adds a part that the signature does not list. The last one also links it from the
    // signed part top, and even then the signature is to stay valid but no longer cover
    // everything.
    const std::function<void(Root&)> forgeries[] = {
        [](Root& stored) { addPart(stored, u"/K/c.assets/top.user.xml"); },
        [&](Root& stored) { adoptingItself(stored, u"/K/c.assets/f/new"); },
        [&](Root& stored) { adoptingItself(stored, u"/K/c.assets/new.guid"); },
        [](Root& stored) { addPart(stored, u"/thumbnails/new"); },
        [](Root& stored) { stored.part(kzTop)->addRelationship(addPart(stored, u"/new"), uri::kzThumbnail); },
    };
    for (const auto& forge : forgeries) {
        writeFile(zPath, zSigned);
        tamper(forge);
        EXPECT_EQ(verdict(), kUncovered) << "forgery " << &forge - forgeries;
    }

    // A GUID part is never content, so a relationship that would make one a resource smuggles nothing in.
    writeFile(zPath, zSigned);
    tamper([](Root& stored) {
        stored.part(u"/K/c")->addRelationship(stored.part(u"/K/c.assets/top.guid"), uri::kzResource);
    });
    EXPECT_EQ(verdict(), kGood);

    writeFile(zPath, zSigned);
    tamper([&](Root& stored) { adoptingItself(stored, u"/K/c.beside/new"); });
    // The new part lies in c.beside and not in c.assets, so asking for the resource must fail
    // instead of handing it out uncovered.
    EXPECT_THROW(resource(u"/K/c.beside/new"), SideEffectException);
}

TEST_F(Signing, ComponentSignatureMindsOnlyItsComponent)
{
    const Signer signer(eDSA);
    signComponent(signer);
    reload();
    addResource(*addComponent(u"other"), u"r");
    EXPECT_EQ(verdict(), kGood);

    const auto pSignature = std::move(signatures().at(0));
    const auto& policy = dynamic_cast<IDesignComponentSigningPolicy&>(*pSignature->policy());
    EXPECT_TRUE(policy.year() == 2008 && policy.version() == u"1.0" && policy.type() == u"Veltrix Design Component");
    EXPECT_EQ(own(policy.component())->URI(), u"/K/c");
    EXPECT_EQ(pSignature->signatureMethod(), eDSA);
    EXPECT_EQ(pSignature->certificate()->encoded(), signer.spCertificate->encoded());

    addResource(*component(), u"new");
    EXPECT_EQ(verdict(), kUncovered);
    pBroker->requestComponentService()->destroyComponent(component().get());
    EXPECT_EQ(verdict(), kUnchecked);
}

TEST_F(Signing, SignatureOfAProtectedComponentHoldsLockedAndUnlocked)
{
    // Fetched anew at each use because a reload replaces the component.
    const auto binaryTable = [&] {
        return own(data::IDataFrontEnd::toplevel(component().get(), data::IDataFrontEnd::eUserBinary));
    };
    own(binaryTable()->createTable(u"table")).reset();
    addProperty(*component());
    protect();
    signPackage();
    reload();
    EXPECT_EQ(verdict(), kGood);

    unlock();
    // Reading the resource, the property and the table makes the protected content load, which
    // must not disturb the verdict.
    readResource(*resource(kzTop));
    EXPECT_TRUE(own(component()->findProperty(u"secret")) && own(binaryTable()->table(u"table")));
    EXPECT_EQ(verdict(), kGood);
    reload();
    EXPECT_EQ(verdict(), kGood);
}

TEST_F(Signing, ProtectionChangedBetweenSigningAndValidatingIsSeen)
{
    const struct {
        const char* zChange;
        bool bProtectedFirst;
        std::function<void()> change;
    } cases[] = {
        {"protected after signing", false, [this] { protect(); }},
        {"unprotected after signing", true, [this] { unlock(knRightKey, IDesignSecurityService::eRemoveProtection); }},
        {"protected again under another cipher", true,
         [this] {
             unlock(knRightKey, IDesignSecurityService::eRemoveProtection);
             // The key stays the same; only cipher and mode differ from the AES256 and CBC that
             // protect() takes by default.
             protect(eAES128, eCTR);
         }},
    };
    for (const auto& [zChange, bProtectedFirst, change] : cases) {
        SCOPED_TRACE(zChange);
        if (bProtectedFirst)
            protect();
        signPackage();
        reload();
        EXPECT_EQ(verdict(), kGood);
        // Parts take on their protection at the save.
        change();
        reload();
        EXPECT_EQ(verdict(), kAltered) << "the parts are stored otherwise";
        // Takes signature and protection away for the next case. The first case has just added the
        // protection, the second has already removed it, and the third is the last.
        for (const auto& pSignature : signatures())
            pSignature->remove();
        if (!bProtectedFirst)
            unlock(knRightKey, IDesignSecurityService::eRemoveProtection);
        reload();
    }
}

TEST_F(Signing, EverySaveSignsAfreshIntoTheSamePart)
{
    signPackage();
    EXPECT_EQ(verdict(), kUnchecked);
    save();
    EXPECT_EQ(verdict(), kGood);

    addResource(*component(), u"later", "text");
    reload();
    // The request is still held after the first save, so this one signs again and covers the new
    // resource too.
    EXPECT_EQ(verdict(), kGood);
    ASSERT_EQ(partsEndingIn(".psdsxs").size(), 1u);

    // Each save fills the request anew, so the document lists every entity once.
    const std::string zDocument = readPart(root()->part(partsEndingIn(".psdsxs").at(0)));
    std::set<std::string> listed;
    std::size_t nReferences = 0;
    // The search text is 16 characters long, so nAt + 16 is where the URI starts and the search
    // for its closing quote begins. A URI listed twice would raise nReferences but not the size of
    // the set.
    for (std::size_t nAt = zDocument.find("<Manifest>");
         (nAt = zDocument.find("<Reference URI=\"", nAt)) != std::string::npos; ++nAt, ++nReferences)
        listed.insert(zDocument.substr(nAt, zDocument.find('"', nAt + 16) - nAt));
    EXPECT_EQ(nReferences, listed.size());
    EXPECT_TRUE(listed.contains("<Reference URI=\"/K/c.assets/later?ContentType=text/plain"));
}

TEST_F(Signing, RemovedSignatureIsNotWrittenAtWhicheverStageItGoes)
{
    const std::function<void()> stages[] = {
        [] {},
        [&] { driverOf(*pPackage).prepare(); },
        [&] { save(); },
        [&] { reload(); },
    };
    for (const auto& advance : stages) {
        signPackage();
        advance();
        const auto pSignature = std::move(signatures().at(0));
        pSignature->remove();
        // A second removal must do no harm.
        pSignature->remove();
        EXPECT_EQ(pSignature->validate(), kUnchecked);
        EXPECT_TRUE(signatures().empty());
        reload();
        EXPECT_EQ(partsEndingIn(".psdsxs"), Names{});
    }
}

TEST_F(Signing, SignatureHeldAcrossASaveStillWorks)
{
    signPackage();
    save();
    const auto pHeld = std::move(signatures().at(0));
    save();
    EXPECT_EQ(pHeld->validate(), kGood);
    pHeld->remove();
    reload();
    EXPECT_TRUE(signatures().empty());
    EXPECT_EQ(pHeld->validate(), kUnchecked) << "its package is gone";
}

TEST_F(Signing, SignatureWhosePolicyDoesNotFitCoversNothing)
{
    signPackage();
    signComponent();
    reload();
    const struct {
        const char *zOld, *zNew, *zReport;
    } cases[] = {
        {"Design Package", "Other", "Unexpected policy detail - expecting package policy."},
        {"Design Component", "Other", "Unexpected policy detail - expecting component policy."},
        {"<Target>/K/c", "<Target>/K/c.assets/top", "Inconsistent policy detail - root element is not a component!"},
    };
    for (const auto& [zOld, zNew, zReport] : cases) {
        load();
        for (const std::string& zName : partsEndingIn(".psdsxs")) {
            if (std::string zText = readPart(root()->part(zName)); zText.find(zOld) != std::string::npos)
                writePart(root()->part(zName), zText.replace(zText.find(zOld), std::strlen(zOld), zNew));
        }
        // policy() is null for the signature whose text was changed; the other must not suffer
        // from it.
        for (const auto& pSignature : signatures())
            EXPECT_EQ(pSignature->validate(), pSignature->policy() ? kGood : kUnchecked);
        EXPECT_TRUE(reports.has(Reports::eError, zReport));
    }
}

TEST_F(Signing, SignaturePartUnderAPasswordIsSkippedAndTheOthersStay)
{
    protect();
    signPackage();
    save();
    const WideString zGenuine(partsEndingIn(".psdsxs").at(0));
    const std::function<void(Root&)> damages[] = {
        [&](Root& stored) {
            const auto spCopy =
                addPart(stored, u"/copy.psdsxs", readPart(stored.part(zGenuine)), Root::kzSignatureType);
            spCopy->addRelationship(addPart(stored, u"/copy.psdsxs.pwd", readPart(stored.part(u"/K/c.pwd"))),
                                    uri::kzPassword);
            stored.findDSOriginPart(false)->addRelationship(spCopy, uri::kzSignature);
        },
        [](Root& stored) { stored.findDSOriginPart(false)->addRelationship(stored.part(kzTop), uri::kzSignature); },
        [](Root& stored) { stored.findDSOriginPart(false)->addRelationship(stored.part(u"/K/c"), uri::kzSignature); },
    };
    const std::string zSigned = readFile(zPath);
    for (const auto& damage : damages) {
        writeFile(zPath, zSigned);
        tamper(damage);
        // Signatures are read when first asked for and not by the load, so the reports expected
        // below come after this.
        reports.clear();
        EXPECT_EQ(verdict(), kGood) << "damage " << &damage - damages;
        EXPECT_TRUE(reports.has(Reports::eError, "Failure detected while initializing signature from XML document"));
        // True for the first damage only, the one that adds the copy.
        EXPECT_EQ(reports.has(Reports::eError, "The signature part /copy.psdsxs lies under a password"),
                  &damage == damages);
        // verdict() also expects a single signature, so even with the key given the damaged one
        // must not turn up.
        unlock();
        EXPECT_EQ(verdict(), kGood) << "unlocked, damage " << &damage - damages;
    }
}

TEST_F(Signing, SignatureOfAComponentThatLeftIsWithdrawnAtTheSave)
{
    using Departure = std::function<void(IDesignComponentService&, IDesignPackage&, IDesignComponent&)>;
    const Departure departures[] = {
        [](IDesignComponentService& components, IDesignPackage&, IDesignComponent& leaving) {
            components.destroyComponent(&leaving);
        },
        [](IDesignComponentService& components, IDesignPackage& other, IDesignComponent& leaving) {
            components.moveComponent(&other, &leaving);
        },
    };
    for (const auto& depart : departures) {
        for (const bool bSavedFirst : {false, true}) {
            // Has to outlive the save, as a moved component lives in it from then on.
            auto pOther = client::createDesign(*pBroker);
            const auto pComponent = addComponent(u"leaving");
            const Signer signer;
            security().sign(security().createComponentPolicy(pComponent.get()), signer.spKey, signer.spCertificate, {});
            if (bSavedFirst)
                save();
            depart(*pBroker->requestComponentService(), *pOther, *pComponent);
            reports.clear();
            EXPECT_NO_THROW(save());
            EXPECT_TRUE(reports.has(Reports::eWarning, "The signature of the component /K/leaving is withdrawn"));
            EXPECT_TRUE(signatures().empty());
            pOther.reset();
            reload();
            EXPECT_TRUE(signatures().empty());
            EXPECT_EQ(partsEndingIn(".psdsxs"), Names{});
        }
    }
}

TEST_F(Signing, ThreadsEnumerateAndValidateAtOnce)
{
    signPackage();
    signComponent();
    reload();
    std::vector<std::jthread> threads;
    for (int nThread = 0; nThread < 4; ++nThread) {
        threads.emplace_back([&] {
            // No enumeration comes before, so the first reading of the stored signatures is itself
            // raced.
            const auto all = signatures();
            EXPECT_TRUE(all.size() == 2 && all[0]->validate() == kGood && all[1]->validate() == kGood);
        });
    }
}

TEST_F(Signing, SignaturesRemovedWhileOthersEnumerateAndValidateLeaveNone)
{
    signPackage();
    signComponent();
    reload();
    removeWhileOthersValidate(1);
    EXPECT_TRUE(signatures().empty());
    reload();
    EXPECT_TRUE(signatures().empty());
    EXPECT_EQ(partsEndingIn(".psdsxs"), Names{});
}

TEST_F(Signing, RequestsRemovedFromTwoThreadsWhileOthersEnumerateAndValidateLeaveNone)
{
    // A request that a save prepared or wrote is withdrawn while other threads still look at its part.
    const std::function<void()> stages[] = {
        [&] { driverOf(*pPackage).prepare(); },
        [&] { save(); },
    };
    for (const auto& advance : stages) {
        signPackage();
        signComponent();
        advance();
        // Two removers can meet on the same request.
        removeWhileOthersValidate(2);
        EXPECT_TRUE(signatures().empty());
        reload();
        EXPECT_EQ(partsEndingIn(".psdsxs"), Names{});
    }
}

TEST_F(Signing, FailedSigningFailsTheSaveAndKeepsTheFile)
{
    save();
    const std::string zBefore = readFile(zPath);
    const auto pPolicy = own(security().createPackagePolicy(pPackage.get()));
    // A missing certificate is refused at once and leaves no request.
    security().sign(pPolicy.get(), Signer().spKey, nullptr, {});
    EXPECT_TRUE(reports.has(Reports::eError, "spX509Certificate != 0"));
    EXPECT_TRUE(signatures().empty());

    Signer mismatched;
    // This key does not fit the certificate, which shows only when the save computes the signature
    // value.
    mismatched.spKey = Signer(eDSA).spKey;
    signPackage(mismatched);
    EXPECT_TRUE(throws<Exception>([&] { save(); }, "Failed to generate signature value"));
    EXPECT_EQ(readFile(zPath), zBefore);

    // The failed request is still listed; once it is removed the save goes through.
    signatures().at(0)->remove();
    EXPECT_NO_THROW(save());
}

} // namespace
} // namespace zel::test
