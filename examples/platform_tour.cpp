// Builds a platform package, saves it as DIR/platform.zel, loads it with a new broker and prints what it finds.
//
//     platform_tour DIR

#include "Console.h"

#include <veltrix/data/structure/IContainerFrontEnd.h>
#include <veltrix/data/type/gfx/v1/IScene.h>
#include <veltrix/package/framework/Properties.h>
#include <zel/client/PlatformBroker.h>

#include <filesystem>
#include <iostream>

using namespace veltrix::platform;
using namespace data::type::gfx::v1;
using namespace data::type::xref::v1;
using data::framework::getString;
using package::IDataAsset;
using package::IDataResource;
using package::IPackage;
using zel::client::FileLocator;
using zel::client::PlatformBroker;

namespace {

// Turns a false or empty result into an exception and hands any other result back, so a call can
// be wrapped where its value is used. The step completes the message: an empty scene pointer gives
// "cannot create a scene", which main prints before it returns 1.
template <class Result>
Result check(Result result, const char* zStep)
{
    if (!result)
        throw std::runtime_error(std::string("cannot ") + zStep);
    return result;
}

/// A vertex format belongs to the program and is not saved, so the reader declares it too.
SharedPtr<PlatformBroker> makeBroker()
{
    auto spBroker = makeShared<PlatformBroker>();
    const auto spFormats = data::IContainerFrontEnd::toplevel(spBroker->dataService().datastore(), u"formats");
    // Three scalars make one corner. The rows of kCorners and the stride of three in printScene
    // depend on this number, and addTetrahedron finds the format by the joined name
    // formats.position.
    spFormats->createTable(u"position")->createPrimitive(u"xyz", data::metadata::eScalar)->resize(3);
    return spBroker;
}

SharedPtr<IDataAsset> addAsset(IDataAsset& parent, const WideString& zTag, const WideString& zDescription)
{
    SharedPtr<IDataAsset> spAsset;
    check(parent.createAsset(spAsset, zTag, zDescription), "create an asset");
    return spAsset;
}

// The tag also names the file, so readme becomes readme.txt. Each step of the chain uses what the
// one before it filled in, and the first failure skips the rest. The result of close counts too,
// so a failure at the end is not lost.
void addText(IDataAsset& asset, const WideString& zTag, std::string_view zText)
{
    SharedPtr<IDataResource> spResource;
    SharedPtr<IDataWriter> spWriter;
    check(asset.createResource(spResource, zTag, zTag + u".txt", u"text/plain", {}) && spResource->writer(spWriter) &&
              spWriter->open() && spWriter->writeAll(zText.data(), zText.size()) && spWriter->close(),
          "write a resource");
}

// The names design and file are the keys by which printReferences finds the path again, so they
// must change in both places. Nothing in this program opens the file that the path names.
void addReference(IDataAsset& asset, const WideString& zTag, const WideString& zPath)
{
    SharedPtr<IXRef> spReference;
    SharedPtr<IXRefTarget> spTarget;
    SharedPtr<IXRefTargetResolution> spResolution;
    check(asset.createReference(spReference, zTag, {}) && spReference->target(spTarget, u"design", true) &&
              spTarget->createResolution(spResolution, u"file", zPath),
          "create a cross-reference");
}

void addTetrahedron(IDataAsset& asset)
{
    constexpr float kCorners[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Each group of three indexes kCorners and runs counter-clockwise seen from outside: 0, 2, 1
    // gives the face in the plane z = 0 a normal of (0, 0, -1), away from corner 3.
    constexpr std::uint32_t kTriangles[] = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};

    const auto spScene = check(asset.child<IScene>(u"scene"), "create a scene");
    const auto spMesh = spScene->geometry();

    // The corners go into a part of their own; the triangles stay in the asset's store.
    IRenderingMesh::Channel* const pCorners = spMesh->addChannel(u"formats.position", u"corners.bin");
    // With three corners to a face, the tessellation is sized and written in triangles, not
    // indices: 4 stands for the 12 numbers of kTriangles.
    IRenderingMesh::Tessellation* const pTriangles = spMesh->addTessellation(3, u"faces", {});
    check(pCorners->resize(4) && pCorners->write(kCorners, 0, 4) && pTriangles->resize(4) &&
              pTriangles->write(kTriangles, 0, 4),
          "write a mesh");
}

void build(const SharedPtr<FileLocator>& spFile)
{
    SharedPtr<IPackage> spPackage;
    check(makeBroker()->open(spPackage, {}), "create a package");
    addText(*spPackage, u"readme", "A pump and what it is made of.");
    {
        // An asset commits itself when its last pointer goes.
        const auto spPump = addAsset(*spPackage, u"pump", u"The whole assembly");
        addText(*spPump, u"manual", "Prime before the first start.");
        addReference(*spPump, u"motor", u"../catalogue/motor.zel");
        // The temporary pointer to the impeller lasts until addTetrahedron returns, so the scene
        // is filled before the asset commits.
        addTetrahedron(*addAsset(*spPump, u"impeller", u"The part that turns"));
        addAsset(*spPump, u"housing", u"The part that does not");
    }
    // The block above has let go of the pump by now. Saving inside it would come before the pump's
    // commit.
    check(spPackage->save(spFile), "save the package");
}

void printResources(IDataAsset& asset, const std::string& zIndent)
{
    SharedPtr<IEnumeration<SharedPtr<IDataResource>>> spResources;
    for (asset.resources(spResources); spResources && spResources->valid(); spResources->next()) {
        const auto spResource = dynamicCast<package::IResource>(spResources->current());
        SharedPtr<IDataReader> spReader;
        check(spResource->reader(spReader) && spReader->open(), "read a resource");
        std::cout << zIndent << "resource " << spResource->partName() << ": " << core::io::readToEnd(*spReader) << '\n';
    }
}

void printReferences(IDataAsset& asset, const std::string& zIndent)
{
    SharedPtr<data::ITypeEnum> spReferences;
    asset.references(spReferences);
    // Here current both fetches the object and tells whether there is one, so it serves as the
    // loop's test.
    for (SharedPtr<data::IType> spObject; spReferences && spReferences->current(spObject); spReferences->next()) {
        SharedPtr<IXRefTarget> spTarget;
        SharedPtr<IXRefTargetResolution> spResolution;
        check(dynamicCast<IXRef>(spObject)->target(spTarget, u"design", false) &&
                  spTarget->resolution(spResolution, u"file"),
              "resolve a cross-reference");
        std::cout << zIndent << "reference " << spObject->typeInfo()->container()->name() << " -> "
                  << getString(spResolution->typeInfo()->container(), u"path") << '\n';
    }
}

void printScene(IScene& scene, const std::string& zIndent)
{
    const auto spMesh = scene.geometry();
    IRenderingMesh::Channel* const pCorners = spMesh->channel(0);
    // The corners are read before data is asked for them below.
    check(pCorners->read(0, 0), "read a mesh");

    std::cout << zIndent << "scene with " << spMesh->tessellation(0)->count() << " triangles over";
    // The data comes untyped; the cast and the stride rely on the format from makeBroker. Corner 2
    // starts at float 6.
    const auto* pCorner = static_cast<const float*>(pCorners->data());
    for (std::uint32_t i = 0; i < pCorners->count(); ++i, pCorner += 3)
        std::cout << " (" << pCorner[0] << ' ' << pCorner[1] << ' ' << pCorner[2] << ')';
    std::cout << '\n';
}

// Prints an asset's own content, then descends into its child assets. The package is itself the
// root asset, so the pump's line is indented by two spaces, the impeller's by four and its scene
// by six.
void print(IDataAsset& asset, const std::string& zIndent)
{
    printResources(asset, zIndent);
    printReferences(asset, zIndent);
    // An asset without a scene gives an empty pointer here and is passed over; in this package
    // only the impeller has one.
    if (const auto spScene = asset.find<IScene>(u"scene"))
        printScene(*spScene, zIndent);

    SharedPtr<IEnumeration<SharedPtr<IDataAsset>>> spAssets;
    for (asset.assets(spAssets); spAssets && spAssets->valid(); spAssets->next()) {
        const auto spAsset = dynamicCast<package::IAsset>(spAssets->current());
        WideString zIdentifier;
        spAsset->identifier(zIdentifier);
        std::cout << zIndent << "asset " << spAsset->path() << ", identifier " << zIdentifier << '\n';
        print(*spAsset, zIndent + "  ");
    }
}

void inspect(const SharedPtr<FileLocator>& spFile)
{
    // The formats are declared before loading because the saved mesh refers to one by name.
    const auto spBroker = makeBroker();
    SharedPtr<package::services::ILoadingService> spLoading;
    SharedPtr<IPackage> spPackage;
    check(spBroker->requestLoadingService(spLoading) && spLoading->load(spPackage, spFile, {}), "load the package");

    std::cout << "package " << spFile->path() << '\n';
    print(*spPackage, "  ");
}

} // namespace

int main(int argc, char** argv)
{
    // The count is tested first, so argv[1] exists when it is read. An empty DIR counts as a wrong
    // call, since joining it with the file name would point into the current directory.
    if (argc != 2 || *argv[1] == '\0') {
        std::cerr << "usage: platform_tour DIR\n";
        return 2;
    }

    const Console console;
    try {
        const std::filesystem::path directory = argv[1];
        // Missing parents are created too, and a directory that already exists is no error.
        std::filesystem::create_directories(directory);
        const auto spFile = makeShared<FileLocator>(directory / "platform.zel");
        build(spFile);
        inspect(spFile);
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << "platform_tour: " << failure.what() << '\n';
        return 1;
    }
}
