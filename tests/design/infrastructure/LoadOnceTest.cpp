/*
 * Pins down how LoadOnce runs a load for several threads: waiting, repeating after a failure,
 * re-entry from the loading thread, and claims. One test goes through the security service of a
 * reloaded package instead, and checks that threads waiting for its signatures stay almost idle.
 */
#include "support/DesignFixture.h"
#include "support/Threads.h"

#include <zel/design/infrastructure/LoadOnce.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace zel::test {
namespace {

using infrastructure::LoadOnce;

TEST(LoadOnceTest, WaitersSeeTheWholeAndOneOfThemRepeatsAFailedLoad)
{
    constexpr int knThreads = 4;
    LoadOnce load;
    std::atomic<int> nArrived = 0;
    std::atomic<int> nSawTheWhole = 0;
    int nAttempts = 0;
    int nContents = 0;
    const auto fill = [&] {
        // The first load cannot end before all four threads have arrived. Its caller gets the
        // exception and is not counted; another thread repeats fill and sets 42, so 4 - 1 = 3
        // threads see the contents.
        while (nArrived < knThreads)
            std::this_thread::yield();
        if (++nAttempts == 1)
            throw std::runtime_error("the disk failed");
        nContents = 42;
    };

    std::vector<std::jthread> threads;
    for (int i = 0; i < knThreads; ++i) {
        threads.emplace_back([&] {
            ++nArrived;
            try {
                load.run(fill);
                nSawTheWhole += nContents == 42;
            } catch (const std::runtime_error&) {
            }
        });
    }
    // Destroying a jthread joins it, so the counters are final when they are read below.
    threads.clear();

    EXPECT_EQ(nAttempts, 2);
    EXPECT_EQ(nSawTheWhole, knThreads - 1);
}

class LoadedDesign : public DesignFixture {};

TEST_F(LoadedDesign, ThreadsThatAskForWhatAnotherThreadIsLoadingSleep)
{
    reload();
    IDesignSecurityService& security = *pBroker->requestSecurityService();
    const Hold loadLong = [&](const std::function<void()>& work) {
        const AtReport held("Loading signatures from package...", work);
        own(security.enumerateSignatures(pPackage.get())).reset();
    };
    EXPECT_LT(busyShareOfWaiters(loadLong, [&](int) { own(security.enumerateSignatures(pPackage.get())).reset(); }),
              0.1);
}

TEST(LoadOnceTest, TheLoadMayComeBack)
{
    LoadOnce load;
    load.run([&] {
        // The inner call comes from the loading thread, so it must return without running its
        // function; waiting for the outer load would deadlock.
        load.run([] { FAIL() << "loaded twice"; });
        EXPECT_TRUE(load.isLoading());
    });
    EXPECT_TRUE(load.isLoaded());
}

TEST(LoadOnceTest, AClaimHoldsUntilTheStateIsSet)
{
    LoadOnce load;
    EXPECT_FALSE(load.claimLoading(false));
    // The result tells whether a claim was already held. The call with false above only asked, so
    // this one still finds none and takes it.
    EXPECT_FALSE(load.claimLoading(true));
    EXPECT_TRUE(load.claimLoading(true));
    // Returns the former loaded state and ends the claim, which is why the next claimLoading(true)
    // finds none.
    EXPECT_FALSE(load.setLoaded(true));
    EXPECT_FALSE(load.claimLoading(true));
    EXPECT_TRUE(load.setLoaded(false));
}

} // namespace
} // namespace zel::test
