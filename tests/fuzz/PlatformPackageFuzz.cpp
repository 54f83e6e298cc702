// A package file, loaded as a platform package: everything in it is used, some of it changed, and the whole saved
// again.

#include "fuzz/support/DataWalk.h"
#include "fuzz/support/PackageFile.h"
#include "fuzz/support/Samples.h"
#include "fuzz/support/Target.h"

#include <zel/client/PlatformBroker.h>

namespace zel::test {
namespace {

namespace platform = client::platform;

using client::FileLocator;
using platform::IPackage;

/// Declaring its schema costs more than most inputs do, so all of them share one broker.
client::PlatformBroker& broker()
{
    static const auto spBroker = makeShared<client::PlatformBroker>();
    return *spBroker;
}

SharedPtr<IPackage> load(const std::string& zPath)
{
    SharedPtr<platform::services::ILoadingService> spLoading;
    SharedPtr<IPackage> spPackage;
    broker().requestLoadingService(spLoading);
    return spLoading->load(spPackage, makeShared<FileLocator>(zPath), {}) ? spPackage : nullptr;
}

} // namespace

Seeds seeds()
{
    constexpr std::pair<const char*, void (*)(IPackage&)> kSamples[] = {
        {"connections", [](IPackage& package) { addConnections(package); }},
        {"scene", [](IPackage& package) { addScene(package); }}};

    const ScratchDirectory directory;
    Seeds seeds;
    for (const auto& [zName, build] : kSamples) {
        SharedPtr<IPackage> spPackage;
        broker().open(spPackage, {});
        build(*spPackage);
        spPackage->save(makeShared<FileLocator>(directory / zName));
        seeds[zName] = PackageFile::listingOf(directory / zName);
    }
    seeds.merge(zipSeeds(directory / "connections"));
    return seeds;
}

void fuzz(std::string_view zInput)
{
    const PackageFile file(zInput);
    const SharedPtr<IPackage> spPackage = load(file.path());
    if (!spPackage)
        return;

    attempt([&] { walkAsset(*spPackage); });
    attempt([&] {
        SharedPtr<platform::IAsset> spFound;
        spPackage->findAsset(spFound, core::ZELUUID());
    });
    if (spPackage->save(makeShared<FileLocator>(file.copyPath())))
        require(bool(load(file.copyPath())), "what was saved loads");
    attempt([&] { spPackage->removeAsset(u"part"); });
    attempt([&] { spPackage->removeResource(u"interop"); });
}

} // namespace zel::test
