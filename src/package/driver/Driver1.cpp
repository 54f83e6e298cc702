/*
 * Ties the type names of the schema to the classes that implement them, and resolves the links of
 * typed objects to design resources. Each row of the table gives a type's name, its factory and,
 * where it has some, its fields; the constructor declares them all. `read` and `readwrite` hand
 * the store, the name and a way to open the resource to `streamOf`, while `locate` asks
 * DriverRegistry for the folder behind the store and answers with a URI.
 */
#include "package/driver/Driver1.h"

#include "design/package/infrastructure/Arguments.h"
#include "package/Names.h"
#include "package/driver/Asset1.h"
#include "package/driver/DriverObjects.h"
#include "package/driver/LinkedResource.h"
#include "package/driver/Resource1.h"
#include "package/framework/SchemaTable.h"

#include <veltrix/core/storage/datastore/IDataStore.h>
#include <zel/design/infrastructure/Asset.h>
#include <zel/logical/datasource/PartStreams.h>
#include <zel/logical/package/Part.h>

namespace veltrix::platform::package::driver {
namespace {

using data::IDataStore;
using namespace data::framework;
using zel::IDesignResource;
using enum data::metadata::teValueType;

// Stands in two rows of the table, as a type of its own and as the last entry of "schemas.1.mesh".
// The shared constant keeps the two the same.
constexpr std::u16string_view kzMesh = u"schemas.1.simplex";

/// Makes the part editable only once it is opened, so that a binding that is only made, or only read, leaves the part
/// as it was stored.
IDataStream* streamOn(IDesignResource& resource)
{
    // The driver has to be open before the part is reached. A resource without a part gives null
    // here, not a stream that has nothing behind it.
    const auto& boundary = zel::infrastructure::boundaryOf(resource);
    boundary.requireOpenDriver();
    const auto spPart = boundary.asset()->part();
    return spPart ? new zel::logical::datasource::PartStream(spPart) : nullptr;
}

// clang-format off
constexpr TypeRow kTypes[] = {
    {u"schemas.1.asset", factoryOf<Asset1, data::type::asset::v1::IAsset>(),
     {{u"author", eString}, {u"version", eVersion}, {u"created", eTime}, {u"last edited", eTime},
      {u"updates", eUInt32}, {u"description", eString}}},
    {u"schemas.1.resource", factoryOf<Resource1, data::type::asset::v1::IResource, 2>(),
     {{u"file", eURI}, {u"type", eString}, {u"size", eUInt64}, {u"created", eTime}, {u"last edited", eTime},
      {u"interop content", eBool}}},
    {u"schemas.1.xref", factoryOf<XRef1, xref::IXRef, 2>(), {{u"dependency", eBool}}},
    {u"schemas.1.target", factoryOf<XRefTarget1, xref::IXRefTarget>(), {{u"library", eBool}, {u"type", eString}}},
    {u"schemas.1.owner", factoryOf<XRefProduct1, xref::IXRefProduct>(),
     {{u"product", eString}, {u"version", eVersion}, {u"signature", eString}}},
    {u"schemas.1.resolution", factoryOf<XRefResolution1, xref::IXRefTargetResolution>(), {{u"path", eURI}}},

    {kzMesh, factoryOf<Mesh1, gfx::IMesh>(), {kIsManifold}},
    {u"schemas.1.vset", factoryOf<VSet1, gfx::IVertexSet>()},
    {u"schemas.1.scene", factoryOf<Scene1, gfx::IScene, 1>(), {kFullName}},
    {u"schemas.1.node", factoryOf<RenderingNode1, gfx::IRenderingNode>(),
     {kFullName, kBoundingBox, {u"transform", eMtx4x4}}},
    {u"schemas.1.set", factoryOf<RenderingSet1, gfx::IRenderingSet, 1>(),
     {kFullName, kBoundingBox, {u"root", eString}}},
    {u"schemas.1.mesh", factoryOf<RenderingMesh1, gfx::IRenderingMesh>(), {kFullName, kIsManifold}, {}, kzMesh},
    {u"schemas.1.submesh", factoryOf<SubMesh1, gfx::ISubMesh>(), {kFullName, {u"offsets", eUInt32, 4}}},
    {u"schemas.1.light", factoryOf<Light1, gfx::ILight>(), {kFullName, {u"type", eUInt8, 1}}},
    {u"schemas.1.camera", factoryOf<Camera1, gfx::ICamera>(), {kFullName}},
    {u"schemas.1.material", factoryOf<Material1, gfx::IMaterial>(), {kFullName, {u"shading model", eUInt8}}},
    {u"schemas.1.texture", factoryOf<Texture1, gfx::ITexture>(), {kFullName, {u"uv", eString}}},
    {u"schemas.1.environment", factoryOf<Environment1, gfx::IEnvironment>(), {kFullName}},
    {u"schemas.1.procedural", factoryOf<ProceduralGeometry1, gfx::IProceduralGeometry>(), {kFullName}},
};
// clang-format on

} // namespace

// The static local is made by the first call, and by one thread only, so the types are declared
// once and before any caller holds the driver.
Driver1& Driver1::instance()
{
    static Driver1 driver;
    return driver;
}

Driver1::Driver1() : SchemaDriver(IDataStore::make(nullptr, 64, 0, 0))
{
    declareSchema(*this, kTypes);
}

// The content type is what a missing resource is created with. The reader comes from the resource
// itself, not from a `PartStream` as in `readwrite`.
bool Driver1::read(SharedPtr<IDataReader>& spReader, IDataStore* pStore, const WideString& zName)
{
    return streamOf(spReader, pStore, zName, u"application/binary",
                    [](IDesignResource& resource) { return resource.createDataReader(); });
}

// An empty type passed on means that nothing is to be created. With bCreate set and no type given,
// "application/octet-stream" is passed; without bCreate the type is dropped, even if the caller
// gave one.
bool Driver1::readwrite(SharedPtr<IDataStream>& spStream, IDataStore* pStore, const WideString& zName, bool bCreate,
                        const WideString& zContentType)
{
    const WideString zType = zContentType.isEmpty() ? names::kzDefaultType : zContentType;
    return streamOf(spStream, pStore, zName, bCreate ? zType : WideString(), streamOn);
}

// Answers whether the name leads to something, and creates nothing, unlike `read`.
bool Driver1::locate(IDataStore* pStore, const WideString& zName, WideString& zReportedName)
{
    // Set before anything can fail, so that the caller has the name it asked for whenever no URI
    // is found.
    zReportedName = zName;
    // Held until the return, so the package cannot finish closing between finding the resource and
    // reading its URI.
    const DriverRegistry::AssetUse folder = DriverRegistry::instance().designAssetOf(pStore);
    if (!folder)
        return false;
    try {
        // An empty name means the asset itself. That succeeds whenever the folder is there; the
        // cast only decides whether its URI can be reported.
        if (zName.isEmpty()) {
            if (const auto* pAsset = dynamic_cast<const zel::IDesignAsset*>(folder.operator->()))
                zReportedName = pAsset->URI();
            return true;
        }
        const auto pResource = own(folder->findResource(zName));
        if (pResource)
            zReportedName = pResource->URI();
        return pResource != nullptr;
    } catch (const Exception&) {
        // A name that no resource can have; that has been reported.
        return false;
    }
}

} // namespace veltrix::platform::package::driver
