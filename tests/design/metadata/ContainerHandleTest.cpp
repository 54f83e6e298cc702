/*
 * Edits a component's metadata through container handles and checks which edits are taken, which
 * are refused, and what is still there after a reload. Each test fills a metadata part from a
 * short XML text, takes a fresh top-level handle, works on the members below it and, where storage
 * matters, reloads and looks them up again by dotted path. The design handles work on tables and
 * primitives of the user metadata, the runtime handles on groups and nodes of the interop
 * metadata. Refusals come back as null handles or false, so many checks simply expect nothing.
 */
#include "Document.h"
#include "support/DesignFixture.h"

#include <zel/design/metadata/IDataFrontEnd.h>
#include <zel/design/metadata/IDesignContainer.h>
#include <zel/design/metadata/IDesignPropertyValue.h>
#include <zel/design/metadata/IRuntimeContainer.h>

namespace zel::test {
namespace {

struct ContainerHandle : DesignFixture {
    // Maps the part first, which creates it for a new component, and then resets it from a reader
    // over the text. The body comes without a root element, as inRoot supplies that.
    void startWith(IDataFrontEnd::tMetadataType eType, std::string_view zBody)
    {
        const auto pPart = own(IDataFrontEnd::map(addComponent().get(), eType));
        IDataFrontEnd::reset(pPart.get(), newReader(inRoot(zBody)));
    }

    // Makes a new handle on each call, so a test can ask again after a reload, when the earlier
    // handles belong to the package that was replaced.
    std::unique_ptr<IRuntimeGroup> group() { return own(IRuntimeFrontEnd::toplevel(component().get())); }
};

TEST_F(ContainerHandle, DesignHandlesEditTheUserMetadata)
{
    // The first table is the one the top-level handle stands for. The second, shape, lies beside
    // it and serves as a definition to derive from and conform to.
    startWith(IDataFrontEnd::eUserXML, R"(<Table id="top"><Array id="a" type="bool"/></Table>)"
                                       R"(<Table id="shape"><Double id="width"/></Table>)");
    {
        const auto pTop = own(IDesignFrontEnd::toplevel(component().get()));
        const auto pTable = own(pTop->createTable(u"t", u"shape"));
        // Naming shape as the definition does not bring its width in at once, which leaves the
        // name free for the rename further down.
        EXPECT_EQ(pTable->count(), 0u);
        // The name t is taken, so no handle comes back; the next check is refused because eTable
        // is no type of primitive.
        EXPECT_FALSE(own(pTop->createTable(u"t")));
        EXPECT_FALSE(own(pTable->createPrimitive(u"width", eTable)));

        const auto pWidth = own(pTable->createPrimitive(u"w", eDouble));
        const double nWidth = 2.5;
        pWidth->set(&nWidth);
        own(pTable->createPrimitive(u"label", eString))->set(u"text");
        // The table has a double called w where shape asks for width. Renaming that member is all
        // it takes to conform.
        EXPECT_FALSE(pTable->conforms(u"shape"));
        EXPECT_TRUE(pWidth->container()->rename(u"width"));
        EXPECT_TRUE(pTable->conforms(u"shape"));
        EXPECT_FALSE(pTop->container()->rename(u"other"));
        EXPECT_FALSE(pTable->remove(u"width"));

        const auto pMember = own(pTop->member(u"t.width"));
        EXPECT_EQ(pMember->type(), IDesignContainer::ePrimitive);
        EXPECT_TRUE(IDesignPrimitive::to(pMember.get()) && !IDesignTable::to(pMember.get()));
        EXPECT_EQ(own(pMember->parent())->name(), u"t");
        EXPECT_FALSE(own(pTop->container()->parent()));
        // Index 0 is the array a, which has no handle of this kind, index 1 is the new table t,
        // and index 2 lies past the end.
        EXPECT_FALSE(own(pTop->member(0u)) || own(pTop->member(2u)));
        EXPECT_EQ(own(pTop->member(1u))->type(), IDesignContainer::eTable);
    }
    reload();
    EXPECT_EQ(own(own(component()->findProperty(u"t.width"))->value())->data().get<double>(), 2.5);
    EXPECT_EQ(WideString(own(own(component()->findProperty(u"t.label"))->value())->data().asString()), u"text");
}

TEST_F(ContainerHandle, TheMembersOfARecordedBaseArriveWithTheNextLoad)
{
    startWith(IDataFrontEnd::eUserXML, R"(<Table id="top"><Table id="a"><Bool id="p"/></Table></Table>)");
    // Builds a chain in two steps, b on a and then c on b, with a new top-level handle for each.
    // After the reload p has to reach c through b.
    for (const auto& [zName, zBase] : {std::pair{u"b", u"top.a"}, {u"c", u"top.b"}})
        EXPECT_TRUE(own(own(IDesignFrontEnd::toplevel(component().get()))->createTable(zName, zBase)));
    reload();
    EXPECT_TRUE(own(component()->findProperty(u"c.p")));
}

TEST_F(ContainerHandle, OnlyGroupsAndNodesHaveHandles)
{
    addComponent();
    const auto pGroup = group();
    // A reference into the group, so pGroup has to outlive its uses.
    IRuntimeContainer& top = *pGroup->container();
    EXPECT_EQ(top.name(), u"default container");

    const auto pNode = own(top.createContainer(IRuntimeContainer::eNode, u"n"));
    EXPECT_TRUE(IRuntimeNode::to(pNode.get()) && !IRuntimeGroup::to(pNode.get()));
    EXPECT_FALSE(own(top.createContainer(IRuntimeContainer::eData, u"d")));
    // The refusal is due to the kind and not the name: d is still free, as the attempt before it
    // made nothing.
    EXPECT_FALSE(own(top.createContainer(IRuntimeContainer::eGroup, u"d")));
    EXPECT_FALSE(own(top.container(u"d")) || own(top.property(u"n")) || own(top.property(u"missing")));

    const auto pProperties = own(top.properties());
    // The one member is the node n, which is a container, so an enumeration of properties is empty
    // from the start.
    EXPECT_FALSE(own(pProperties->first()) || own(pProperties->last()) || pProperties->valid());
}

TEST_F(ContainerHandle, CopiedAndDerivedMembersSurviveASave)
{
    startWith(IDataFrontEnd::eInterop, R"(<Table id="shape"><Int32 id="sides">4</Int32></Table>)"
                                       R"(<Group id="top"><Array id="list" type="bool"/></Group>)");
    {
        const auto pGroup = group();
        EXPECT_TRUE(
            own(pGroup->container()->createContainer(IRuntimeContainer::eNode, u"n", u"shape"))->conforms(u"shape"));
        // Copies a member out of the node to the top, and the next line copies the node n into
        // itself as n.inner, which has to end although the target lies inside the source.
        EXPECT_TRUE(pGroup->add(u"n.sides", u"copy"));
        EXPECT_TRUE(pGroup->add(u"n", u"n.inner"));
        // In turn: an array as the definition, a definition that does not exist, an empty name, a
        // name already in use, and a path that leads through a value instead of a container.
        for (const auto& [zDefinition, zMember] :
             {std::pair{u"list", u"x"}, {u"missing", u"x"}, {u"n", u""}, {u"n", u"copy"}, {u"n", u"copy.x"}})
            EXPECT_FALSE(pGroup->add(zDefinition, zMember));
    }
    reload();
    const auto pGroup = group();
    EXPECT_EQ(own(own(pGroup->container()->property(u"copy"))->value())->data().get<int>(), 4);
    EXPECT_TRUE(pGroup->container()->conforms(u"n.inner", u"shape"));
    EXPECT_FALSE(pGroup->container()->conforms(u"shape"));
}

TEST_F(ContainerHandle, EnumerationStepsOverContainers)
{
    startWith(IDataFrontEnd::eInterop,
              R"(<Group id="top"><Node id="0"/><Bool id="a"/><Node id="1"/><Table id="b"/><Node id="2"/></Group>)");
    // The table b counts as a property while the three nodes are passed over.
    EXPECT_EQ(namesOf(group()->container()->properties()), (Names{"a", "b"}));

    const auto pProperties = own(group()->container()->properties());
    EXPECT_EQ(own(pProperties->last())->name(), u"b");
    EXPECT_TRUE(pProperties->previous());
    // Just the node "0" lies before a, so the step back fails and the enumerator stays on a.
    EXPECT_FALSE(pProperties->previous());
    EXPECT_EQ(own(pProperties->current())->name(), u"a");
    // The first step reaches b. The second moves past the end and still returns true, and after
    // that the enumerator is no longer valid.
    EXPECT_TRUE(pProperties->next() && pProperties->next());
    EXPECT_FALSE(pProperties->valid() || pProperties->next());
}

} // namespace
} // namespace zel::test
