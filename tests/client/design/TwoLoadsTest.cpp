// Two packages loading at once, as a program of its own does it: the process's time zone is left as it is, and the
// thread sanitizer reads the suppressions that ship with the library. Under the tsan preset nothing may be reported.

#include "support/DesignFixture.h"
#include "support/Threads.h"

#include <zel/design/services/AsynchronousServices.h>

#include <condition_variable>
#include <mutex>

namespace zel::test {
namespace {

/// Hands over the package of one load, once the request is over.
class Arrival : public IAsynchronousLoadingServiceCompletion {
public:
    std::unique_ptr<IDesignPackage> wait()
    {
        std::unique_lock lock(_mutex);
        _over.wait(lock, [&] { return _bOver; });
        return std::move(_pPackage);
    }

private:
    void onStart() override {}
    void onSuccess() override {}
    void onException(const Exception& failure, void*) override { ADD_FAILURE() << failure.what(); }
    void onPackage(IDesignPackage* pPackage) override { _pPackage.reset(pPackage); }
    void onRelease(IDesignPackageLoadingService*) override
    {
        const std::lock_guard lock(_mutex);
        _bOver = true;
        _over.notify_all();
    }

    std::mutex _mutex;
    std::condition_variable _over;
    bool _bOver = false;
    std::unique_ptr<IDesignPackage> _pPackage;
};

class TwoLoads : public DesignFixture {
protected:
    TwoLoads()
    {
        for (const char* zName : {"first", "second"}) {
            const auto pPackage = client::createDesign(*pBroker);
            addResource(*own(pPackage->createComponent(WideString(zName), u"K")), u"notes", zName);
            client::saveDesign(*pPackage, directory / (std::string(zName) + ".zel"));
        }
    }

    std::string pathOf(int nPackage) const { return directory / (nPackage == 0 ? "first.zel" : "second.zel"); }

    static std::string notesOf(IDesignPackage& package)
    {
        const auto pComponent = own(own(package.enumerateComponents())->first());
        return readResource(*own(pComponent->findResource(u"notes")));
    }
};

TEST_F(TwoLoads, OnTwoThreadsAtOnce)
{
    onThreads(2, [&](int nPackage) {
        const auto pLoaded = client::loadDesign(*pBroker, pathOf(nPackage));
        EXPECT_EQ(notesOf(*pLoaded), nPackage == 0 ? "first" : "second");
    });
}

TEST_F(TwoLoads, ThroughTheAsynchronousServiceAtOnce)
{
    IAsynchronousServiceBroker& asynchronous = *pBroker->requestAsynchronousServiceBroker();
    Arrival arrivals[2];
    const client::FileLocator files[] = {client::FileLocator(pathOf(0)), client::FileLocator(pathOf(1))};
    std::unique_ptr<IDesignPackageLoadingService> services[2];
    for (int n = 0; n < 2; ++n) {
        services[n] = own(asynchronous.requestLoadingService(&arrivals[n]));
        EXPECT_EQ(services[n]->loadPackage(&files[n], nullptr), nullptr);
    }
    EXPECT_EQ(notesOf(*arrivals[0].wait()), "first");
    EXPECT_EQ(notesOf(*arrivals[1].wait()), "second");
}

} // namespace
} // namespace zel::test
