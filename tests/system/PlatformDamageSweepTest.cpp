// Damages each asset store and each mesh of a small platform package's file in turn, in the ways a disk or another
// program would, and reads what is left: all that the damage cannot touch stays readable, and what it takes is told by
// the name of its part.

#include "client/zip/RawZip.h"
#include "package/platform/PlatformFixture.h"

#include <veltrix/data/structure/IContainerFrontEnd.h>
#include <veltrix/data/type/gfx/v1/IRenderingMesh.h>

#include <algorithm>
#include <array>
#include <functional>

namespace zel::test {
namespace {

using data::type::gfx::v1::IRenderingMesh;
using Point = std::array<float, 3>;

/// The sub-assets of the package by path, each with a resource, and those that hold a mesh.
constexpr const char* kzAssets[] = {"/a", "/a/b", "/a/b/c", "/a/d", "/e"};
constexpr const char* kzMeshes[] = {"/a/b", "/e"};
// Names the table `point` in the container `formats`, both of which `declare` makes. A channel of
// this format can only be read once `declare` has run.
constexpr const char16_t* kzFormat = u"formats.point";
constexpr std::array<Point, 3> kPoints{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}};
// Two triangles over the three points, the second being the first with its order turned round, so
// six indices in all.
constexpr std::array<std::uint32_t, 6> kFaces{0, 1, 2, 2, 1, 0};

// The name of a part inside the zip, which has no leading slash: `/a/b` and `core.xml` give
// `a/b/core.xml`. Reports are searched for the same name with a slash before it.
std::string entryOf(const std::string& zAsset, const char* zPart)
{
    return zAsset.substr(1) + '/' + zPart;
}

std::string tagOf(const std::string& zPath)
{
    return zPath.substr(zPath.rfind('/') + 1);
}

/// Empty for the package.
std::string parentOf(const std::string& zPath)
{
    // `/a/b/c` gives `/a/b`, and `/a` gives the empty text, since its only slash is at the start.
    return zPath.substr(0, zPath.rfind('/'));
}

/// A damage of the file, the part whose name must be told, and the facts that it may take with it: those that are
/// listed, and all that begin with a listed text that ends in a space.
struct Damage {
    std::string zName;
    // Edits the file at the given path in place. It must hold copies of all it uses, because it
    // runs after `damages` has returned.
    std::function<void(const std::string&)> apply;
    std::string zPart;
    // The closing space keeps an asset apart from those below it: `/a ` covers `/a has notes` but
    // not `/a/b has notes`.
    std::vector<std::string> touched;
};

class PlatformDamageSweep : public PlatformFixture {
protected:
    PlatformDamageSweep()
    {
        // Parents stand before their children in `kzAssets`, and must, because each parent is
        // opened here by its path.
        for (const char* zPath : kzAssets) {
            const SharedPtr<IDataAsset> spParent =
                parentOf(zPath).empty() ? SharedPtr<IDataAsset>(spPackage) : open(parentOf(zPath));
            const SharedPtr<IAsset> spAsset = addAsset(*spParent, WideString(tagOf(zPath)));
            addResource(*spAsset, u"notes", u"notes.txt", zPath);
        }
        for (const char* zPath : kzMeshes) {
            const SharedPtr<IRenderingMesh> spMesh = open(zPath)->child<IRenderingMesh>(u"mesh");
            // The format has to be known before the channels that name it are added.
            declare();
            // Each mesh has one channel and one tessellation without a part of their own, whose
            // data lies in `core.xml`, and one of each in a separate part. So both ways of storing
            // can be damaged.
            spMesh->addChannel(kzFormat, {})->write(kPoints.data(), 0, 3);
            spMesh->addChannel(kzFormat, u"points.bin")->write(kPoints.data(), 0, 3);
            spMesh->addTessellation(3, u"faces", {})->write(kFaces.data(), 0, 2);
            spMesh->addTessellation(3, u"linked", u"faces.bin")->write(kFaces.data(), 0, 2);
        }
        EXPECT_TRUE(spPackage->save(spLocator));
        // The undamaged bytes, from which the test restores the file before each damage.
        zSound = readFile(zPath);
    }

    void declare() const
    {
        const auto spFormats = data::IContainerFrontEnd::toplevel(
            spPackage->typeInfo()->driver()->schemaLocator()->dataStore(), u"formats");
        // May run any number of times: where `createTable` gives nothing, the table is left as it
        // is. The three scalars match the three floats of a `Point`.
        if (const auto spPoint = spFormats->createTable(u"point"))
            spPoint->createPrimitive(u"xyz", data::metadata::eScalar)->resize(3);
    }

    /// An asset reached by its path alone, as a reader reaches what lies below an asset that is lost.
    SharedPtr<IAsset> open(const std::string& zPath) const
    {
        SharedPtr<IDataAsset> spAsset;
        // `/a` is asked of the package directly. `/a/b/c` is split into `a/b` and `c`, so that no
        // handle to `/a/b` is needed. An asset that is not found comes back as null.
        if (parentOf(zPath).empty())
            spPackage->asset(spAsset, WideString(tagOf(zPath)));
        else
            spPackage->openAsset(spAsset, WideString(parentOf(zPath).substr(1)), WideString(tagOf(zPath)));
        return dynamicCast<IAsset>(spAsset);
    }

    /// Each line is a fact of one asset, and begins with its path.
    Names facts() const
    {
        // Needed on each call, because the test goes on to read with a new broker, and the
        // channels below depend on the format.
        declare();
        Names facts;
        for (const std::string& zPath : assetPaths(*spPackage))
            facts.push_back("/ lists " + zPath);
        for (const char* zPath : kzAssets) {
            const SharedPtr<IAsset> spAsset = open(zPath);
            // A lost asset adds no facts of its own, but the loop still tries those below it.
            if (!spAsset)
                continue;
            const std::string zAsset = zPath;
            facts.push_back(zAsset + " is named " + spAsset->name().utf8());
            facts.push_back(zAsset + " has notes " + bytesOf(*spAsset, u"notes"));
            for (const std::string& zChild : assetPaths(*spAsset))
                facts.push_back(zAsset + " lists " + zChild);
            // `find` may come back empty, for an asset without a mesh or for one whose mesh was
            // lost. Then there are no lines on channels and tessellations.
            if (const SharedPtr<IRenderingMesh> spMesh = spAsset->find<IRenderingMesh>(u"mesh")) {
                for (std::uint32_t n = 0; n < spMesh->channelCount(); ++n)
                    facts.push_back(zAsset + " has channel " + std::to_string(n) + " of " +
                                    std::to_string(spMesh->channel(n)->count()));
                for (std::uint32_t n = 0; n < spMesh->tessellationCount(); ++n)
                    facts.push_back(zAsset + " has tessellation " + std::to_string(n) + " of " +
                                    std::to_string(spMesh->tessellation(n)->count()));
            }
        }
        // `difference` relies on this order, as `std::ranges::set_difference` needs sorted input.
        std::ranges::sort(facts);
        return facts;
    }

    /// Every damage of the platform's own kinds.
    std::vector<Damage> damages() const
    {
        std::vector<Damage> all;
        // Makes an action that swaps the first occurrence of a text in one entry. If the text is
        // not there, the assertion fails, so that a change of the stored form cannot turn the
        // damage into no damage at all.
        const auto replace = [](std::string zEntry, std::string zOld, std::string zNew) {
            return [=](const std::string& zFile) {
                std::string zBytes = readZip(zFile).at(zEntry);
                const std::size_t nAt = zBytes.find(zOld);
                ASSERT_NE(nAt, std::string::npos) << zOld << " is not in " << zEntry;
                editEntry(zFile, zEntry, zBytes.replace(nAt, zOld.size(), zNew));
            };
        };
        for (const std::string zAsset : kzAssets) {
            const std::string zCore = entryOf(zAsset, "core.xml");
            // The asset's own facts, and the line that lists it.
            const std::vector<std::string> touched{zAsset + ' ', "/ lists " + zAsset,
                                                   parentOf(zAsset) + " lists " + zAsset};
            all.push_back({zCore + " left out",
                           [=](const std::string& zFile) { editEntry(zFile, zCore, std::nullopt); }, '/' + zCore,
                           touched});
            all.push_back(
                {zCore + " retyped",
                 replace(zCore, R"(type="schema.veltrix.package.1.asset")", R"(type="schema.veltrix.package.1.other")"),
                 '/' + zCore, touched});
            all.push_back({zCore + " an empty store",
                           [=](const std::string& zFile) {
                               // Still well-formed XML with the root that a store has, but with
                               // nothing in it.
                               editEntry(zFile, zCore,
                                         R"(<store xmlns="http://schemas.veltrix.example/data/store-1.0"/>)");
                           },
                           '/' + zCore, touched});
        }
        for (const std::string zAsset : kzMeshes) {
            const std::string zPoints = entryOf(zAsset, "points.bin");
            const std::string zFaces = entryOf(zAsset, "faces.bin");
            const std::string zCore = entryOf(zAsset, "core.xml");
            // Covers the notes, channels and tessellations of this asset. Its name and the lines
            // that list it or its children must survive.
            const std::vector<std::string> touched{zAsset + " has "};
            all.push_back({zPoints + " cut inside a record",
                           [=](const std::string& zFile) {
                               // Leaves 12 + 5 = 17 of the 36 bytes: one whole point and a piece
                               // of the second.
                               editEntry(zFile, zPoints, readZip(zFile).at(zPoints).substr(0, sizeof(Point) + 5));
                           },
                           '/' + zPoints, touched});
            all.push_back({zPoints + " left out",
                           [=](const std::string& zFile) { editEntry(zFile, zPoints, std::nullopt); }, '/' + zPoints,
                           touched});
            all.push_back({zFaces + " cut inside an index",
                           [=](const std::string& zFile) {
                               // Leaves 17 of the 24 bytes: four whole indices and one byte of the
                               // fifth.
                               editEntry(zFile, zFaces, readZip(zFile).at(zFaces).substr(0, 4 * 4 + 1));
                           },
                           '/' + zFaces, touched});
            // The text is the degree, 3, and then the six indices. Four indices remain, which do
            // not divide into triangles.
            all.push_back(
                {zCore + " with indices cut", replace(zCore, ">3 0 1 2 2 1 0<", ">3 0 1 2 2<"), '/' + zCore, touched});
            all.push_back({zCore + " with a degree of 0", replace(zCore, ">3 0 1 2 2 1 0<", ">0 0 1 2 2 1 0<"),
                           '/' + zCore, touched});
            // `declare` makes no table `other`. Only the first of the two channels in the store is
            // changed.
            all.push_back({zCore + " with a channel of an unknown format",
                           replace(zCore, R"(format="formats.point")", R"(format="formats.other")"), '/' + zCore,
                           touched});
        }
        return all;
    }

    std::string zSound;
};

bool touches(const std::string& zFact, const Damage& damage)
{
    return std::ranges::any_of(damage.touched, [&](const std::string& zTouched) {
        return zFact == zTouched || (zTouched.ends_with(' ') && zFact.starts_with(zTouched));
    });
}

// What `left` has and `right` has not. Both must be sorted.
Names difference(const Names& left, const Names& right)
{
    Names facts;
    std::ranges::set_difference(left, right, std::back_inserter(facts));
    return facts;
}

TEST_F(PlatformDamageSweep, EachStoreOrMeshDamagedTakesOnlyItselfAndIsToldByItsPart)
{
    ASSERT_TRUE(load());
    const Names sound = facts();
    // Two meshes with two channels each. Without this check, facts that missed the meshes would go
    // unnoticed, since both sides of each comparison would lack them.
    ASSERT_EQ(std::ranges::count_if(
                  sound, [](const std::string& zFact) { return zFact.find(" has channel ") != std::string::npos; }),
              4);
    ASSERT_TRUE(reports.isEmpty());

    for (const Damage& damage : damages()) {
        SCOPED_TRACE(damage.zName);
        // Starts from the sound file again, so that damages do not add up.
        writeFile(zPath, zSound);
        damage.apply(zPath);
        // Drops the reports of the previous round, so that the error found below stems from this
        // damage.
        reports.clear();
        ASSERT_TRUE(load());
        const Names found = facts();

        const Names lost = difference(sound, found);
        // A fact with a new value is in both lists: a channel that went from 3 points to 1 loses
        // one line and gains another.
        const Names changed = difference(found, sound);
        EXPECT_FALSE(lost.empty()) << "the damage took nothing";
        for (const std::string& zFact : lost)
            EXPECT_TRUE(touches(zFact, damage)) << "lost: " << zFact;
        for (const std::string& zFact : changed)
            EXPECT_TRUE(touches(zFact, damage)) << "made up: " << zFact;
        EXPECT_TRUE(reports.has(Reports::eError, damage.zPart));

        // A save keeps what was left as it was left.
        const std::string zCopy = directory / "copy.zel";
        ASSERT_TRUE(spPackage->save(makeShared<client::FileLocator>(zCopy)));
        // Package and broker are both replaced, so that the copy is read from its file and not
        // from what the old ones hold in memory.
        spPackage.reset();
        spBroker = makeShared<client::PlatformBroker>();
        ASSERT_TRUE(loadingService()->load(spPackage, makeShared<client::FileLocator>(zCopy), {}));
        EXPECT_EQ(facts(), found);
    }
}

} // namespace
} // namespace zel::test
