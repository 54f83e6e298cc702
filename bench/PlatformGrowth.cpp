/*
 * Measures how a full round trip through the platform interface grows from 1,000 to 10,000 assets.
 * createAndSave writes a package with one resource per asset, and loadAndWalk loads that file
 * through a new broker and checks what it finds. Both sides are Zel, the larger trip standing in
 * Zel's place, so the ratio is the growth in time.
 */
#include "Goal.h"
#include "support/ScratchDirectory.h"

#include <zel/client/PlatformBroker.h>

namespace zel::bench {
namespace {

using client::platform::IDataAsset;
using client::platform::IDataResource;
using client::platform::ILocator;
using client::platform::IPackage;

constexpr std::string_view kzPayload = "The bytes of one small resource.";

void createAndSave(const SharedPtr<ILocator>& spFile, int nAssets)
{
    SharedPtr<IPackage> spPackage;
    require(makeShared<client::PlatformBroker>()->open(spPackage, {}), "a new package");
    for (int i = 0; i < nAssets; ++i) {
        SharedPtr<IDataAsset> spAsset;
        SharedPtr<IDataResource> spResource;
        SharedPtr<IDataWriter> spWriter;
        // Each call fills the pointer that the next one uses. The && chain stops at the first
        // failure, before an unfilled pointer could be used.
        require(spPackage->createAsset(spAsset, "asset " + std::to_string(i), {}) &&
                    spAsset->createResource(spResource, u"payload", u"payload.txt", u"text/plain", {}) &&
                    spResource->writer(spWriter) && spWriter->open() &&
                    spWriter->writeAll(kzPayload.data(), kzPayload.size()) && spWriter->close(),
                "an asset with its resource");
    }
    require(spPackage->save(spFile), "the saved package");
}

void loadAndWalk(const SharedPtr<ILocator>& spFile, int nAssets)
{
    const auto spBroker = makeShared<client::PlatformBroker>();
    SharedPtr<client::platform::services::ILoadingService> spLoading;
    SharedPtr<IPackage> spPackage;
    SharedPtr<IEnumeration<SharedPtr<IDataAsset>>> spAssets;
    // Also a chain: the service has to be there before it loads, and the package before its assets
    // are asked for.
    require(spBroker->requestLoadingService(spLoading) && spLoading->load(spPackage, spFile, {}) &&
                spPackage->assets(spAssets),
            "the loaded package");

    // The count goes down per asset, so the check after the loop catches missing and surplus
    // assets alike.
    for (; spAssets->valid(); spAssets->next(), --nAssets) {
        SharedPtr<IEnumeration<SharedPtr<IDataResource>>> spResources;
        SharedPtr<IDataReader> spReader;
        // valid() is asked before current(), so an asset without resources fails here. The first
        // resource is read, which is the one that createAndSave gave it.
        require(spAssets->current()->resources(spResources) && spResources->valid() &&
                    spResources->current()->reader(spReader) && spReader->open() &&
                    core::io::readToEnd(*spReader) == kzPayload,
                "the bytes of a resource");
    }
    require(nAssets == 0, "every asset");
}

double roundTrip(int nAssets)
{
    const test::ScratchDirectory directory;
    // One locator for both halves, so the load reads the very file that was saved. Making the
    // directory is not timed.
    const auto spFile = makeShared<client::FileLocator>(directory / "growth.zel");
    return seconds([&] {
        // The package made here is released on return, within the timing and before the load
        // begins.
        createAndSave(spFile, nAssets);
        loadAndWalk(spFile, nAssets);
    });
}

Comparison platformGrowth()
{
    return compare([] { return roundTrip(10'000); }, [] { return roundTrip(1'000); });
}

// Linear growth would give about 10, so 12 allows a fifth more.
const Goal kPlatformGrowth("platform_growth", 12, platformGrowth);

} // namespace
} // namespace zel::bench
