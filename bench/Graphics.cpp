/*
 * Measures reading a large mesh channel and growing a scene, both in a new, empty package. The
 * mesh goal sets Zel against a plain allocation and copy of the same bytes. The scene goal has Zel
 * on both sides, with the larger scene in Zel's place and the smaller as the baseline, so its
 * ratio tells how time grows with size. Set-up stays outside the timed lambdas.
 */
#include "Goal.h"

#include <veltrix/data/structure/IContainerFrontEnd.h>
#include <veltrix/data/type/IDriver.h>
#include <veltrix/data/type/gfx/v1/IScene.h>
#include <veltrix/package/IPackage.h>
#include <zel/client/PlatformBroker.h>

#include <cstring>

#include <benchmark/benchmark.h>

namespace zel::bench {
namespace {

namespace data = veltrix::platform::data;
using namespace data::type::gfx::v1;

SharedPtr<client::platform::IPackage> newPackage()
{
    SharedPtr<client::platform::IPackage> spPackage;
    require(makeShared<client::PlatformBroker>()->open(spPackage, {}), "a package opens");
    return spPackage;
}

Comparison meshRead()
{
    constexpr std::uint32_t kVertices = 1'000'000;
    // Three floats per vertex; with floats of four bytes that makes 12,000,000 bytes.
    const std::vector<float> coordinates(3 * kVertices, 1.5f);
    const std::size_t nBytes = coordinates.size() * sizeof(float);

    const auto spPackage = newPackage();
    // The channel below names its format as "formats.point", so this table has to exist first. It
    // describes a vertex as three scalars, matching the layout of coordinates.
    data::IContainerFrontEnd::toplevel(spPackage->typeInfo()->driver()->schemaLocator()->dataStore(), u"formats")
        ->createTable(u"point")
        ->createPrimitive(u"xyz", data::metadata::eScalar)
        ->resize(3);
    const auto spMesh = spPackage->child<IRenderingMesh>(u"mesh");
    // A reference into the mesh, which spMesh keeps alive through all rounds.
    IRenderingMesh::Channel& channel = *spMesh->addChannel(u"formats.point", {});
    require(channel.write(coordinates.data(), 0, kVertices), "the channel is written");

    const auto readChannel = [&] {
        require(channel.read(0, 0) == nBytes, "the channel is read");
        // Timed along with the read, just as the baseline's block is freed within its own timing.
        channel.release();
    };
    const auto allocateAndCopy = [&] {
        // The block is left uninitialised, so the baseline pays for no zero fill before the copy.
        const auto pBlock = std::make_unique_for_overwrite<std::byte[]>(nBytes);
        // Keeps the compiler from dropping a copy whose result nobody uses.
        benchmark::DoNotOptimize(std::memcpy(pBlock.get(), coordinates.data(), nBytes));
    };
    // Twenty-five rounds, since a single copy is short and easily disturbed.
    return compare([&] { return seconds(readChannel); }, [&] { return seconds(allocateAndCopy); }, 25);
}

/// Each node becomes the child of an earlier one, and an instance of the first.
double growScene(int nNodes)
{
    const auto spPackage = newPackage();
    const auto spScene = spPackage->child<IScene>(u"scene");
    const auto nameOf = [](int nNode) { return WideString("node " + std::to_string(nNode)); };
    return seconds([&] {
        for (int i = 0; i < nNodes; ++i) {
            const WideString zName = nameOf(i);
            // Dividing by 4 gives each parent up to four children: nodes 8 to 11 go under node 2.
            // The tree's depth thus grows with the logarithm of its size, while node 0 gathers all
            // the instances. The && order matters, as a node must exist before it is related.
            require(spScene->objects()->child<IRenderingNode>(zName) &&
                        spScene->relate(IScene::eParenting, nameOf(i / 4), zName) &&
                        spScene->relate(IScene::eInstancing, zName, nameOf(0)),
                    "a node is created and related");
        }
    });
}

Comparison sceneGrowth()
{
    return compare([] { return growScene(100'000); }, [] { return growScene(10'000); });
}

const Goal kMeshRead("mesh_read", 1.5, meshRead);
// Ten times the nodes should take about ten times as long, and 12 leaves a fifth to spare.
// Quadratic growth would come near 100.
const Goal kSceneGrowth("scene_growth", 12, sceneGrowth);

} // namespace
} // namespace zel::bench
