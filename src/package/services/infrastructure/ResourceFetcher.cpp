/*
 * Looks up one resource of an asset by its tag and answers a client in the form it asks for. The
 * task tells the client whether the lookup succeeded, and the number that comes back picks what is
 * handed over: a reader, stream or writer, the resource itself, a plain completion call, or a copy
 * into the client's own writer. The client is held weakly, so when it is gone the task ends after
 * the lookup.
 */
#include "package/services/infrastructure/ResourceFetcher.h"

namespace veltrix::platform::package::services::infrastructure {
namespace {

// Copies in chunks of up to 16384 bytes. The writer may take less than it is offered: if it takes
// 10000 of 16384, the next call offers the other 6384, starting at offset 10000.
void transfer(IDataReader& reader, IDataWriter& writer)
{
    char buffer[16384];
    while (reader.hasMore()) {
        const std::size_t nRead = reader.read(buffer, sizeof buffer);
        // Without this check, a reader that has more but delivers nothing would keep the loop
        // running forever.
        if (nRead == 0)
            return report::error("Resource reader ended early - the copy is incomplete");

        for (std::size_t nWritten = 0; nWritten < nRead;) {
            const std::size_t nTaken = writer.write(buffer + nWritten, nRead - nWritten);
            if (nTaken == 0)
                return report::error("Client writer takes no more bytes - the copy is incomplete");
            nWritten += nTaken;
        }
    }
}

void copyToClient(IDataResource& resource, IResourceFetchClient& client)
{
    SharedPtr<IDataWriter> spWriter;
    client.clientWriter(spWriter);
    if (!spWriter)
        return;
    if (!spWriter->open())
        return report::error("Failed to open client writer");

    // Exceptions end here, so that the writer opened above is still closed after a failed copy.
    try {
        if (SharedPtr<IDataReader> spReader; resource.reader(spReader) && spReader->open())
            transfer(*spReader, *spWriter);
        else
            report::error("Failed to obtain or open resource reader");
    } catch (const Exception& failure) {
        report::exception(failure.message());
    } catch (...) {
        report::exception("Unknown exception occured during resource write");
    }
    if (!spWriter->close())
        report::error("Failed to close client writer");
}

void serve(const SharedPtr<IDataResource>& spResource, IResourceFetchClient& client, unsigned nRequest)
{
    SharedPtr<IDataReader> spReader;
    SharedPtr<IDataStream> spStream;
    SharedPtr<IDataWriter> spWriter;
    switch (nRequest) {
    case IResourceFetchClient::eReader:
        // The client gets whatever pointer the resource leaves here, which stays null when the
        // call sets none.
        spResource->reader(spReader);
        return client.reader(std::move(spReader));
    case IResourceFetchClient::eStream:
        spResource->stream(spStream);
        return client.stream(std::move(spStream));
    case IResourceFetchClient::eWriter:
        spResource->writer(spWriter);
        return client.writer(std::move(spWriter));
    case IResourceFetchClient::eCopy:
        return copyToClient(*spResource, client);
    case IResourceFetchClient::eResource:
        return client.resource(spResource);
    case IResourceFetchClient::eDone:
        return client.done(true);
    }
}

} // namespace

void ResourceFetcher::execute()
{
    SharedPtr<IDataResource> spResource;
    const bool bFound = _spAsset->resource(spResource, _zTag);
    if (const SharedPtr<IResourceFetchClient> spClient = _wpClient.lock()) {
        // The client hears of a failed lookup too, but its answer is then not used, since there is
        // nothing to serve.
        const unsigned nRequest = spClient->request(bFound);
        if (bFound)
            serve(spResource, *spClient, nRequest);
    }
}

} // namespace veltrix::platform::package::services::infrastructure
