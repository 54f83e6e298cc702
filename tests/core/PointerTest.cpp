/*
 * Tests who destroys an object and when, for shared, weak and optionally owning pointers. The
 * objects count their deaths in an atomic that the test owns, so a missing or a double destruction
 * shows in the number. Two tests repeat a race between threads 500 times.
 */
#include <veltrix/core/memory/Ownership.h>
#include <zel/Types.h>

#include <thread>

#include <gtest/gtest.h>

namespace zel::test {
namespace {

struct Mortal {
    explicit Mortal(std::atomic<int>& nDeaths) : nDeaths(nDeaths) {}
    virtual ~Mortal() { ++nDeaths; }
    std::atomic<int>& nDeaths;
};

struct SelfCounting : Mortal, virtual DefaultCounterImp<ICounter> {
    using Mortal::Mortal;
    // A pointer made from an object that is already being destroyed must be empty, because holding
    // and releasing it would destroy the object a second time.
    ~SelfCounting() override { EXPECT_FALSE(SharedPtr<SelfCounting>(this)); }
};

} // namespace

TEST(SharedPtr, PointersToASelfCountingObjectShareOneCount)
{
    std::atomic<int> nDeaths = 0;
    auto spFirst = makeShared<SelfCounting>(nDeaths);
    // Wraps a raw pointer to the base class, which knows nothing of the counter. The pointer must
    // still find the object's own count, or two counts would each delete it.
    SharedPtr<Mortal> spSecond(static_cast<Mortal*>(spFirst.get()));
    EXPECT_EQ(spFirst.count(), 2u);

    spFirst.reset();
    // Resets to the object it already holds as the last holder, so the object must not be let go
    // of before it is taken again.
    spSecond.reset(spSecond.get());
    EXPECT_EQ(nDeaths, 0);
    spSecond.reset();
    EXPECT_EQ(nDeaths, 1);
}

TEST(SharedPtr, ThreadsThatWrapANewSelfCountingObjectAtOnceShareOneCount)
{
    for (int i = 0; i < 500; ++i) {
        std::atomic<int> nDeaths = 0;
        auto* pObject = new SelfCounting(nDeaths);
        std::atomic<int> nReady = 0;
        SharedPtr<SelfCounting> spLeft;
        SharedPtr<SelfCounting> spRight;
        const auto wrap = [&](SharedPtr<SelfCounting>& spWrapped) {
            // Spins until both threads are here, so that they wrap the new object as nearly at
            // once as possible.
            for (++nReady; nReady < 2;) {
            }
            spWrapped = SharedPtr<SelfCounting>(pObject);
        };
        {
            // Both threads are joined at the end of this block, before the pointers they wrote are
            // read.
            const std::jthread left(wrap, std::ref(spLeft));
            const std::jthread right(wrap, std::ref(spRight));
        }
        EXPECT_EQ(spLeft.count(), 2u);
        spLeft.reset();
        spRight.reset();
        EXPECT_EQ(nDeaths, 1);
    }
}

TEST(SharedPtr, AFailedCastIsEmptyButKeepsTheObject)
{
    std::atomic<int> nDeaths = 0;
    // The temporary pointer is gone after this statement. The empty result alone keeps the object
    // alive until it is assigned over.
    auto spWrong = dynamicCast<SelfCounting>(makeShared<Mortal>(nDeaths));
    EXPECT_FALSE(spWrong);
    EXPECT_EQ(nDeaths, 0);
    spWrong = {};
    EXPECT_EQ(nDeaths, 1);
}

TEST(SharedPtr, TheLastHolderHandsTheObjectToItsReleasor)
{
    int nObject = 0;
    // The releasor adds one instead of deleting, since nObject lives on the stack.
    SharedPtr<int> spFirst(&nObject, [](int* pObject) { ++*pObject; });
    const WeakPtr<int> wpObject = spFirst;
    SharedPtr<int> spSecond = spFirst;
    spFirst.reset();
    EXPECT_EQ(nObject, 0);
    spSecond.reset();
    EXPECT_EQ(nObject, 1);
    EXPECT_FALSE(wpObject.lock());
}

TEST(WeakPtr, ALockRacingTheLastReleaseGivesALiveObjectOrNothing)
{
    for (int i = 0; i < 500; ++i) {
        std::atomic<int> nDeaths = 0;
        std::atomic<bool> bStarted = false;
        auto spObject = makeShared<Mortal>(nDeaths);
        std::thread locker([&, wpObject = WeakPtr<Mortal>(spObject)] {
            bStarted = true;
            // While a lock is held the object must not have died. The loop ends once lock() comes
            // back empty.
            while (const auto spLocked = wpObject.lock())
                EXPECT_EQ(spLocked->nDeaths, 0);
        });
        while (!bStarted)
            std::this_thread::yield();
        spObject.reset();
        locker.join();
        // Either thread may turn out to be the last holder, but the object dies once.
        EXPECT_EQ(nDeaths, 1);
    }
}

TEST(BoolOwnPtr, DeletesOnlyWhatItOwns)
{
    std::atomic<int> nDeaths = 0;
    Mortal borrowed(nDeaths);
    {
        core::bool_own_ptr<Mortal> pService(new Mortal(nDeaths), true);
        // Setting the pointer it already owns must not delete the object.
        pService.reset(pService.get(), true);
        EXPECT_EQ(nDeaths, 0);
        // Deletes the owned object and takes a borrowed one, which the end of the block must leave
        // alone.
        pService.reset(&borrowed, false);
    }
    EXPECT_EQ(nDeaths, 1);
}

} // namespace zel::test
