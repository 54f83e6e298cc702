// Damage of a saved platform package, made in the file as a disk or another program would make it: what cannot be read
// is reported by the name of its part, and what can still be read stays readable.

#include "PlatformFixture.h"
#include "client/zip/RawZip.h"

#include <veltrix/data/structure/IContainerFrontEnd.h>
#include <veltrix/data/type/gfx/v1/IRenderingMesh.h>

#include <array>

namespace zel::test {
namespace {

using data::type::gfx::v1::IRenderingMesh;
using enum Reports::teKind;
using Point = std::array<float, 3>;

/// Replaces the first occurrence of a text in an entry of the file.
void replaceInEntry(const std::string& zPath, const std::string& zEntry, std::string_view zOld, std::string_view zNew)
{
    std::string zBytes = readZip(zPath).at(zEntry);
    // Just the first match changes. Where both channels of a mesh name the same format, the first
    // one is damaged and the second stays sound.
    const std::size_t nAt = zBytes.find(zOld);
    ASSERT_NE(nAt, std::string::npos) << zOld << " is not in " << zEntry;
    editEntry(zPath, zEntry, zBytes.replace(nAt, zOld.size(), zNew));
}

/// Whether some warning or error names the part.
testing::AssertionResult names(const Reports& reports, std::string_view zPart)
{
    // Information does not count, so a part mentioned in passing is not taken for a reported
    // damage.
    for (const Reports::Report& report : reports.all())
        if (report.eKind != eInformation && report.zText.find(zPart) != std::string::npos)
            return testing::AssertionSuccess();
    return reports.has(eError, zPart);
}

// Runs the common course of these tests: a package built in memory is saved, its file is altered,
// and the file is loaded anew.
class PlatformDamage : public PlatformFixture {
protected:
    /// Saves the package, lets the damage at the file, and loads what is left.
    void damageAndLoad(const std::function<void()>& damage)
    {
        ASSERT_TRUE(spPackage->save(spLocator));
        damage();
        // Whatever building and saving reported is dropped, so later checks see just what loading
        // and reading the damaged file brings up.
        reports.clear();
        ASSERT_TRUE(load());
    }
};

TEST_F(PlatformDamage, AssetWhoseStoreCannotBeReadIsReportedAndWhatLiesBelowItStaysReadable)
{
    constexpr const char* kzAssetType = R"(type="schema.veltrix.package.1.asset")";
    // Five ways to make the same part unusable: missing, without bytes, well formed but without
    // content, of an unknown type, and without the content under its expected name. The same
    // outcome is expected of them all.
    const std::pair<const char*, std::function<void(const std::string&)>> kDamages[] = {
        {"left out", [](const std::string& zPath) { editEntry(zPath, "a/core.xml", std::nullopt); }},
        {"emptied", [](const std::string& zPath) { editEntry(zPath, "a/core.xml", ""); }},
        {"an empty store",
         [](const std::string& zPath) {
             editEntry(zPath, "a/core.xml", R"(<store xmlns="http://schemas.veltrix.example/data/store-1.0"/>)");
         }},
        {"retyped",
         [&](const std::string& zPath) {
             replaceInEntry(zPath, "a/core.xml", kzAssetType, R"(type="schema.veltrix.package.1.nonesuch")");
         }},
        {"renamed",
         [](const std::string& zPath) { replaceInEntry(zPath, "a/core.xml", R"("content")", R"("contents")"); }},
    };
    for (const auto& [zDamage, damage] : kDamages) {
        SCOPED_TRACE(zDamage);
        start();
        // Puts /a/c with its resource below the asset that gets damaged, and /b beside it as a
        // sound one.
        addResource(*addAsset(*addAsset(*spPackage, u"a"), u"c"), u"r", u"r.txt", "below");
        addAsset(*spPackage, u"b");
        damageAndLoad([&] { damage(zPath); });

        // The listing leaves out /a and also /a/c below it, yet the latter still opens when it is
        // named by its full path.
        EXPECT_EQ(assetPaths(*spPackage), Names{"/b"});
        EXPECT_TRUE(names(reports, "/a/core.xml"));
        EXPECT_FALSE(subAsset(*spPackage, u"a"));
        SharedPtr<IDataAsset> spBelow;
        ASSERT_TRUE(spPackage->openAsset(spBelow, u"a", u"c"));
        EXPECT_EQ(bytesOf(*spBelow, u"r"), "below");

        // A save keeps the damaged asset as it found it, and all below it.
        spBelow.reset();
        ASSERT_TRUE(reload());
        ASSERT_TRUE(spPackage->openAsset(spBelow, u"a", u"c"));
        EXPECT_EQ(bytesOf(*spBelow, u"r"), "below");
    }
}

TEST_F(PlatformDamage, PackageWhoseOwnStoreIsLostIsToldAndOpensWithItsAssets)
{
    // Without a value the entry is taken out of the file; otherwise its bytes are replaced by the
    // given ones.
    const std::pair<const char*, std::optional<std::string>> kDamages[] = {
        {"left out", std::nullopt},
        {"an empty store", R"(<store xmlns="http://schemas.veltrix.example/data/store-1.0"/>)"},
    };
    for (const auto& [zDamage, zBytes] : kDamages) {
        SCOPED_TRACE(zDamage);
        start();
        addAsset(*spPackage, u"a");
        damageAndLoad([&] { editEntry(zPath, "core.xml", zBytes); });
        EXPECT_TRUE(names(reports, "/core.xml"));
        EXPECT_EQ(assetPaths(*spPackage), Names{"/a"});
    }

    // Of another type, it is no package.
    start();
    // Damages nothing, to get a sound saved file. The type is changed afterwards because
    // damageAndLoad() insists that the load succeeds, and here it has to fail.
    damageAndLoad([&] {});
    replaceInEntry(zPath, "core.xml", R"(type="schema.veltrix.package.1.package")",
                   R"(type="schema.veltrix.package.1.asset")");
    reports.clear();
    EXPECT_FALSE(load());
    EXPECT_TRUE(names(reports, "/core.xml"));
}

/// A mesh of an asset with a channel in the store and one in a part, and a tessellation of each kind.
class DamagedMesh : public PlatformDamage {
protected:
    DamagedMesh() { build(); }

    // Runs from the constructor and again after start(), which gives a new package without the
    // mesh.
    void build() const
    {
        const SharedPtr<IRenderingMesh> spMesh = addAsset(*spPackage, u"m")->child<IRenderingMesh>(u"mesh");
        // The channels below refer to the format by name, so it has to be declared before they are
        // added.
        declare();
        spMesh->addChannel(kzFormat, {})->write(kPoints.data(), 0, 3);
        spMesh->addChannel(kzFormat, u"points.bin")->write(kPoints.data(), 0, 3);
        spMesh->addTessellation(3, u"faces", {})->write(kFaces.data(), 0, 2);
        spMesh->addTessellation(3, u"linked", u"faces.bin")->write(kFaces.data(), 0, 2);
    }

    // The format lives in the data store of the schema locator, not in the package, so a loaded
    // package does not bring it along. It is declared both before the mesh is built and before it
    // is read.
    void declare() const
    {
        const auto spFormats = data::IContainerFrontEnd::toplevel(
            spPackage->typeInfo()->driver()->schemaLocator()->dataStore(), u"formats");
        // Three scalars match the three floats of a Point, which makes a record of 12 bytes. If no
        // table is handed back, nothing is left to fill in.
        if (const auto spPoint = spFormats->createTable(u"point"))
            spPoint->createPrimitive(u"xyz", data::metadata::eScalar)->resize(3);
    }

    SharedPtr<IRenderingMesh> mesh() const
    {
        declare();
        return subAsset(*spPackage, u"m")->find<IRenderingMesh>(u"mesh");
    }

    static constexpr const char16_t* kzFormat = u"formats.point";
    static constexpr std::array<Point, 3> kPoints{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}};
    // In the store these appear as "3 0 1 2 2 1 0", the degree ahead of the six indices. The cases
    // below search for exactly this text.
    static constexpr std::array<std::uint32_t, 6> kFaces{0, 1, 2, 2, 1, 0};
};

// The baseline for the cases below: the same mesh and the same course without damage give full
// counts and no report.
TEST_F(DamagedMesh, SoundOneLoadsWholeWithoutAWord)
{
    damageAndLoad([] {});
    const SharedPtr<IRenderingMesh> spMesh = mesh();
    ASSERT_EQ(spMesh->channelCount(), 2u);
    EXPECT_EQ(spMesh->channel(1)->count(), 3u);
    EXPECT_EQ(spMesh->tessellation(1)->count(), 2u);
    EXPECT_TRUE(reports.isEmpty());
}

// Records and primitives that are whole count, and a remainder is dropped. The damage stays with
// its own channel or tessellation, while the other three keep their full counts.
TEST_F(DamagedMesh, DataThatDoesNotFitItsFormIsReportedByItsPartAndTheRestStaysReadable)
{
    struct Case {
        const char* zDamage;
        std::function<void(const std::string&)> damage;
        // The part that a warning or error has to name: the linked one if its bytes are short or
        // missing, otherwise the store.
        const char* zPart;
        /// What is left: the records of each channel, and the primitives of each tessellation.
        std::array<std::uint32_t, 2> channels;
        std::array<std::uint32_t, 2> tessellations;
    };
    const auto replace = [](std::string_view zOld, std::string_view zNew) {
        // The views are captured by value and point to string literals, so they stay valid when
        // the damage is done later.
        return [=](const std::string& zPath) { replaceInEntry(zPath, "m/core.xml", zOld, zNew); };
    };
    // For a tessellation in the store, five indices at degree 3 leave 5 / 3 = 1 whole primitive,
    // and degree 0 leaves none.
    const Case kCases[] = {
        {"a channel part cut inside a record",
         [](const std::string& zPath) {
             // Keeps 2 * 12 + 5 = 29 of 36 bytes: two whole points and a piece of the third, so
             // the channel counts 2.
             editEntry(zPath, "m/points.bin", readZip(zPath).at("m/points.bin").substr(0, 2 * sizeof(Point) + 5));
         },
         "/m/points.bin",
         {3, 2},
         {2, 2}},
        {"a channel part left out",
         [](const std::string& zPath) { editEntry(zPath, "m/points.bin", std::nullopt); },
         "/m/points.bin",
         {3, 0},
         {2, 2}},
        {"a channel linked to a missing part",
         replace(R"(link="points.bin")", R"(link="gone.bin")"),
         "/m/gone.bin",
         {3, 0},
         {2, 2}},
        {"a channel of an unknown format",
         replace(R"(format="formats.point")", R"(format="formats.nonesuch")"),
         "/m/core.xml",
         {0, 3},
         {2, 2}},
        {"a tessellation cut inside a primitive",
         replace(">3 0 1 2 2 1 0<", ">3 0 1 2 2 1<"),
         "/m/core.xml",
         {3, 3},
         {1, 2}},
        {"a tessellation of degree 0", replace(">3 0 1 2 2 1 0<", ">0 0 1 2 2 1 0<"), "/m/core.xml", {3, 3}, {0, 2}},
        {"a tessellation part cut inside an index",
         [](const std::string& zPath) {
             // Keeps 4 * 4 + 2 = 18 of 24 bytes: four whole indices and half of the fifth. Four
             // indices make one triangle, with one index left over.
             editEntry(zPath, "m/faces.bin", readZip(zPath).at("m/faces.bin").substr(0, 4 * 4 + 2));
         },
         "/m/faces.bin",
         {3, 3},
         {2, 1}},
    };
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.zDamage);
        damageAndLoad([&] { test.damage(zPath); });
        const SharedPtr<IRenderingMesh> spMesh = mesh();
        // Checked after mesh() has opened the mesh, so a report made at that point counts as well
        // as one made by the load.
        EXPECT_TRUE(names(reports, test.zPart));
        ASSERT_EQ(spMesh->channelCount(), 2u);
        ASSERT_EQ(spMesh->tessellationCount(), 2u);
        // The outer parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        EXPECT_EQ((std::array{spMesh->channel(0)->count(), spMesh->channel(1)->count()}), test.channels);
        EXPECT_EQ((std::array{spMesh->tessellation(0)->count(), spMesh->tessellation(1)->count()}), test.tessellations);
        // A channel without records yields 0 bytes for the first one, otherwise a whole record of
        // 12. Among these cases, only the unknown format empties channel 0.
        EXPECT_EQ(spMesh->channel(0)->read(0, 1), test.channels[0] == 0 ? 0 : sizeof(Point));

        // The next damage is made to a sound file again.
        start();
        build();
    }
}

} // namespace
} // namespace zel::test
