/*
 * Runs the same checks of typed objects on a design component and on a platform package. They
 * cover opening and listing by type, default values, typed access to fields, linked values,
 * factories and cross references. Where the two back ends differ, the expected result is
 * `isPlatform()` itself, so one line states both outcomes.
 */
#include "package/driver/AssetFixture.h"

#include <veltrix/package/framework/Bindings.h>
#include <veltrix/package/framework/Factory.h>
#include <veltrix/package/infrastructure/v1/SceneObjects.h>

namespace zel::test {
namespace {

class TypedObjects : public EitherDriver {};

// `find()` opens what exists, while `child()` also creates. A name that is taken by another type
// is refused by both.
TEST_P(TypedObjects, OpenOnlyChildrenOfTheirOwnType)
{
    EXPECT_FALSE(spAsset->find<ICamera>(u"eye"));
    const auto spCamera = spAsset->child<ICamera>(u"eye");
    ASSERT_TRUE(spCamera);
    EXPECT_EQ(spCamera->typeInfo()->typeID(), ICamera::_kID);
    EXPECT_EQ(spCamera->typeInfo()->version(), 1u);

    // An environment has the same fields as a camera.
    SharedPtr<IType> spOther = spCamera;
    // The fields cannot tell the two types apart, so the refusal must rest on the recorded type. A
    // failed `child()` leaves the passed pointer as it was, whereas a failed `as()` clears it.
    EXPECT_FALSE(spAsset->child(spOther, IEnvironment::_kID, u"eye"));
    EXPECT_EQ(spOther, spCamera);
    EXPECT_FALSE(spCamera->as(spOther, IEnvironment::_kID));
    EXPECT_FALSE(spOther);
    EXPECT_TRUE(spCamera->as(spOther, ICamera::_kID));
    // Asking for the object's own type gives a new object, not the same pointer.
    EXPECT_NE(spOther, spCamera);

    EXPECT_FALSE(spAsset->remove(IEnvironment::_kID, u"eye"));
    EXPECT_FALSE(spCamera->remove(ICamera::_kID, u""));
    EXPECT_TRUE(spAsset->remove(ICamera::_kID, u"eye"));
    EXPECT_FALSE(spAsset->find<ICamera>(u"eye"));

    // A rendering mesh can be viewed as a mesh, but a plain mesh does not become a rendering mesh.
    EXPECT_TRUE(spAsset->child<IRenderingMesh>(u"rendering")->as(spOther, IMesh::_kID));
    EXPECT_FALSE(spAsset->child<IMesh>(u"plain")->as(spOther, IRenderingMesh::_kID));
}

// Mixes the types so that the enumeration has to skip children between matches: lights are found
// as "b d ". A type without children and an unknown type both give an empty list, not a failure.
TEST_P(TypedObjects, EnumerateOneType)
{
    spAsset->child<ICamera>(u"a");
    spAsset->child<ILight>(u"b");
    spAsset->child<ICamera>(u"c");
    spAsset->child<ILight>(u"d");
    spAsset->child<ITexture>(u"e");

    constexpr std::uint32_t kUnknownID = 9999;
    const std::pair<std::uint32_t, std::string> cases[] = {
        {ILight::_kID, "b d "}, {ICamera::_kID, "a c "}, {IMaterial::_kID, ""}, {kUnknownID, ""}};
    for (const auto& [nTypeID, zExpected] : cases) {
        SharedPtr<ITypeEnum> spChildren;
        ASSERT_TRUE(spAsset->children(spChildren, nTypeID));
        EXPECT_EQ(namesOf(*spChildren), zExpected);
        EXPECT_FALSE(spChildren->next());
    }

    SharedPtr<ITypeEnum> spCameras;
    spAsset->children(spCameras, ICamera::_kID);
    // The enumeration was taken before the removal but walked after it, and must not show the
    // removed child.
    spAsset->remove(ICamera::_kID, u"a");
    EXPECT_EQ(namesOf(*spCameras), "c ");

    SharedPtr<IType> spUnknown;
    EXPECT_FALSE(spAsset->child(spUnknown, kUnknownID, u"f"));
    // The refused type must not leave an empty child under the name.
    EXPECT_FALSE(fieldsOf(spAsset)->hasChild(u"f"));
}

// Drops the asset and the package while a mesh and an enumeration are still held. Data in the
// fields stays readable, and data in a linked resource does not.
TEST_P(TypedObjects, StaySafeToCallAfterTheirPackageHasGone)
{
    const Points points{{1, 2, 3}};
    const WideString zPoint = declarePoint(*driver().schemaLocator());
    auto spMesh = spAsset->child<IRenderingMesh>(u"mesh");
    // Channel 0 has no link and keeps its point in the fields. Channel 1 keeps its point in
    // points.bin, which goes with the package, so it later counts 0 and refuses to write.
    for (const char* zLink : {"", "points.bin"})
        ASSERT_TRUE(spMesh->addChannel(zPoint, zLink)->write(points.data(), 0, 1));
    SharedPtr<ITypeEnum> spMeshes;
    spAsset->children(spMeshes, IRenderingMesh::_kID);

    spAsset.reset();
    pPackage.reset();
    EXPECT_EQ(read(*spMesh->channel(0)), points);
    EXPECT_EQ(spMesh->channel(1)->count(), 0u);
    EXPECT_FALSE(spMesh->channel(1)->write(points.data(), 0, 1));
    EXPECT_TRUE(spMesh->find<IVertexSet>(u"default"));

    // Now the enumeration is the last holder, and it still has to reach the mesh by name.
    spMesh.reset();
    EXPECT_EQ(namesOf(*spMeshes), "mesh ");
}

TEST_P(TypedObjects, StartWithTheirSchemasDefaults)
{
    const auto spNode = spAsset->child<IRenderingNode>(u"node");
    std::array<double, 16> transform{};
    ASSERT_TRUE(getValue(fieldsOf(spNode), u"transform", transform));
    // The 16 values form the 4 by 4 identity matrix, so a new node does not move its content.
    EXPECT_EQ(transform, (std::array<double, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(findPrimitive(fieldsOf(spNode), u"bbox")->count(), 6u);
    EXPECT_EQ(findPrimitive(fieldsOf(spAsset->child<IRenderingSet>(u"set")), u"bbox")->count(), 6u);
    EXPECT_EQ(findPrimitive(fieldsOf(spAsset->child<ISubMesh>(u"range")), u"offsets")->count(), 4u);

    const auto spLight = spAsset->child<ILight>(u"lamp");
    // Storing accepts each of these values, and reading sorts them out: 5 stays 5, 6 comes back as
    // 0, and 0x102 as 2, its low byte.
    for (const auto& [nStored, nRead] : {std::pair{5u, 5u}, {6u, 0u}, {0x102u, 2u}}) {
        EXPECT_TRUE(spLight->type(nStored));
        EXPECT_EQ(spLight->type(), nRead);
    }
}

// A value must match in type and in shape. The accessors answer false or an empty string instead
// of converting, and do not create a field that is absent.
TEST_P(TypedObjects, AccessorsRefuseAValueOfAnotherType)
{
    const auto spNode = spAsset->child<IRenderingNode>(u"node");
    IContainer* pFields = fieldsOf(spNode);
    pFields->createTable(u"table");
    // Written with its three letters and no terminator, the text must still be read to its right
    // end.
    pFields->createPrimitive(u"short text", eString)->write(u"abc", 0, 3);
    EXPECT_EQ(getString(pFields, u"short text"), u"abc");

    // In turn: an array of numbers, another array, a table that is no primitive, a name that does
    // not exist, and an empty name.
    for (const char* zName : {"transform", "bbox", "table", "absent", ""}) {
        SCOPED_TRACE(zName);
        std::uint32_t nValue = 0;
        EXPECT_FALSE(getValue(pFields, zName, nValue));
        EXPECT_FALSE(setUInt32(pFields, zName, 1));
        EXPECT_FALSE(setBool(pFields, zName, true));
        EXPECT_FALSE(setString(pFields, zName, u"text"));
        EXPECT_EQ(getString(pFields, zName), u"");
    }

    // A null string and an empty one differ: the first is refused, the second is stored. Storing
    // it after "longer" must shrink the value to a single unit.
    EXPECT_FALSE(setString(pFields, u"fullname", WideString()));
    EXPECT_TRUE(setString(pFields, u"fullname", u"longer"));
    EXPECT_TRUE(setString(pFields, u"fullname", u""));
    EXPECT_EQ(findPrimitive(pFields, u"fullname")->count(), 1u);
}

// Two bindings on one primitive share the linked resource, so what one writes the other reads, and
// the primitive itself stays empty.
TEST_P(TypedObjects, LinkedValuesLiveInTheirResourceAndAreSharedByBindings)
{
    const auto spText = fieldsOf(spAsset)->createPrimitive(u"notes", eString);
    spText->link(u"notes.bin");
    ValueBinding first(*spText, driver().uriResolver());
    const ValueBinding second(*spText, driver().uriResolver());
    SharedPtr<IDataStream> spCreated;
    // Succeeds with the create flag off and before the first write, so the resource exists
    // already.
    EXPECT_TRUE(driver().uriResolver()->readwrite(spCreated, spText->dataStore().get(), u"notes.bin", false, {}));

    ASSERT_TRUE(first.write(u"linked", 0, 6));
    EXPECT_EQ(second.text(), u"linked");
    EXPECT_EQ(spText->count(), 0u);

    {
        // The open reader blocks writers. The write must then fail, and must not fall back to
        // storing the text in the primitive, which the count of 0 confirms.
        const auto spReader = openReader(u"notes.bin");
        EXPECT_EQ(second.text(), u"linked");
        EXPECT_FALSE(first.write(u"lost", 0, 4));
        EXPECT_FALSE(first.resize(1));
        EXPECT_EQ(spText->count(), 0u);
    }

    // Grows the value from 6 to 5000 units and then shrinks it to 2. The old text is gone both
    // times, so a resize does not keep the content.
    for (const std::uint64_t nCount : {5000, 2}) {
        ASSERT_TRUE(first.resize(nCount));
        EXPECT_EQ(second.count(), nCount);
        EXPECT_EQ(second.text(), u"");
    }
    char16_t units[3];
    // Three units are asked for where two exist, and the read is refused as a whole.
    EXPECT_FALSE(second.read(units, 0, 3));
}

// A factory decides by its schema type whether a child conforms. That type can be replaced, while
// the factory's own name stays the same.
TEST_P(TypedObjects, AFactoryCanBePointedAtAnotherSchemaType)
{
    const WideString zCamera = driver().factory(ICamera::_kID)->name();
    spAsset->child<ICamera>(u"camera");
    spAsset->child<IEnvironment>(u"sky");
    Factory<veltrix::platform::package::infrastructure::v1::Camera, ICamera, 1, 0> factory(driver().schemaLocator(),
                                                                                           zCamera);

    // An unknown type is refused and leaves the camera type in force, as the next line checks.
    EXPECT_FALSE(factory.schema(u"no.such.type"));
    EXPECT_TRUE(factory.conforms(fieldsOf(spAsset), u"camera"));
    EXPECT_TRUE(factory.schema(driver().factory(IEnvironment::_kID)->name()));
    EXPECT_TRUE(factory.conforms(fieldsOf(spAsset), u"sky"));
    EXPECT_EQ(factory.name(), zCamera);
    // An empty name brings back the factory's own type, so the environment no longer conforms.
    EXPECT_TRUE(factory.schema(u""));
    EXPECT_FALSE(factory.conforms(fieldsOf(spAsset), u"sky"));
}

// Targets are looked up or created by tag, depending on the last argument. The platform accepts a
// repeated creation of "bolt" and supports resolutions, and the design side refuses both.
TEST_P(TypedObjects, CrossReferencesKeepTaggedTargets)
{
    // Made before the first call, so that it is there to collect the messages asked for later.
    const Reports reports;
    SharedPtr<IXRef> spXRef;
    SharedPtr<IXRefTarget> spTarget;
    ASSERT_TRUE(spAsset->createReference(spXRef, u"library", {}));
    EXPECT_FALSE(spXRef->target(spTarget, u"bolt", false));
    EXPECT_FALSE(spXRef->target(spTarget, u"", true));
    EXPECT_EQ(static_cast<bool>(reports.has(Reports::eWarning, "cannot find untagged target")), isPlatform());

    ASSERT_TRUE(spXRef->target(spTarget, u"nut", true));
    ASSERT_TRUE(spXRef->target(spTarget, u"bolt", true));
    EXPECT_EQ(spXRef->target(spTarget, u"bolt", true), isPlatform());
    EXPECT_TRUE(spXRef->target(spTarget, u"bolt", false));

    SharedPtr<IXRefTargetResolution> spResolution;
    EXPECT_FALSE(spTarget->resolution(spResolution, u"disk"));
    EXPECT_EQ(spTarget->createResolution(spResolution, u"disk", u"parts/bolt.zel"), isPlatform());
    // False on both sides for different reasons: the platform already has a resolution "disk", and
    // the design side makes none.
    EXPECT_FALSE(spTarget->createResolution(spResolution, u"disk", u"elsewhere"));
    EXPECT_EQ(spTarget->resolution(spResolution, u"disk"), isPlatform());
    if (isPlatform()) {
        EXPECT_EQ(getString(fieldsOf(spResolution), u"path"), u"parts/bolt.zel");
        EXPECT_FALSE(spTarget->createResolution(spResolution, u"", u"path"));
        EXPECT_TRUE(reports.has(Reports::eWarning, "cannot create untagged resolution"));
        // The path is a null string, which cannot be stored, so the creation fails with an error
        // and not just a warning.
        EXPECT_FALSE(spTarget->createResolution(spResolution, u"pathless", WideString()));
        EXPECT_TRUE(reports.has(Reports::eError, "failed to set property"));
    }

    // A child of another type is not a target, even when the name matches.
    spXRef->child<ICamera>(u"no target");
    EXPECT_FALSE(spXRef->removeTarget(u"no target"));
    // Removing by object also clears the caller's pointer, leaving "nut" as the remaining target.
    EXPECT_TRUE(spXRef->removeTarget(spTarget));
    EXPECT_FALSE(spTarget);
    SharedPtr<ITypeEnum> spTargets;
    ASSERT_TRUE(spXRef->targets(spTargets));
    EXPECT_EQ(namesOf(*spTargets), "nut ");
}

// The prefix is left empty, and the name function labels the two runs Design for false and
// Platform for true.
INSTANTIATE_TEST_SUITE_P(, TypedObjects, EitherDriver::both(), EitherDriver::nameOf);

} // namespace
} // namespace zel::test
