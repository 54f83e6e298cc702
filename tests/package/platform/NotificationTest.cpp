/*
 * Checks the service that runs inspectors over locators on its own thread, and the inspector that
 * notices a changed package file. Test inspectors run a given action for each locator, and Events
 * lets the test thread wait until enough of these calls have happened. The tests cover the order
 * of a pass, exceptions, and removal, stopping and destruction while a pass is running, some of it
 * from inside an inspector.
 */
#include "PlatformFixture.h"

#include <veltrix/package/services/infrastructure/PackageInspector.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace zel::test {
namespace {

using platform::ILocator;
using platform::services::INotificationService;
using platform::services::infrastructure::NotificationServiceCallback;
using platform::services::infrastructure::PackageInspector;

/// Counts what happens on another thread, for the test to wait on.
class Events {
public:
    // Notifies with the lock held, so a waiter cannot return and destroy this object before
    // notify_all() is done with it.
    void signal()
    {
        const std::lock_guard lock(_mutex);
        ++_nCount;
        _changed.notify_all();
    }

    void waitFor(int nCount)
    {
        std::unique_lock lock(_mutex);
        // Compares with >= on a count that is never reset, so signals given before the wait began
        // are not lost. There is no time limit: an event that does not come hangs the test.
        _changed.wait(lock, [&] { return _nCount >= nCount; });
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    int _nCount = 0;
};

struct Inspector final : platform::services::IInspector {
    explicit Inspector(std::function<void(ILocator*)> action) : action(std::move(action)) {}

    bool inspect(ILocator* pLocator) override
    {
        action(pLocator);
        return false;
    }

    std::function<void(ILocator*)> action;
};

class Notification : public PlatformFixture {
protected:
    Notification()
    {
        spBroker->requestNotificationService(spService);
        spService->setInterval(1);
    }

    Events events;
    client::FileLocator a{"/a"};
    client::FileLocator b{"/b"};
    // Declared last and so destroyed first, before the locators and the events that its thread may
    // still be using.
    SharedPtr<INotificationService> spService;
};

TEST_F(Notification, SaveOfAWatchedFileIsNoticed)
{
    struct Callback : NotificationServiceCallback {
        void notify() override { changes.signal(); }
        Events changes;
    } callback;
    PackageInspector inspector(&callback);
    ASSERT_TRUE(spPackage->save(spLocator));
    // The first look only records the state of the file, and the second finds it unchanged. After
    // this, only the update below can count as a change.
    EXPECT_FALSE(inspector.inspect(spLocator.get()) || inspector.inspect(spLocator.get()));

    spService->addInspectorLocator(&inspector, spLocator.get());
    spService->start();
    ASSERT_TRUE(spPackage->update());
    callback.changes.waitFor(1);
    spService->stop();
}

TEST_F(Notification, DefaultCallbackPrintsOneLineAChange)
{
    NotificationServiceCallback callback;
    PackageInspector inspector(&callback);
    testing::internal::CaptureStdout();
    // No package has been saved yet, so the locator points to a file that does not exist. That
    // state is the baseline, and the appearance of the file is the one change to be printed.
    const bool bAtFirstSight = inspector.inspect(spLocator.get());
    writeFile(zPath, "appeared");
    const bool bAfterTheChange = inspector.inspect(spLocator.get());
    const bool bAgain = inspector.inspect(spLocator.get());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Detected Change!\n");
    EXPECT_TRUE(!bAtFirstSight && bAfterTheChange && !bAgain);
}

TEST_F(Notification, PassGoesByLocatorThenPairsAndSurvivesExceptions)
{
    Names calls;
    const auto logAs = [&](const std::string& zName) {
        return [&, zName](ILocator* pLocator) {
            calls.push_back(zName + pLocator->location().utf8());
            // Signals before the throw, so that the calls of "x" count towards the five the test
            // waits for.
            events.signal();
            if (zName == "x")
                throw std::runtime_error("inspector failed");
        };
    };
    Inspector x(logAs("x")), y(logAs("y")), paired(logAs("paired"));
    client::FileLocator removed("/removed");
    // The locator "/removed" is added twice, and the single removal below has to drop both
    // entries, leaving a and b in the order they were added.
    for (ILocator* pLocator : {&removed, &a, &removed, &b})
        spService->addLocator(pLocator);
    spService->removeLocator(&removed);
    spService->addInspector(&x);
    spService->addInspector(&y);
    spService->addInspectorLocator(&paired, &b);
    spService->addInspectorLocator(&paired, &a);

    // Only one pass fits in, and stopping does not wait for the next.
    spService->setInterval(~0U);
    // Starting and stopping twice must have no further effect; a second running pass would add
    // calls to the list.
    spService->start();
    spService->start();
    // Two locators times two inspectors make four calls, and the pair makes the fifth. The second
    // pairing of the same inspector, with a, does not show up in the expected list: the first one,
    // with b, stands.
    events.waitFor(5);
    spService->stop();
    spService->stop();
    EXPECT_EQ(calls, (Names{"x/a", "y/a", "x/b", "y/b", "paired/b"}));
    EXPECT_TRUE(reports.has(Reports::eError, "inspector failed"));
}

TEST_F(Notification, WhatWasRemovedCanBeDeletedAtOnce)
{
    spService->setInterval(0);
    spService->start();
    for (int i = 0; i < 30; ++i) {
        Events seen;
        // Yields before it uses the locator, to make it likely that the removal below comes while
        // the inspector is still at work. The event counter is declared earlier and so outlives
        // the inspector that signals it.
        const auto pInspector = std::make_unique<Inspector>([&](ILocator* pLocator) {
            seen.signal();
            std::this_thread::yield();
            pLocator->fingerprint();
        });
        auto pLocator = std::make_unique<client::FileLocator>("/gone");
        spService->addLocator(pLocator.get());
        spService->addLocator(pLocator.get());
        spService->addLocator(&a);
        spService->addInspector(pInspector.get());
        seen.waitFor(1);
        // Must not return while an inspector is using the locator, since it is deleted in the next
        // statement. It was added twice, so both entries have to go at once.
        spService->removeLocator(pLocator.get());
        pLocator.reset();
        // The inspector is destroyed at the end of each round, so the service has to let go of it
        // first. The last round, with i at 29, does this by destroying the running service.
        i < 29 ? spService->clearInspection() : spService.reset();
    }
}

TEST_F(Notification, InspectorMayStopRestartAndDestroyTheService)
{
    int nCalls = 0;
    // Taken as a reference because the third call resets spService from within the inspector.
    INotificationService& service = *spService;
    Inspector inspector([&](ILocator*) {
        // Runs on the thread of the pass, so stop() would hang if it waited for that pass to end.
        // Removing b in the call for a keeps the pass from reaching it, which makes one call a
        // run: the first restarts the service, the second leaves it stopped, and the third, after
        // the start further below, destroys it.
        service.removeLocator(&b);
        service.stop();
        if (++nCalls == 1)
            service.start();
        else if (nCalls == 3)
            spService.reset();
        events.signal();
    });
    service.addInspector(&inspector);
    service.addLocator(&a);
    service.addLocator(&b);

    service.start();
    events.waitFor(2);
    service.stop();
    EXPECT_EQ(nCalls, 2);
    service.start();
    events.waitFor(3);
}

} // namespace
} // namespace zel::test
