/*
 * Repeats saves, loads, moves and destroys of a design, each time with a later file call made to
 * fail, and checks that failures are told and nothing is lost. forEveryCall() restores the file
 * and chooses the call; tellsOfFailure() arms it around the work under test and reports through
 * bFailed whether it was reached. The resulting file is then read with the fixture's other broker,
 * which has no failing service registered here.
 */
#include "support/FailingAccess.h"
#include "system/SampleDesign.h"

#include <zel/client/ZipDesignServices.h>
#include <zel/design/services/IDesignComponentService.h>

#include <filesystem>

namespace zel::test {
namespace {

class FailingPackageService final : public LogicalPackageService {
public:
    explicit FailingPackageService(SharedPtr<FailingAccess> spAccess) : _spAccess(std::move(spAccess)) {}

    // Each root gets the same access object that the fixture arms and inspects.
    SharedPtr<Root> createRoot() const override { return client::ZipRoot::create(_spAccess); }

private:
    SharedPtr<FailingAccess> _spAccess;
};

/// A saved sample, and a broker whose file calls can be made to fail.
class FailingFile : public DesignFixture {
protected:
    FailingFile()
    {
        buildSample(*pBroker, *pPackage);
        save();
        zSample = describe(*pPackage);
        zOldFile = readFile(zPath);
        pFailingBroker->registerLogicalPackageService(new FailingPackageService(spAccess), true);
    }

    /// Calls `attempt` to fail the first file call, then the second and so on, until it makes no more calls than that.
    void forEveryCall(const std::function<void()>& attempt)
    {
        // bFailed starts as true to enter the loop, and the attempt must call tellsOfFailure() to
        // clear it, or the loop would not end by itself.
        for (nCall = 0, bFailed = true; bFailed && !HasFailure(); ++nCall) {
            SCOPED_TRACE(testing::Message() << "failing call " << nCall);
            writeFile(zPath, zOldFile);
            attempt();
        }
        // With two file calls, passes 0 and 1 fail, pass 2 succeeds and nCall ends at 3, so the
        // work has to make at least two.
        EXPECT_GT(nCall, 2);
    }

    /// Runs the work with the chosen call failing, and answers whether the library told of a failure.
    bool tellsOfFailure(const std::function<void()>& work)
    {
        const Reports reports;
        bool bThrew = false;
        spAccess->nUntilFailure = nCall;
        try {
            work();
        } catch (const Exception&) {
            bThrew = true;
        }
        // A negative count means that the chosen call was reached. The exchange also disarms the
        // access, so the checks that follow run undisturbed.
        bFailed = spAccess->nUntilFailure.exchange(-1) < 0;
        bLastThrew = bThrew;
        // An error report counts as telling too; bLastThrew is for tests that ask for an
        // exception.
        return bThrew || reports.has(Reports::eError, "");
    }

    std::string describeFile()
    {
        load();
        unlockSample(*pBroker, *pPackage);
        return describe(*pPackage);
    }

    const SharedPtr<FailingAccess> spAccess = makeShared<FailingAccess>();
    const std::unique_ptr<DesignPackageServiceBroker> pFailingBroker = client::createDesignBroker();
    std::string zSample;
    std::string zOldFile;
    long nCall = 0;
    bool bFailed = false;
    bool bLastThrew = false;
};

} // namespace

TEST_F(FailingFile, ASaveThrowsKeepsTheOldFileAndCanBeRepeated)
{
    const Signer signer;
    const auto edit = [](DesignPackageServiceBroker& broker, IDesignPackage& package) {
        unlockSample(broker, package);
        for (const auto& pComponent : eachOwned(package.enumerateComponents())) {
            addResource(*pComponent, u"added", noise(150'000, 2));
            set(*own(pComponent->createPrimitive(u"volume", IDesignProperty::eDouble)), 2.5);
        }
    };
    load();
    edit(*pBroker, *pPackage);
    const std::string zEdited = describe(*pPackage);

    forEveryCall([&] {
        // Loading, editing and signing come before the call is armed, so the failure can only fall
        // within update().
        const auto pEdited = client::loadDesign(*pFailingBroker, zPath);
        edit(*pFailingBroker, *pEdited);
        IDesignSecurityService& security = *pFailingBroker->requestSecurityService();
        security.sign(security.createPackagePolicy(pEdited.get()), signer.spKey, signer.spCertificate, {});

        spAccess->zCommitCalls.clear();
        tellsOfFailure([&] { pEdited->update(); });
        // The answer of tellsOfFailure() is passed over, because a save must throw and not merely
        // report.
        ASSERT_EQ(bLastThrew, bFailed);
        // Only the very last call, which makes the new name durable, comes after the file is replaced.
        EXPECT_EQ(readFile(zPath) == zOldFile, !spAccess->zCommitCalls.ends_with("rename sync "));
        // The design must be alone in its directory, with no temporary file left beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()), {}), 1);

        // Saves the same package in memory once more, now with the access disarmed.
        pEdited->update();
        EXPECT_EQ(describeFile(), zEdited);
        std::vector<SignatureValidation> verdicts;
        for (const auto& pSignature : eachOwned(pPackage->enumerateSignatures()))
            verdicts.push_back(pSignature->validate());
        // Expects exactly one signature, so the repeated save must neither lose it nor add
        // another.
        EXPECT_EQ(verdicts,
                  (std::vector{SignatureValidation{SignatureValidation::eValid, SignatureValidation::eCovered}}));
    });
}

TEST_F(FailingFile, ALoadTellsOfItLosesNothingAndCanBeRepeated)
{
    forEveryCall([&] {
        std::unique_ptr<IDesignPackage> pLoaded;
        std::string zSeen;
        const bool bTold = tellsOfFailure([&] {
            pLoaded = client::loadDesign(*pFailingBroker, zPath);
            unlockSample(*pFailingBroker, *pLoaded);
            zSeen = describe(*pLoaded);
        });
        // Here a report is enough, since a load may go on without what it could not read.
        ASSERT_EQ(bTold, bFailed);
        ASSERT_TRUE(bTold || zSeen == zSample);
        // If loading itself threw, there is nothing to save or reload. This ends the attempt, not
        // the loop.
        if (!pLoaded)
            return;

        // What could not be read must not go missing from the file.
        pLoaded->update();
        EXPECT_EQ(describeFile(), zSample);

        pLoaded->load();
        unlockSample(*pFailingBroker, *pLoaded);
        EXPECT_EQ(describe(*pLoaded), zSample);
    });
}

TEST_F(FailingFile, AMoveOrDestroyThatMustFirstLoadDoesAllOrNothing)
{
    const std::function<void(IDesignComponent&)> edits[] = {
        [](IDesignComponent& open) { own(open.findSegment(u"segment"))->move(own(open.findFolder(u"folder")).get()); },
        [](IDesignComponent& open) { own(open.findFolder(u"folder"))->move(own(open.findSegment(u"segment")).get()); },
        [&](IDesignComponent& open) { pFailingBroker->requestComponentService()->destroyComponent(&open); }};
    // Part names are compared along with the contents, so a part left behind makes a difference.
    const auto outcome = [&](IDesignPackage& package) {
        package.update();
        const std::string zDescription = describeFile();
        return std::pair(zDescription, partNames(*root()));
    };
    // Loaded and saved without an edit, so that both sides of the later comparison have gone
    // through update().
    const auto untouched = outcome(*client::loadDesign(*pFailingBroker, zPath));

    for (const auto& edit : edits) {
        const auto apply = [&](IDesignPackage& package) { edit(*assetAt<IDesignComponent>(package, u"/K/open")); };
        writeFile(zPath, zOldFile);
        const auto pModel = client::loadDesign(*pFailingBroker, zPath);
        apply(*pModel);
        const auto edited = outcome(*pModel);

        forEveryCall([&] {
            const auto pEdited = client::loadDesign(*pFailingBroker, zPath);
            tellsOfFailure([&] { apply(*pEdited); });
            // After a throw the package must be as before and still accept the same edit. Without
            // one the edit must be complete, even if a file call did fail.
            if (bLastThrew) {
                EXPECT_EQ(outcome(*pEdited), untouched);
                apply(*pEdited);
            }
            EXPECT_EQ(outcome(*pEdited), edited);
        });
    }
}

} // namespace zel::test
