/*
 * Runs four threads against one broker and checks that reads, edits, protection changes and
 * signing don't disturb each other. The fixture builds a sample and keeps its description as text,
 * which the threads compare with what they read. The threads share one loaded package in the first
 * two tests, while in the third each thread loads, signs and saves its own. Results are checked
 * again after saving and loading, so damage that shows only in the stored file is found too.
 */
#include "support/Threads.h"

#include "system/SampleDesign.h"

#include <zel/design/services/IDesignResourceService.h>

namespace zel::test {
namespace {

constexpr int knThreads = 4;

/// Starts the calls together, each with the name of its thread.
void onNamedThreads(const std::function<void(const WideString& zThread)>& work)
{
    // Numbers run from 0, so the names are "thread0" to "thread3". An exception from the work is
    // recorded as a test failure here and doesn't leave the thread's call.
    onThreads(knThreads, [&](int nThread) { EXPECT_NO_THROW(work("thread" + std::to_string(nThread))); });
}

/// Edits under names of its own in a folder that others edit too, and leaves one resource with a link and a property.
void editBesideOthers(DesignPackageServiceBroker& broker, IDesignPackage& package, const WideString& zThread)
{
    const auto pShared = assetAt<IDesignComponent>(package, u"/Work/shared");
    const auto pLarge = assetAt(package, u"/K/open.assets/folder/large");
    // The scratch segment carries the thread's name, as do the resource, property and reference
    // below, so threads working in the same component don't collide.
    const auto pSegment = own(pShared->createSegment(zThread + u"-scratch"));
    const auto pResource = addResource(*own(pSegment->createFolder(u"inner")), zThread, zThread.utf8());
    EXPECT_TRUE(pResource->addRelationship(pLarge.get(), kzUses));
    set(*own(pResource->createPrimitive(u"mass", IDesignProperty::eDouble)), 2.0);
    set(*own(pShared->createPrimitive(zThread, IDesignProperty::eDouble)), 3.0);
    own(pShared->createReference(zThread))->dependency(true);
    EXPECT_TRUE(own(package.findResourceByGUID(pResource->guid())));

    // The move must come before the destroy: the resource was created inside the scratch segment
    // and has to be out of it when that goes.
    broker.requestResourceService()->moveResource(pShared.get(), pResource.get());
    broker.requestResourceService()->destroyFolder(pSegment.get());
}

class Threads : public DesignFixture {
protected:
    Threads()
    {
        buildSample(*pBroker, *pPackage);
        // The type text/csv keeps this resource out of the text/plain lists that the first test
        // compares with the thread names.
        addResource(*addComponent(u"shared", u"Work"), u"stored", "stored", u"text/csv");
        save();
        zSample = describe(*pPackage);
    }

    // Taken once, before a test starts its threads, and only read afterwards, so threads can
    // compare with it without a lock.
    std::string zSample;
};

} // namespace

TEST_F(Threads, LoadReadAndEditOnePackage)
{
    // Repeats to give different interleavings a chance, and stops after the first round that
    // fails.
    for (int nRound = 0; nRound < 10 && !HasFailure(); ++nRound) {
        const auto pShared = client::loadDesign(*pBroker, zPath);
        unlockSample(*pBroker, *pShared);
        const Reports reports;
        onNamedThreads([&](const WideString& zThread) {
            // By string order "thread0" and "thread1" edit before they describe, "thread2" and
            // "thread3" after. Both orders expect the same text, so edits in /Work/shared must not
            // show in the description of the package.
            const bool bEditsFirst = zThread < u"thread2";
            if (bEditsFirst)
                editBesideOthers(*pBroker, *pShared, zThread);
            EXPECT_EQ(describe(*pShared), zSample);
            if (!bEditsFirst)
                editBesideOthers(*pBroker, *pShared, zThread);
        });
        EXPECT_TRUE(reports.isEmpty());

        client::saveDesign(*pShared, directory / "edited.zel");
        const auto pEdited = client::loadDesign(*pBroker, directory / "edited.zel");
        const auto pComponent = assetAt<IDesignComponent>(*pEdited, u"/Work/shared");
        // No segment may be left: each thread destroyed its own "-scratch" segment after moving
        // its resource out.
        EXPECT_EQ(namesOf(pComponent->enumerateSegments()), Names());
        EXPECT_EQ(namesOf(pComponent->enumerateResourcesByType(u"text/plain")),
                  (Names{"thread0", "thread1", "thread2", "thread3"}));
        for (const auto& pResource : eachOwned(pComponent->enumerateResourcesByType(u"text/plain"))) {
            EXPECT_EQ(readResource(*pResource), pResource->name().utf8());
            // The link and the property were set before the move, so this also shows that they
            // went along with it and survived the save.
            EXPECT_EQ(describe(*pResource),
                      pResource->URI().utf8() + "\n  uses /K/open.assets/folder/large\n  mass = 2.000000\n");
            EXPECT_TRUE(own(pComponent->findProperty(pResource->name())));
            EXPECT_NE(describe(*pComponent).find("refers to " + pResource->name().utf8()), std::string::npos);
        }
    }
}

TEST_F(Threads, ProtectionComesAndGoesBesideReads)
{
    const auto pShared = client::loadDesign(*pBroker, zPath);
    const auto pSecret = assetAt<IDesignComponent>(*pShared, u"/K/secret");
    IDesignSecurityService& security = *pBroker->requestSecurityService();
    unlockSample(*pBroker, *pShared);
    // Read after unlocking and before the threads start, as the reference for the reads beside the
    // protection changes.
    const std::string zLarge = readResource(*assetAt(*pShared, u"/K/secret.assets/folder/large"));
    onThreads(knThreads, [&](int nThread) {
        for (int nRound = 0; nRound < 5; ++nRound) {
            // Thread 0 alone changes the protection, while the other three read. Each round ends
            // with protecting again, so the asset is protected when the package is saved below.
            if (nThread == 0) {
                security.unprotectAsset(pSecret.get(), sampleKey().data(), IDesignSecurityService::eRemoveProtection);
                security.protectAsset(pSecret.get(), sampleKey().data(), core::crypto::eAES256, core::crypto::eCBC);
            } else {
                EXPECT_EQ(readResource(*assetAt(*pShared, u"/K/secret.assets/folder/large")), zLarge);
                EXPECT_EQ(describe(*pShared), zSample);
            }
        }
    });
    client::saveDesign(*pShared, zPath);
    pShared->unload();
    const auto pSaved = client::loadDesign(*pBroker, zPath);
    unlockSample(*pBroker, *pSaved);
    EXPECT_EQ(describe(*pSaved), zSample);
}

TEST_F(Threads, WorkOnSeveralPackagesOfOneBroker)
{
    const Signer signer;
    onNamedThreads([&](const WideString& zThread) {
        // Each thread writes a file of its own, while the source at zPath is only read.
        const std::string zCopy = directory / zThread.utf8();
        for (int nRound = 0; nRound < 3; ++nRound) {
            const auto pOwn = client::loadDesign(*pBroker, zPath);
            editBesideOthers(*pBroker, *pOwn, zThread);
            unlockSample(*pBroker, *pOwn);
            IDesignSecurityService& security = *pBroker->requestSecurityService();
            // Signing follows the edits and comes right before the save, so the signature is made
            // over the edited content.
            security.sign(security.createPackagePolicy(pOwn.get()), signer.spKey, signer.spCertificate, {});
            client::saveDesign(*pOwn, zCopy);
            pOwn->unload();

            const auto pCopy = client::loadDesign(*pBroker, zCopy);
            // Validated on the freshly loaded copy, before it is unlocked.
            EXPECT_EQ(own(own(pCopy->enumerateSignatures())->first())->validate().eSignature,
                      SignatureValidation::eValid);
            unlockSample(*pBroker, *pCopy);
            EXPECT_EQ(describe(*pCopy), zSample);
        }
    });
}

} // namespace zel::test
