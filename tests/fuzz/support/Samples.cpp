/*
 * Builds sample content through the same interfaces that clients use: property tables, references,
 * scenes, connected assets and whole data stores. The add functions write into an object that the
 * caller passes in, while the store functions create a store and hand it back. Values of design
 * properties all get their content from one helper that finds the suitable accessor by trial.
 * Things are created before others refer to them by name, so the order of the calls matters.
 */
#include "fuzz/support/Samples.h"

#include "fuzz/support/DataWalk.h"

#include <veltrix/core/memory/Ownership.h>
#include <veltrix/core/storage/datastore/IDataStore.h>
#include <veltrix/data/structure/IContainerFrontEnd.h>
#include <veltrix/data/type/IDriver.h>
#include <veltrix/data/type/gfx/v1/IScene.h>
#include <zel/design/metadata/Units.h>
#include <zel/design/reference/IDesignReference.h>

namespace zel::test {
namespace {

using namespace veltrix::platform::data::type::gfx::v1;
using namespace veltrix::platform::data::type::asset::v1;
using namespace veltrix::platform::data::type::xref::v1;
using veltrix::platform::data::IContainer;
using veltrix::platform::data::IContainerFrontEnd;
using veltrix::platform::data::IDataStore;
using enum IDesignProperty::teValueType;

/// Only the accessor that suits the type has an effect.
void fill(IDesignPropertyValue& value)
{
    // The thirteen elements not listed are zero. The third listed is far beyond the range of a
    // float, so it survives only where doubles are kept.
    constexpr double kMatrix[16] = {1, 0.1, -2.5e300};
    DesignPropertyValueData& data = value.data();
    // Each call answers whether the value's type took the data, and || stops at the first that
    // did: a value of type double passes over the calls up to 1.5f and keeps 0.1. The suffixes and
    // casts choose the overload, so they must stay. The text holds a character that XML has to
    // escape and one outside ASCII.
    data.set(true) || data.set(7) || data.set(7u) || data.set(std::int64_t{-7}) || data.set(std::uint64_t{7}) ||
        data.set(1.5f) || data.set(0.1) || data.set(kMatrix) || data.set(WideString(u"a<\u00E9"), u"fr-FR") ||
        data.set("\x01\xFF", 2) || data.array(u"nested", eInt8);
}

void addGeometry(IRenderingMesh& mesh)
{
    constexpr float kCorners[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    constexpr std::uint32_t kTriangle[] = {0, 1, 2};

    // Declared first, because the channels below are created by this name.
    const WideString zPoint = declarePointFormat(*mesh.typeInfo()->driver()->schemaLocator());
    mesh.addChannel(zPoint, {})->write(kCorners, 0, 3);
    mesh.addChannel(zPoint, u"normals.bin")->write(kCorners, 0, 3);
    mesh.addTessellation(3, u"linked", u"faces.bin")->write(kTriangle, 0, 1);

    IRenderingMesh::Tessellation& faces = *mesh.addTessellation(3, u"faces", {});
    // One record is a face of three indices, so a count of 1 covers all of kTriangle.
    faces.write(kTriangle, 0, 1);
    faces.createAttributes()->addChannel(zPoint, {})->write(kCorners, 0, 1);
    faces.attributes()->mapping()->write(kTriangle, 0, 3);
}

} // namespace

void addPrimitives(IDesignPropertyTable& table)
{
    // Relies on the enumerators from eBinary to eProperty being numbered without gaps. The number
    // goes into the name, which keeps the names distinct.
    for (unsigned nType = eBinary; nType <= eProperty; ++nType) {
        const auto pPrimitive =
            own(table.createPrimitive("p" + std::to_string(nType), IDesignProperty::teValueType(nType)));
        fill(*own(pPrimitive->value()));
    }
}

void addCollections(IDesignPropertyTable& table)
{
    for (const auto eType : {eString, eVec2, eProperty}) {
        const auto pArray = own(own(table.createArray("a" + std::to_string(eType), eType))->value());
        fill(*own(IDesignPropertyValueArray::Cast(pArray.get())->element(1)));

        // The key type follows the value type: eVec2 gets eInt32 keys, while eString and eProperty
        // get eString keys.
        const auto pValue =
            own(own(table.createMap("m" + std::to_string(eType), eType == eVec2 ? eInt32 : eString, eType))->value());
        IDesignPropertyValueMap& map = *IDesignPropertyValueMap::Cast(pValue.get());
        const auto pKey = own(map.createKey());
        // The key is filled before the map is asked for the value that belongs to it.
        fill(*pKey);
        fill(*own(map.value(pKey.get())));
    }

    const auto pBase = own(table.createTable(u"base"));
    // The unit is registered before a property is created with it.
    pBase->registerUnit(data::unitCode("MilliMeter"), eDouble);
    const auto pWidth = own(pBase->createUnitPrimitive(u"width", data::unitCode("MilliMeter")));
    pWidth->mandatory(true);
    own(pWidth->displayName(u"de-DE"))->name(u"Breite");
    // The base is named by its path, so this expects the table passed in to be called "default
    // table". The width is declared in the base alone and is reached, and given its value, through
    // the derived table.
    fill(*own(own(own(table.createTable(u"derived", u"default table.base"))->property(u"width"))->value()));
}

void addReference(IDesignAsset& asset)
{
    const auto pReference = own(asset.createReference(u"drive"));
    pReference->dependency(true);
    const auto pTarget = own(pReference->createTarget(IDesignReferenceTarget::eComponent));
    own(own(own(pTarget->createLast(u"last.zel"))->createContext())->createProduct(u"Pumps", u"1"))->signature(u"s");
    own(own(pTarget->createFingerprint())->createDigest(u"sha1", u"00")).reset();
    // Each resolution is tied to the target by the last argument, so the handles can go at once.
    // They are numbered 1 to 3, one for each kind.
    own(IDesignReferenceFile::Create(1, u"motor.zel", IDesignReferenceFile::eProject, pTarget.get()))->project(u"p");
    own(IDesignReferenceURL::Create(2, u"http://example.com/motor.zel", pTarget.get()))->internalUri(u"/K/c");
    own(IDesignReferenceInternal::Create(3, u"/K/c", pTarget.get())).reset();
}

void addScene(veltrix::platform::data::IType& parent)
{
    const auto spScene = parent.child<IScene>(u"scene");
    spScene->objects()->child<IRenderingNode>(u"node");
    spScene->objects()->child<ILight>(u"light")->type(2);
    spScene->xref()->child<IXRefTarget>(u"far");
    // Relations name their two ends, so the node, the light and the far target have to exist by
    // now.
    spScene->relate(IScene::eParenting, u"node", u"light");
    spScene->relate(IScene::eInstancing, u"node", u"far");
    addGeometry(*spScene->geometry());
}

void addConnections(IAsset& asset)
{
    SharedPtr<IAsset> spPart;
    asset.createAsset(spPart, u"part", u"A sub-asset");
    spPart->newIdentifier();
    spPart->commit();

    SharedPtr<IXRef> spReference;
    SharedPtr<IXRefTargetResolution> spResolution;
    asset.createReference(spReference, u"motor", {});
    spReference->child<IXRefTarget>(u"design")->createResolution(spResolution, u"file", u"motor.zel");

    SharedPtr<IResource> spResource;
    asset.createResource(spResource, u"plain", u"plain.txt", u"text/plain", {});
    // The pointer now leads to this second resource, so the light and the commit below go to it
    // and not to the plain one.
    asset.createResource(spResource, u"interop", u"interop.xml", u"application/xml", {}, true);
    spResource->child<ILight>(u"light");
    spResource->commit();
    // The outer asset is committed last, after the sub-asset and the resource inside it.
    asset.commit();
}

SharedPtr<IDataStore> storeOfValues()
{
    // Sixteen doubles are 128 bytes, enough for one value as wide as a matrix of doubles; narrower
    // types use only the start.
    constexpr double kValue[16] = {0.1};
    const auto spStore = IDataStore::make();
    const auto spGroup = IContainerFrontEnd::toplevel(spStore, u"content")->createChild(IContainer::eGroup, u"group");
    // The text ends in a control character, which XML 1.0 does not allow as it is.
    spGroup->text(u"en-us", u"_x\1");
    spGroup->createChild(IContainer::eLink, u"link");
    const auto spTable = spGroup->createTable(u"table");
    for (std::uint8_t nType = eBinary; nType <= eProperty; ++nType) {
        // The loop runs over the design layer's enumeration, and the cast carries the number into
        // the data library's own, so both have to number the types alike.
        const auto eType = veltrix::platform::data::metadata::teValueType(nType);
        spTable->createPrimitive("v" + std::to_string(nType), eType)->write(kValue, 0, 1);
    }
    return spStore;
}

SharedPtr<IDataStore> storeOfScene()
{
    const auto spStore = IDataStore::make();
    SharedPtr<veltrix::platform::data::IType> spSet;
    // The temporary pointer to the top container lives until the end of this statement, so the raw
    // pointer taken from it is valid throughout create.
    platformDriver()
        .factory(IRenderingSet::_kID)
        ->create(spSet, &platformDriver(), IContainerFrontEnd::toplevel(spStore, {}).get(), u"set");
    addScene(*spSet);
    return spStore;
}

} // namespace zel::test
