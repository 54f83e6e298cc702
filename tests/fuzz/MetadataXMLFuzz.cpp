// A metadata document, read as an asset's properties, references and standard properties, changed and written again.

#include "fuzz/support/Design.h"
#include "fuzz/support/MetadataWalk.h"
#include "fuzz/support/Samples.h"
#include "fuzz/support/Target.h"

#include <zel/design/metadata/IRuntimeContainer.h>
#include <zel/design/services/IDesignMetadataService.h>

namespace zel::test {
namespace {

using data::IDataFrontEnd;

constexpr const char* kzLibrary =
    R"(<Root id="lib"><Table id="T"><Double id="w">1</Double><Table id="U"/></Table></Root>)";
constexpr const char* kzIncluding = R"(<Root id="r"><Include id="lib" uri="/K/c.assets/lib.xml"/>)"
                                    R"(<Table id="t" base="lib.T"><Double id="w" unit="">2</Double></Table></Root>)";

void useAsProperties(const Design& design)
{
    walkTable(*design.table());
    design.rewrite(IDataFrontEnd::eUserXML);
}

void useAsStandardProperties(const Design& design)
{
    const auto pStandard = own(design.pBroker->requestMetadataService()->standardMetadata(design.pComponent.get()));
    pStandard->Modified(pStandard->Created());
    pStandard->Revision(pStandard->Revision() + 1);
    pStandard->Title(pStandard->Subject());
}

void useAsRuntimeView(const Design& design)
{
    const auto pGroup = own(data::IRuntimeFrontEnd::toplevel(design.pComponent.get()));
    if (!pGroup)
        return;
    data::IRuntimeContainer& top = *pGroup->container();
    for (const auto& pProperty : eachOwned(top.properties()))
        top.conforms(pProperty->name(), pProperty->name());
    own(top.createContainer(data::IRuntimeContainer::eNode, u"heir", top.name())).reset();
    pGroup->add(u"node", u"node.copy");
}

} // namespace

Seeds seeds()
{
    const Design design;
    addPrimitives(*design.table());
    addReference(*design.pComponent);
    useAsStandardProperties(design);
    const auto pGroup = own(data::IRuntimeFrontEnd::toplevel(design.pComponent.get()));
    own(pGroup->container()->createContainer(data::IRuntimeContainer::eNode, u"node")).reset();
    useAsRuntimeView(design);

    const Design other;
    addCollections(*other.table());
    return {{"primitives", design.metadata(IDataFrontEnd::eUserXML)},
            {"references", design.metadata(IDataFrontEnd::eReference)},
            {"standard", design.metadata(IDataFrontEnd::eStandard)},
            {"runtime", design.metadata(IDataFrontEnd::eInterop)},
            {"collections", other.metadata(IDataFrontEnd::eUserXML)},
            {"include", kzIncluding}};
}

void fuzz(std::string_view zInput)
{
    constexpr std::pair<IDataFrontEnd::tMetadataType, void (*)(const Design&)> kUses[] = {
        {IDataFrontEnd::eUserXML, useAsProperties},
        {IDataFrontEnd::eReference, [](const Design& design) { walkReferences(*design.pComponent); }},
        {IDataFrontEnd::eStandard, useAsStandardProperties},
        {IDataFrontEnd::eInterop, useAsRuntimeView}};

    const Design design;
    addResource(*design.pComponent, u"lib.xml", kzLibrary);
    for (const auto& use : kUses) {
        design.metadata(use.first, zInput);
        attempt([&] {
            use.second(design);
            IDataFrontEnd::commit(design.pComponent.get());
        });
    }
}

} // namespace zel::test
