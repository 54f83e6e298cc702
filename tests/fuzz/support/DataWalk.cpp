/*
 * Visits whatever a loaded asset or store holds and uses it through typed objects as well as plain
 * containers. walkAsset() and walkStore() are the ways in: both hand objects to walkObject(),
 * which runs the operations of the type and then recurses into the children, while walkContainer()
 * covers the raw fields below a container. The walks write, relate and remove as they go, so a
 * caller must take whatever it needs from the data beforehand. One platform package, made on first
 * use, supplies the driver through which a bare store gets its types.
 */
#include "fuzz/support/DataWalk.h"

#include "fuzz/support/Target.h"

#include <veltrix/data/structure/IContainerFrontEnd.h>
#include <veltrix/data/type/IDriver.h>
#include <veltrix/data/type/gfx/v1/IMesh.h>
#include <veltrix/data/type/gfx/v1/IScene.h>
#include <veltrix/package/framework/Properties.h>
#include <zel/client/PlatformBroker.h>

namespace zel::test {
namespace {

namespace data = veltrix::platform::data;

using namespace data::type::asset::v1;
using namespace data::type::gfx::v1;
using namespace data::type::xref::v1;
using data::IContainer;
using data::IType;

/// The types that have operations of their own, or children that do.
constexpr std::uint32_t kTypeIDs[] = {IScene::_kID,         IRenderingSet::_kID, IRenderingNode::_kID,
                                      IRenderingMesh::_kID, IMesh::_kID,         IVertexSet::_kID,
                                      ILight::_kID,         IXRef::_kID,         IXRefTarget::_kID};

// Collects the children before any is visited, so that callers may remove them from the parent
// while they loop over the result. A parent without an enumeration gives an empty list.
std::vector<SharedPtr<IContainer>> childrenOf(const IContainer& parent)
{
    std::vector<SharedPtr<IContainer>> children;
    for (const auto spChildren = parent.children(); spChildren && spChildren->current(); spChildren->next())
        children.push_back(spChildren->current());
    return children;
}

/// Lets the address sanitizer check that a block is as long as it is said to be.
void touch(const void* pBlock, std::size_t nBytes)
{
    // An empty block may have no address at all, and its last index would wrap around, so it is
    // not touched.
    if (nBytes > 0) {
        // Reading the last byte is enough: for 12 bytes that is index 11. The volatile access
        // keeps the compiler from dropping a read whose value is not used.
        [[maybe_unused]] const volatile char nLast = static_cast<const char*>(pBlock)[nBytes - 1];
    }
}

void walkPrimitive(data::IPrimitive& primitive)
{
    std::string zBytes(primitive.size(), '\0');
    // The values are written back one element further on than they were read. With three elements
    // the write asks for 1 to 3, so it reaches past the old end.
    if (primitive.read(zBytes.data(), 0, primitive.count()))
        primitive.write(zBytes.data(), 1, primitive.count());
    primitive.format();
    primitive.link();
}

// A field is either a table, whose own fields are walked in turn, or it is taken as a primitive.
void walkFields(data::IPropertySet& set)
{
    for (const auto& spField : set.properties()) {
        data::framework::getString(&set, spField->name());
        spField->owner();
        if (const auto spTable = data::ITable::to(spField))
            walkFields(*spTable);
        else
            walkPrimitive(*data::IPrimitive::to(spField));
    }
}

void walkContainer(IContainer& container)
{
    container.text(u"en-us");
    walkFields(container);
    for (const auto& spChild : childrenOf(container))
        walkContainer(*spChild);
}

// A template because a mesh and the attributes of a tessellation both offer channels, without a
// common type being needed here.
template <class Channels>
void walkChannels(Channels& channels)
{
    for (std::uint32_t i = 0; i < channels.channelCount(); ++i) {
        IRenderingMesh::Channel& channel = *channels.channel(i);
        // The read has to come first: its result is the length in bytes against which data() is
        // then checked.
        const std::uint32_t nBytes = channel.read(0, 0);
        touch(channel.data(), nBytes);
        if (nBytes > 0)
            channel.write(channel.data(), channel.count(), 1);
    }
}

void walkTessellation(IRenderingMesh::Tessellation& tessellation)
{
    if (tessellation.read(0) > 0) {
        // The length is worked out from the counts, as the indices have 32 bits: 4 faces of degree
        // 3 make 4 * 4 * 3 = 48 bytes. Starting with sizeof keeps the product in std::size_t.
        touch(tessellation.data(), sizeof(std::uint32_t) * tessellation.count() * tessellation.degree());
        tessellation.write(tessellation.data(), tessellation.count(), 1);
    }
    IRenderingMesh::Attributes& attributes = *tessellation.attributes();
    walkChannels(attributes);
    // A mapping is a tessellation itself and may have attributes with a mapping again, hence the
    // recursion.
    if (attributes.mapping())
        walkTessellation(*attributes.mapping());
}

void walkMesh(IRenderingMesh& mesh)
{
    walkChannels(mesh);
    for (std::uint32_t i = 0; i < mesh.tessellationCount(); ++i)
        walkTessellation(*mesh.tessellation(i));
}

void walkScene(IScene& scene)
{
    scene.geometry();
    scene.xref();
    const auto spObjects = scene.objects();
    if (!spObjects)
        return;
    // The nodes are listed before the loop, since each pass removes the one it has just related
    // and unrelated.
    for (const auto& spNode : childrenOf(*spObjects->typeInfo()->container())) {
        scene.relate(IScene::eConnecting, spNode->name(), u"node");
        scene.unrelateAll(IScene::eParenting, spNode->name());
        scene.removeNode(spNode->name());
    }
}

void walkObject(IType& object);

void walkObjects(const SharedPtr<data::ITypeEnum>& spObjects)
{
    for (SharedPtr<IType> spObject; spObjects && spObjects->current(spObject); spObjects->next())
        walkObject(*spObject);
}

// The first type that fits decides which operations are run. They come before the children, so for
// a scene the children listed below are those left after its nodes were removed.
void walkObject(IType& object)
{
    if (auto* pScene = dynamic_cast<IScene*>(&object))
        walkScene(*pScene);
    else if (auto* pMesh = dynamic_cast<IRenderingMesh*>(&object))
        walkMesh(*pMesh);
    else if (auto* pLight = dynamic_cast<ILight*>(&object))
        pLight->type();
    else if (SharedPtr<IXRefTargetResolution> spResolution; auto* pTarget = dynamic_cast<IXRefTarget*>(&object))
        pTarget->resolution(spResolution, u"file");

    // A child that passes for several types is entered as the first alone, or the walk would double at every level.
    std::map<WideString, SharedPtr<IType>> children;
    // The map is keyed by name and try_emplace() keeps the first entry, so a child that is listed
    // both as a node and as a mesh is entered once.
    for (const std::uint32_t nTypeID : kTypeIDs) {
        SharedPtr<data::ITypeEnum> spChildren;
        object.children(spChildren, nTypeID);
        for (SharedPtr<IType> spChild; spChildren && spChildren->current(spChild); spChildren->next())
            children.try_emplace(spChild->typeInfo()->container()->name(), spChild);
    }
    for (const auto& [zName, spChild] : children)
        walkObject(*spChild);
}

// The raw bytes are read in an attempt of their own, so that an unreadable stream does not stop
// the typed walk. The commit comes last, to take in what the walks changed.
void walkResource(IResource& resource)
{
    if (SharedPtr<IDataReader> spReader; resource.reader(spReader))
        attempt([&] { drain(*spReader); });
    walkObject(resource);
    if (const auto spContent = resource.interop())
        walkContainer(*spContent);
    resource.commit();
}

} // namespace

WideString declarePointFormat(data::ISchemaLocator& locator)
{
    // No table is filled in when createTable() gives none, yet the name is returned all the same.
    // Callers may thus ask for the format repeatedly on one store.
    if (const auto spPoint = data::IContainerFrontEnd::toplevel(locator.dataStore(), u"formats")->createTable(u"point"))
        spPoint->createPrimitive(u"xyz", data::metadata::eScalar)->resize(3);
    return u"formats.point";
}

void drain(IDataReader& reader)
{
    // Static because 1 MiB is a lot for the stack. All calls share the block and nobody reads it
    // afterwards, so drain() must not run on two threads at once.
    static char block[1 << 20];
    // Only a reader that opened is read and closed. At most 1,048,576 bytes are asked for, which
    // bounds the time spent on content that unpacks to far more.
    if (reader.open()) {
        core::io::readFully(reader, block, sizeof block);
        reader.close();
    }
}

void walkAsset(IAsset& asset)
{
    // Declared before anything is walked, so that channels which name the point format can find it
    // in this asset's own store.
    declarePointFormat(*asset.typeInfo()->driver()->schemaLocator());
    core::ZELUUID identifier;
    asset.identifier(identifier);
    asset.readOnly();
    walkObject(asset);

    SharedPtr<data::ITypeEnum> spReferences;
    asset.references(spReferences);
    walkObjects(spReferences);

    SharedPtr<IEnumeration<SharedPtr<IResource>>> spResources;
    // The enumeration is tested for null before each use, as an asset may not supply one. Single
    // entries may be null too and are passed over.
    for (asset.resources(spResources); spResources && spResources->valid(); spResources->next()) {
        if (const auto spResource = spResources->current())
            walkResource(*spResource);
    }
    // The asset of a design component lists neither its resources nor its sub-assets.
    if (SharedPtr<IResource> spResource; !spResources && asset.resource(spResource, u"interop"))
        walkResource(*spResource);

    // Sub-assets are walked in full, each with its own commit, before the asset that holds them
    // commits.
    SharedPtr<IEnumeration<SharedPtr<IAsset>>> spAssets;
    for (asset.assets(spAssets); spAssets && spAssets->valid(); spAssets->next()) {
        if (const auto spAsset = spAssets->current())
            walkAsset(*spAsset);
    }
    asset.commit();
}

void walkStore(const SharedPtr<data::IDataStore>& spStore)
{
    for (const char16_t* zName : {u"", u"content"}) {
        // A store need not have either container, so a missing one is skipped and the other still
        // tried.
        const auto spTop = data::IContainerFrontEnd::find(spStore, zName);
        if (!spTop)
            continue;
        for (const auto& spChild : childrenOf(*spTop)) {
            // A store does not come with objects, so each child is offered to the factory of each
            // type in turn. A child that several accept is walked once as each of them.
            for (const std::uint32_t nTypeID : kTypeIDs) {
                if (SharedPtr<IType> spObject; platformDriver().factory(nTypeID)->create(spObject, &platformDriver(),
                                                                                         spTop.get(), spChild->name()))
                    walkObject(*spObject);
            }
        }
        // The generic walk follows the typed one and the removal ends it, because neither walk
        // would find anything once the children are gone.
        walkContainer(*spTop);
        for (const auto& spChild : childrenOf(*spTop))
            spTop->removeChild(spChild->name());
    }
}

data::IDriver& platformDriver()
{
    // The package is kept for the life of the process, because the driver is handed out as a plain
    // reference that is reached through it. The point format is declared in its store once, before
    // the first caller sees the driver.
    static const auto spPackage = [] {
        SharedPtr<client::platform::IPackage> spNew;
        makeShared<client::PlatformBroker>()->open(spNew, {});
        declarePointFormat(*spNew->typeInfo()->driver()->schemaLocator());
        return spNew;
    }();
    return *spPackage->typeInfo()->driver();
}

} // namespace zel::test
