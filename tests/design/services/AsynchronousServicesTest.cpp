/*
 * Drives the asynchronous loading and storage services and checks, by the order of the completion
 * calls, how a request ends. Completion records the calls and blocks the test in wait() until the
 * release, so requests run one at a time, with a wait() after each one that has a completion.
 * Packages come back through the completion's field, not as return values. The tests cover
 * success, failures in the work or in the completion itself, and requests with no completion.
 */
#include "design/services/ServicesFixture.h"

#include <zel/design/services/AsynchronousServices.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>

namespace zel::test {
namespace {

/// Notes the calls it gets, and throws from the one that is named.
class Completion : public IAsynchronousLoadingServiceCompletion, public IAsynchronousStorageServiceCompletion {
public:
    void onStart() override { _note("start"); }
    void onSuccess() override { _note("success"); }
    void onException(const Exception&, void*) override { _note("exception"); }
    void onRelease(IDesignPackageLoadingService* pService) override { _release(pService); }
    void onRelease(IDesignPackageStorageService* pService) override { _release(pService); }
    void onPackage(IDesignPackage* pConcerned) override
    {
        pPackage = pConcerned;
        _note("package");
    }

    /// The calls of one request, once that is over.
    Names wait()
    {
        std::unique_lock lock(_mutex);
        _released.wait(lock, [&] { return _bReleased; });
        // The flag and the list are both reset, so the next request starts from nothing and its
        // wait() cannot return on an old release.
        _bReleased = false;
        return std::exchange(_calls, {});
    }

    std::string zThrowingCall;
    IDesignPackage* pPackage = nullptr;
    const void* pReleased = nullptr;

private:
    void _note(const std::string& zCall)
    {
        // The call is listed before the throw, so a call that throws still shows up in what wait()
        // returns.
        _calls.push_back(zCall);
        if (zCall == zThrowingCall)
            throw std::runtime_error("thrown by " + zCall);
    }

    void _release(const void* pService)
    {
        // The lock is held until the release is listed and compared with zThrowingCall. A woken
        // wait() therefore sees the full list, and the test may set zThrowingCall as soon as
        // wait() returns.
        const std::lock_guard lock(_mutex);
        pReleased = pService;
        _bReleased = true;
        _released.notify_all();
        _note("release");
    }

    std::mutex _mutex;
    std::condition_variable _released;
    bool _bReleased = false;
    Names _calls;
};

class AsynchronousServices : public ServicesFixture {
protected:
    /// For the reports that come with no completion call after them.
    void waitForReport(Reports::teKind eKind, std::string_view zText)
    {
        while (!reports.has(eKind, zText))
            std::this_thread::yield();
    }

    const Names kSuccess = {"start", "package", "success", "release"};
    const client::FileLocator file{zPath};
    Completion completion;
    IAsynchronousServiceBroker& asynchronous = *pBroker->requestAsynchronousServiceBroker();
    // Both services are declared after the completion that they are given, so they are destroyed
    // before it.
    const std::unique_ptr<IDesignPackageLoadingService> pLoading = own(asynchronous.requestLoadingService(&completion));
    const std::unique_ptr<IDesignPackageStorageService> pStorage = own(asynchronous.requestStorageService(&completion));
};

TEST_F(AsynchronousServices, SaveUpdateLoadUnloadAndReload)
{
    addComponent(u"saved");
    pStorage->savePackage(pPackage.get(), &file);
    EXPECT_EQ(completion.wait(), kSuccess);
    EXPECT_EQ(completion.pReleased, pStorage.get());

    addComponent(u"updated");
    pStorage->updatePackage(pPackage.get());
    EXPECT_EQ(completion.wait(), kSuccess);
    EXPECT_EQ(completion.pPackage, pPackage.get());

    // The answer is null even on success; the package comes through onPackage(), and the test
    // takes ownership of it below.
    EXPECT_EQ(pLoading->loadPackage(&file, nullptr), nullptr);
    // This has to stop the test on failure: pPackage would still hold the fixture's own package
    // from the update, and own() would lead to a second delete of it.
    ASSERT_EQ(completion.wait(), kSuccess);
    EXPECT_EQ(completion.pReleased, pLoading.get());
    const auto pLoaded = own(completion.pPackage);
    EXPECT_EQ(namesOf(pLoaded->enumerateComponents()), (Names{"saved", "updated"}));

    pLoading->unloadPackage(pLoaded.get(), nullptr);
    EXPECT_EQ(completion.wait(), kSuccess);
    EXPECT_EQ(namesOf(pLoaded->enumerateComponents()), Names{});

    pLoading->loadPackage(pLoaded.get(), nullptr);
    EXPECT_EQ(completion.wait(), kSuccess);
    EXPECT_EQ(namesOf(pLoaded->enumerateComponents()), (Names{"saved", "updated"}));
}

TEST_F(AsynchronousServices, FailuresEndInReportsAndARelease)
{
    std::ignore = pLoading->loadPackage(&file, nullptr);
    EXPECT_EQ(completion.wait(), (Names{"start", "exception", "release"}));
    EXPECT_TRUE(reports.has(Reports::eException, "Exception caught during asynchronous excecution of "
                                                 "IDesignPackageLoadingService::loadPackage()"));

    // A std::runtime_error from onStart() is not a library Exception: it is reported as unknown,
    // and onException() is not called.
    completion.zThrowingCall = "start";
    pStorage->updatePackage(pPackage.get());
    EXPECT_EQ(completion.wait(), (Names{"start", "release"}));
    EXPECT_TRUE(reports.has(Reports::eException, "Unknown exception caught during asynchronous excecution of "
                                                 "IDesignPackageStorageService::savePackage()"));

    // With no storage service the save fails, which brings onException() into play. A throw from
    // there must not keep the release from coming, and one from onRelease() must end in a report
    // too.
    pBroker->registerStorageService(nullptr, false);
    for (const std::string zCall : {"exception", "release"}) {
        completion.zThrowingCall = zCall;
        pStorage->savePackage(pPackage.get(), &file);
        EXPECT_EQ(completion.wait(), (Names{"start", "exception", "release"}));
        waitForReport(Reports::eError, "thrown by " + zCall);
    }
}

TEST_F(AsynchronousServices, ARequestWithoutACompletionIsRefused)
{
    addComponent(u"kept");
    const auto pSilentLoading = own(asynchronous.requestLoadingService(nullptr));
    const auto pSilentStorage = own(asynchronous.requestStorageService(nullptr));
    EXPECT_EQ(pSilentLoading->loadPackage(&file, nullptr), nullptr);
    pSilentLoading->unloadPackage(pPackage.get(), nullptr);
    pSilentStorage->savePackage(pPackage.get(), &file);

    // One refusal is expected from each of the load, the unload and the save, which makes 3. They
    // are counted without a wait, so each must be reported before its call returns.
    const auto refusals = std::ranges::count_if(reports.all(), [](const Reports::Report& report) {
        return report.zText == "Contract Precondition violated: _pCompletion != 0, function __func__ returning void";
    });
    EXPECT_EQ(refusals, 3);
    EXPECT_EQ(namesOf(pPackage->enumerateComponents()), Names{"kept"});
    EXPECT_FALSE(std::filesystem::exists(zPath));
}

} // namespace
} // namespace zel::test
