/*
 * Holds the version-1 package schema as one constant table and declares it in a data service. A
 * row names a type and, where the type has objects of its own, pairs an implementation class with
 * its interface through factoryOf, followed by the fields. Rows refer to one another by schema
 * name, so the names that occur more than once are constants. SchemaBuilder::build hands the whole
 * table over in one call, so a new type or field is added by editing the table alone.
 */
#include "package/infrastructure/v1/SchemaBuilder.h"

#include "package/framework/SchemaTable.h"

#include <veltrix/package/infrastructure/v1/Asset.h>
#include <veltrix/package/infrastructure/v1/Package.h>
#include <veltrix/package/infrastructure/v1/Reference.h>
#include <veltrix/package/infrastructure/v1/RenderingMesh.h>
#include <veltrix/package/infrastructure/v1/Resource.h>
#include <veltrix/package/infrastructure/v1/Scene.h>
#include <veltrix/package/infrastructure/v1/SceneObjects.h>

namespace veltrix::platform::package::infrastructure::v1 {
namespace {

using namespace data::framework;
using enum data::metadata::teValueType;

// The row of this type has an empty factory: it only contributes the fields common to assets, such
// as "identifier" and "version". The rows of the package and of the package asset both name it
// after their own fields.
constexpr std::u16string_view kzDataAsset = u"schema.veltrix.data.1.asset";
// The package row names this type in its last place, although the row that declares it comes
// after, at the end of the table.
constexpr std::u16string_view kzPackageAsset = u"schema.veltrix.package.1.asset";
// The row of the rendering mesh names this type in its last place and leaves the place before it
// empty, where the package rows put kzDataAsset.
constexpr std::u16string_view kzMesh = u"schema.veltrix.data.gfx.1.mesh";

// Package and package asset have this as their one field besides those of kzDataAsset.
constexpr FieldRow kReserved{u"reserved", eString};

// clang-format off
constexpr TypeRow kTypes[] = {
    {kzDataAsset, {},
     {{u"name", eString}, {u"identifier", eUUID}, {u"created", eTime}, {u"updated", eTime}, {u"updates", eUInt32},
      {u"version", eVersion}, {u"author", eString}, {u"description", eString}, {u"read only", eBool}}},
    {u"schema.veltrix.data.1.resource", factoryOf<Resource, data::type::asset::v1::IResource, 2>(),
     {{u"name", eURI}, {u"type", eString}, {u"size", eUInt64}, {u"incore", eUInt64}, {u"created", eTime},
      {u"updated", eTime}, {u"interop content", eBool},
      {.zName = u"algorithm", .eType = eString, .zDefaultText = u"deflate", .zTable = u"compression"},
      {.zName = u"mode", .eType = eString, .zDefaultText = u"fastest", .zTable = u"compression"}}},
    {u"schema.veltrix.data.1.xref", factoryOf<Reference, xref::IXRef, 2>(), {{u"dependency", eBool}}},
    {u"schema.veltrix.data.1.xref-target", factoryOf<Target, xref::IXRefTarget>(),
     {{u"library", eBool}, {u"type", eString}}},
    {u"schema.veltrix.data.1.xref-target-resolution", factoryOf<Resolution, xref::IXRefTargetResolution>(),
     {{u"path", eURI}}},

    {kzMesh, factoryOf<Mesh, gfx::IMesh>(), {kIsManifold}},
    {u"schema.veltrix.data.gfx.1.vset", factoryOf<VSet, gfx::IVertexSet>()},
    {u"schema.veltrix.data.gfx.1.scene", factoryOf<Scene, gfx::IScene, 1>(), {kFullName}},
    {u"schema.veltrix.data.gfx.1.rnode", factoryOf<RenderingNode, gfx::IRenderingNode>(),
     {kFullName, kBoundingBox, {u"transform", eMtx4x4}}},
    {u"schema.veltrix.data.gfx.1.rset", factoryOf<RenderingSet, gfx::IRenderingSet, 1>(),
     {kFullName, kBoundingBox, {u"root", eString}}},
    {u"schema.veltrix.data.gfx.1.rmesh", factoryOf<RenderingMesh, gfx::IRenderingMesh>(),
     {kIsManifold, kFullName}, {}, kzMesh},
    {u"schema.veltrix.data.gfx.1.submesh", factoryOf<SubMesh, gfx::ISubMesh>(), {{u"offsets", eUInt32, 4}, kFullName}},
    {u"schema.veltrix.data.gfx.1.light", factoryOf<Light, gfx::ILight>(), {{u"type", eUInt8, 1}, kFullName}},
    {u"schema.veltrix.data.gfx.1.camera", factoryOf<Camera, gfx::ICamera>(), {kFullName}},
    {u"schema.veltrix.data.gfx.1.material", factoryOf<Material, gfx::IMaterial>(),
     {kFullName, {u"shading model", eUInt8}}},
    {u"schema.veltrix.data.gfx.1.texture", factoryOf<Texture, gfx::ITexture>(), {kFullName, {u"uv", eString}}},
    {u"schema.veltrix.data.gfx.1.texture-source", factoryOf<TextureSource, gfx::ITextureSource>(), {kFullName}},
    {u"schema.veltrix.data.gfx.1.scenefx", factoryOf<SceneEffect, gfx::ISceneEffect>(), {kFullName}},
    {u"schema.veltrix.data.gfx.1.environment", factoryOf<Environment, gfx::IEnvironment>(), {kFullName}},
    {u"schema.veltrix.data.gfx.1.procedural-geom", factoryOf<ProceduralGeometry, gfx::IProceduralGeometry>(),
     {kFullName}},

    {u"schema.veltrix.package.1.package", factoryOf<Package, IPackage>(IPackage::knTypeID),
     {kReserved}, kzDataAsset, kzPackageAsset},
    {kzPackageAsset, factoryOf<Asset, IAsset>(), {kReserved}, kzDataAsset},
};
// clang-format on

} // namespace

void SchemaBuilder::build(services::infrastructure::PlatformDataService& service)
{
    // Field types here must agree with what the accessors store: the "type" of a light is declared
    // as eUInt8, and Light::type therefore writes a std::uint8_t.
    declareSchema(service, kTypes);
}

} // namespace veltrix::platform::package::infrastructure::v1
