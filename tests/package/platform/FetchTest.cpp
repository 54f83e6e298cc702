/*
 * Fetches a 40,000-byte resource through the loading service and checks which calls the client
 * gets. The client answers request() with the form it wants and logs the callbacks that follow, so
 * a test can compare one string with the expected sequence. The fetch may outlast the call that
 * starts it, so startFetch() wraps the asset in a pointer whose deleter completes a future, and a
 * test reads the log and the copied bytes only after that. Further tests cover refused parameters,
 * failing writers, a package released while the fetch runs, and monitors running beside it.
 */
#include "PlatformFixture.h"
#include "support/Bytes.h"

#include <veltrix/core/thread/ThreadEntry.h>

#include <future>

namespace zel::test {
namespace {

using platform::services::IResourceFetchClient;
using enum IResourceFetchClient::teRequest;
using enum Reports::teKind;

/// Takes a few bytes a call, up to a limit, and then takes none or throws.
struct SlowWriter final : IDataWriter {
    bool open() override { return bOpens; }
    bool close() override { return bClosed = true; }
    bool hasRoom() override { return true; }
    // Each call takes the least of what is offered, 1000 bytes and what nLimit still leaves, so a
    // copy of 40,000 bytes needs at least 40 calls and its caller has to cope with short writes.
    // With nLimit at 20,000 the room is used up after that many bytes, and further calls return 0
    // or throw. The thrown value is an int, so a handler for std::exception does not catch it.
    std::size_t write(const void* pBuffer, std::size_t nBytes) override
    {
        nBytes = std::min({nBytes, std::size_t{1000}, nLimit - zBytes.size()});
        if (nBytes == 0 && bThrows)
            throw 42;
        zBytes.append(static_cast<const char*>(pBuffer), nBytes);
        return nBytes;
    }

    bool bOpens = true;
    std::size_t nLimit = SIZE_MAX;
    bool bThrows = false;
    std::string zBytes;
    bool bClosed = false;
};

struct Client final : IResourceFetchClient {
    explicit Client(unsigned nRequest) : nRequest(nRequest) {}

    unsigned request(bool bFound) override
    {
        zLog += bFound ? "found" : "missing";
        return nRequest;
    }
    void reader(SharedPtr<IDataReader> spReader) override { note(" reader", *spReader); }
    void stream(SharedPtr<IDataStream> spStream) override { note(" stream", *spStream); }
    void writer(SharedPtr<IDataWriter> spWriter) override { zLog += spWriter ? " writer" : " none"; }
    // Hands out the same writer each time. Its bytes are not cleared by open(), so a second fetch
    // with the same client goes on where the first one stopped.
    void clientWriter(SharedPtr<IDataWriter>& spWriter) override { spWriter = spCopy; }
    void resource(SharedPtr<IDataResource> spResource) override { zLog += spResource ? " resource" : " none"; }
    void done(bool bFound) override { zLog += bFound ? " done" : " none"; }

    void note(const std::string& zCall, IDataReader& reader)
    {
        // Draining the reader here proves that it is usable during the callback, and logs the
        // size: " reader" becomes " reader 40000". If open() fails the size is left out, and the
        // comparison of the log fails.
        zLog += zCall + (reader.open() ? ' ' + std::to_string(core::io::readToEnd(reader).size()) : "");
    }

    unsigned nRequest;
    std::string zLog;
    SharedPtr<SlowWriter> spCopy = makeShared<SlowWriter>();
};

class Fetch : public PlatformFixture {
protected:
    Fetch()
    {
        addResource(*spPackage, u"r", u"r.bin", zBytes);
        EXPECT_TRUE(reload());
    }

    /// Ready when the fetch has let go of the asset, which is the last thing it does. Not valid if it was refused.
    std::future<void> startFetch(SharedPtr<IDataAsset> spAsset, const WideString& zTag,
                                 const WeakPtr<IResourceFetchClient>& wpClient)
    {
        std::promise<void> end;
        std::future<void> ended = end.get_future();
        IDataAsset* const pAsset = spAsset.get();
        // The deleter owns the real asset, so the asset lives as long as the service keeps any
        // copy of the watched pointer. It is released before the promise is set; the other way
        // round, a waiting test could go on while the asset was still being destroyed.
        SharedPtr<IDataAsset> spWatched(pAsset, [spAsset = std::move(spAsset), end = std::move(end)](auto*) mutable {
            spAsset.reset();
            end.set_value();
        });
        const bool bStarted = loadingService()->fetchResource(std::move(spWatched), zTag, wpClient);
        // A refused fetch also drops the watched pointer, so the future would be ready as if a
        // fetch had ended. The empty future lets callers tell the two apart by valid().
        return bStarted ? std::move(ended) : std::future<void>();
    }

    // Blocks until the fetch has ended and returns whether it was accepted. True says nothing
    // about success: a missing resource and a failed copy give true as well.
    bool fetch(const WideString& zTag, const WeakPtr<IResourceFetchClient>& wpClient)
    {
        const std::future<void> ended = startFetch(spPackage, zTag, wpClient);
        if (ended.valid())
            ended.wait();
        return ended.valid();
    }

    const std::string zBytes = noise(40'000);
};

TEST_F(Fetch, ClientGetsTheFormItAsksFor)
{
    const std::pair<unsigned, const char*> kCases[] = {{eReader, "found reader 40000"},
                                                       {eStream, "found stream 40000"},
                                                       {eWriter, "found writer"},
                                                       {eCopy, "found"},
                                                       {eResource, "found resource"},
                                                       {eDone, "found done"},
                                                       {99, "found"}};
    // The value 99 stands for an answer that matches no known request: the client hears nothing
    // after request(), and nothing is reported. The copy has to be empty in each case but eCopy.
    for (const auto& [nRequest, zLog] : kCases) {
        const auto spClient = makeShared<Client>(nRequest);
        ASSERT_TRUE(fetch(u"r", spClient));
        EXPECT_EQ(spClient->zLog, zLog);
        EXPECT_TRUE(spClient->spCopy->zBytes == (nRequest == eCopy ? zBytes : ""));
    }
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(Fetch, MissingResourceOrClientEndsIt)
{
    const auto spClient = makeShared<Client>(eDone);
    ASSERT_TRUE(fetch(u"none", spClient));
    EXPECT_EQ(spClient->zLog, "missing");

    // Both calls must be refused, the first for its empty tag and the second for its empty client
    // pointer. The second runs only if the first returned false, which the expectation needs
    // anyway.
    EXPECT_FALSE(fetch(u"", spClient) || fetch(u"r", {}));
    EXPECT_TRUE(reports.has(eWarning, "Invalid parameter(s) provided"));
}

TEST_F(Fetch, CopyToAWriterThatFailsIsReportedAndEnds)
{
    const auto spClient = makeShared<Client>(eCopy);
    SlowWriter& writer = *spClient->spCopy;
    // Half of the 40,000 bytes fit, after which write() returns 0. The copy has to stop there
    // instead of trying forever, and still close the writer.
    writer.nLimit = 20'000;
    ASSERT_TRUE(fetch(u"r", spClient));
    EXPECT_TRUE(reports.has(eError, "the copy is incomplete"));
    EXPECT_TRUE(writer.bClosed);

    // The writer is full from the round before, with 20,000 of 20,000 bytes taken, so the first
    // write of this fetch already throws.
    writer.bThrows = true;
    ASSERT_TRUE(fetch(u"r", spClient));
    EXPECT_TRUE(reports.has(eException, "Unknown exception occured during resource write"));

    writer.bOpens = false;
    ASSERT_TRUE(fetch(u"r", spClient));
    EXPECT_TRUE(reports.has(eError, "Failed to open client writer"));
}

TEST_F(Fetch, PackageMayGoWhileItRuns)
{
    // The resource sits in a sub-asset, so that the fetch can be given an asset other than the
    // package itself.
    addResource(*addAsset(*spPackage, u"a"), u"r", u"r.bin", zBytes);
    ASSERT_TRUE(spPackage->save(spLocator));
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(load());
        const auto spClient = makeShared<Client>(eCopy);
        const std::future<void> ended = startFetch(subAsset(*spPackage, u"a"), u"r", spClient);
        // From here on the test holds neither broker nor package, and the sub-asset was a
        // temporary moved into startFetch(). Whatever the fetch still needs it must keep alive
        // itself.
        spBroker.reset();
        spPackage.reset();
        ended.wait();
        // Depending on how far the fetch was when the package went, it copies nothing or
        // everything. A partial copy is the one outcome that fails.
        EXPECT_TRUE(spClient->spCopy->zBytes.empty() || spClient->spCopy->zBytes == zBytes);
    }
}

TEST_F(Fetch, IsNotStarvedByRunningMonitors)
{
    const int nThreads = core::thread::tbb::TBBThreadEntry::GetInstance().defaultThreadCount();
    // Two more monitors than the default number of threads: if each running monitor held one of
    // those threads, none would be left for the fetch and the wait in fetch() would not end.
    std::vector<SharedPtr<platform::services::INotificationService>> monitors(nThreads + 2);
    for (auto& spMonitor : monitors) {
        ASSERT_TRUE(spBroker->requestNotificationService(spMonitor));
        spMonitor->start();
    }

    const auto spClient = makeShared<Client>(eDone);
    ASSERT_TRUE(fetch(u"r", spClient));
    EXPECT_EQ(spClient->zLog, "found done");
}

} // namespace
} // namespace zel::test
