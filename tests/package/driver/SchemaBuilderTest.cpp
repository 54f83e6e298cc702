/*
 * Checks the types that a platform broker's data service offers: that a listed id makes objects
 * which only its own factory accepts, save for one view, which stored containers pass as package
 * or asset, and that defaults and schemas stay separate. Objects are made by create() as named
 * children of one top container, and calling it again with a taken name opens what is stored there
 * if the type fits.
 */
#include "package/driver/AssetFixture.h"

#include <veltrix/core/storage/datastore/IDataStore.h>

namespace zel::test {
namespace {

using client::platform::IPackage;

/// A schema of its own and a container to make objects in.
class PlatformSchema : public testing::Test {
protected:
    SharedPtr<IType> create(std::uint32_t nTypeID, const WideString& zName)
    {
        SharedPtr<IType> spObject;
        // A factory that declines leaves spObject empty, which is how the tests see a refusal.
        service.factory(nTypeID)->create(spObject, &service, spTop.get(), zName);
        return spObject;
    }

    const SharedPtr<client::PlatformBroker> spBroker = makeShared<client::PlatformBroker>();
    // Refers into the broker, so spBroker must stay declared before it.
    data::IDriver& service = spBroker->dataService();
    const SharedPtr<IContainer> spTop = data::IContainerFrontEnd::toplevel(data::IDataStore::make(), u"");
};

TEST_F(PlatformSchema, EveryTypeHasItsOwnIdAndTable)
{
    const std::uint32_t typeIDs[] = {
        IAsset::_kID,         IResource::_kID,     IXRef::_kID,          IXRefTarget::_kID, IXRefTargetResolution::_kID,
        IMesh::_kID,          IVertexSet::_kID,    IScene::_kID,         ICamera::_kID,     IRenderingNode::_kID,
        ISubMesh::_kID,       IRenderingSet::_kID, IRenderingMesh::_kID, ILight::_kID,      IProceduralGeometry::_kID,
        ITextureSource::_kID, ITexture::_kID,      ISceneEffect::_kID,   IMaterial::_kID,   IEnvironment::_kID};
    for (const std::uint32_t nTypeID : typeIDs) {
        const std::string zName = std::to_string(nTypeID);
        // Each object is named by its id, so an id listed twice fails here.
        ASSERT_FALSE(spTop->hasChild(zName));
        const auto spObject = create(nTypeID, zName);
        ASSERT_TRUE(spObject) << nTypeID;
        EXPECT_EQ(spObject->typeInfo()->typeID(), nTypeID);
        for (const std::uint32_t nOtherID : typeIDs) {
            // IRenderingMesh is a view of a mesh: the IMesh factory accepts its objects, but its
            // own factory declines a plain mesh.
            const bool bView = nTypeID == IRenderingMesh::_kID && nOtherID == IMesh::_kID;
            EXPECT_EQ(service.factory(nOtherID)->conforms(spTop.get(), zName), nOtherID == nTypeID || bView);
        }
    }
    EXPECT_FALSE(create(IXRefProduct::_kID, u"product"));
}

TEST_F(PlatformSchema, APackageIsAnAssetButNotTheOtherWayRound)
{
    const auto spPackage = create(IPackage::knTypeID, u"package");
    std::string zFields;
    for (const auto& spField : fieldsOf(spPackage)->properties())
        zFields += spField->name().utf8() + ',';
    EXPECT_EQ(zFields, "name,identifier,created,updated,updates,version,author,description,read only,reserved,");

    EXPECT_TRUE(create(IAsset::_kID, u"package"));
    EXPECT_TRUE(create(IAsset::_kID, u"asset"));
    // The name already holds a plain asset, which the package factory declines.
    EXPECT_FALSE(create(IPackage::knTypeID, u"asset"));
}

TEST_F(PlatformSchema, DefaultsAreCopiedAndSchemasAreNotShared)
{
    const auto compressionOf = [&](const WideString& zResource) {
        return data::ITable::to(fieldsOf(create(IResource::_kID, zResource))->property(u"compression"));
    };
    // If both resources shared one default table, this max would turn up in second below.
    EXPECT_TRUE(setString(compressionOf(u"first"), u"mode", u"max"));
    EXPECT_EQ(getString(compressionOf(u"second"), u"mode"), u"fastest");
    EXPECT_EQ(getString(compressionOf(u"second"), u"algorithm"), u"deflate");

    const WideString zPoint = declarePoint(*service.schemaLocator());
    // A point declared at one broker must stay unknown to the next.
    EXPECT_FALSE(makeShared<client::PlatformBroker>()->dataService().schemaLocator()->find(zPoint));
}

} // namespace
} // namespace zel::test
