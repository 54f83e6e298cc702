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

// Table T is what the documents below build on. Its w is 1, while the table that names it as base
// gives 2, so the two values can be told apart.
constexpr const char* kzLibrary =
    R"(<Root id="lib"><Table id="T"><Double id="w">1</Double><Table id="U"/></Table></Root>)";
// The base is written as the id of the include and then the id of the table: lib.T is table T of
// the document included as lib. The unit is present but empty.
constexpr const char* kzIncluding = R"(<Root id="r"><Include id="lib" uri="/K/c.assets/lib.xml"/>)"
                                    R"(<Table id="t" base="lib.T"><Double id="w" unit="">2</Double></Table></Root>)";
/// Includes itself, and through that its own tables again.
constexpr const char* kzLoop = R"(<Root id="loop"><Include id="self" uri="/K/c.assets/loop.xml"/>)"
                               R"(<Table id="T" base="self.T"><Double id="w">3</Double></Table></Root>)";
/// An include that fails, as one of a missing part, of a part that is no metadata, and of a file of the machine.
constexpr const char* kzFailing = R"(<Root id="r"><Include id="gone" uri="/K/c.assets/gone.xml"/>)"
                                  R"(<Include id="text" uri="/K/c.assets/text.txt"/>)"
                                  R"(<Include id="file" uri="/etc/hostname"/>)"
                                  R"(<Table id="t" base="gone.T"/><Table id="u" base="text.T"/></Root>)";

// The table is walked first and then written back, so the writer sees whatever the walk left in
// it.
void useAsProperties(const Design& design)
{
    walkTable(*design.table());
    design.rewrite(IDataFrontEnd::eUserXML);
}

// Each setter is fed from a getter, so that values of the input pass through both reading and
// writing: a revision of 4 becomes 5, and the creation time becomes the time of modification.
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
    // Metadata without a top-level group is a normal outcome here, and there is nothing to use.
    if (!pGroup)
        return;
    data::IRuntimeContainer& top = *pGroup->container();
    // Each property is compared with itself, which takes both names through the lookup.
    for (const auto& pProperty : eachOwned(top.properties()))
        top.conforms(pProperty->name(), pProperty->name());
    // The new container names the top one as its base, so a container is derived from the one that
    // holds it.
    own(top.createContainer(data::IRuntimeContainer::eNode, u"heir", top.name())).reset();
    // The name node is the one that seeds() creates before it calls this. Other inputs may lack
    // it.
    pGroup->add(u"node", u"node.copy");
}

} // namespace

// Fills one design with several kinds of metadata and reads each back as its own document. The
// changes have to be made before the documents are taken, as each is read at the time of the call.
Seeds seeds()
{
    const Design design;
    addPrimitives(*design.table());
    addReference(*design.pComponent);
    useAsStandardProperties(design);
    const auto pGroup = own(data::IRuntimeFrontEnd::toplevel(design.pComponent.get()));
    own(pGroup->container()->createContainer(data::IRuntimeContainer::eNode, u"node")).reset();
    useAsRuntimeView(design);

    // A second design is needed because primitives and collections both live in the XML table, and
    // each should give a seed of its own.
    const Design other;
    addCollections(*other.table());
    return {{"primitives", design.metadata(IDataFrontEnd::eUserXML)},
            {"references", design.metadata(IDataFrontEnd::eReference)},
            {"standard", design.metadata(IDataFrontEnd::eStandard)},
            {"runtime", design.metadata(IDataFrontEnd::eInterop)},
            {"collections", other.metadata(IDataFrontEnd::eUserXML)},
            {"include", kzIncluding},
            {"include-loop", R"(<Root id="r"><Include id="loop" uri="/K/c.assets/loop.xml"/>)"
                             R"(<Table id="t" base="loop.T"/></Root>)"},
            {"include-failing", kzFailing}};
}

// The same input is tried as four kinds of metadata, whichever kind it was written as. The uses
// share one design, so what an earlier one left is there for the later ones.
void fuzz(std::string_view zInput)
{
    constexpr std::pair<IDataFrontEnd::tMetadataType, void (*)(const Design&)> kUses[] = {
        {IDataFrontEnd::eUserXML, useAsProperties},
        {IDataFrontEnd::eReference, [](const Design& design) { walkReferences(*design.pComponent); }},
        {IDataFrontEnd::eStandard, useAsStandardProperties},
        {IDataFrontEnd::eInterop, useAsRuntimeView}};

    const Design design;
    // The three names are those that the include seeds refer to. The part gone.xml is left out on
    // purpose, as its absence is what that seed tries.
    addResource(*design.pComponent, u"lib.xml", kzLibrary);
    addResource(*design.pComponent, u"loop.xml", kzLoop);
    addResource(*design.pComponent, u"text.txt", "no metadata");
    for (const auto& use : kUses) {
        design.metadata(use.first, zInput);
        // The commit shares the attempt with the use, so it is skipped when the use throws, and
        // the loop goes on with the next kind.
        attempt([&] {
            use.second(design);
            IDataFrontEnd::commit(design.pComponent.get());
        });
    }
}

} // namespace zel::test
