/*
 * Checks which relations a scene stores between its nodes by comparing a text dump of the stored
 * graph after each change. Relating a to b by parenting, instancing or connecting also stores the
 * dependency of b on a as a back link, so one call can show up as two entries. unrelate() and
 * removeNode() have to keep both sides in step.
 */
#include "package/driver/AssetFixture.h"

namespace zel::test {
namespace {

/// A scene with the nodes a, b and c, and the cross-reference target x.
class SceneGraph : public EitherDriver {
protected:
    SceneGraph()
    {
        for (const char* zNode : {"a", "b", "c"})
            spScene->objects()->child<IRenderingNode>(zNode);
        spScene->xref()->child<IXRefTarget>(u"x");
    }

    /// Every stored relation as "table/source/target", and with `bEntries` every empty entry as "table/source/".
    std::string graph(bool bEntries = false) const
    {
        std::string zGraph;
        // The text follows the order in which the store lists tables, entries and relations, and
        // the expected strings depend on it.
        for (const auto& spTable : childrenOf(*fieldsOf(spScene)->child(u"graph"))) {
            for (const auto& spEntry : childrenOf(*spTable)) {
                const std::string zEntry = (spTable->name() + u'/' + spEntry->name() + u'/').utf8();
                // Such an entry has no relation that would show it below, so leftovers are visible
                // only here.
                if (bEntries && spEntry->isEmpty())
                    zGraph += zEntry + ' ';
                for (const auto& spRelation : childrenOf(*spEntry))
                    zGraph += zEntry + spRelation->name().utf8() + ' ';
            }
        }
        return zGraph;
    }

    static std::vector<SharedPtr<IContainer>> childrenOf(const IContainer& parent)
    {
        std::vector<SharedPtr<IContainer>> children;
        for (const auto spChildren = parent.children(); spChildren->current(); spChildren->next())
            children.push_back(spChildren->current());
        return children;
    }

    const SharedPtr<IScene> spScene = spAsset->child<IScene>(u"scene");
};

TEST_P(SceneGraph, RelatesOnlyKnownNodes)
{
    // x is a known target but lies under xref(), not among the objects, so it cannot be a source.
    for (const auto& [zSource, zTarget] : {std::pair{"x", "a"}, {"a", "stranger"}, {"", "a"}, {"a", ""}})
        EXPECT_FALSE(spScene->relate(IScene::eParenting, zSource, zTarget));
    EXPECT_FALSE(spScene->relate(static_cast<IScene::teRelation>(4), u"a", u"b"));
    EXPECT_FALSE(spScene->related(IScene::eParenting, u""));
    EXPECT_EQ(graph(true), "");

    EXPECT_TRUE(spScene->relate(IScene::eInstancing, u"a", u"x"));
    EXPECT_TRUE(spScene->relate(IScene::eDependencies, u"b", u"c"));
    EXPECT_EQ(graph(), "instancing/a/x dependencies/x/a dependencies/b/c ");
    EXPECT_TRUE(spAsset->find<IScene>(u"scene")->relation(IScene::eInstancing, u"a", u"x"));
    EXPECT_FALSE(spScene->relation(IScene::eParenting, u"a", u"x"));

    EXPECT_TRUE(spScene->unrelateAll(IScene::eDependencies, u"b"));
    EXPECT_FALSE(spScene->unrelateAll(IScene::eDependencies, u"b"));
    EXPECT_EQ(graph(true), "instancing/a/x dependencies/x/a ");
}

TEST_P(SceneGraph, TheBackLinkStaysWhileAnyRelationDoes)
{
    // Three relations from a to b share one back link, dependencies/b/a, which may go only with
    // the last of them.
    for (const auto eKind : {IScene::eParenting, IScene::eInstancing, IScene::eConnecting})
        spScene->relate(eKind, u"a", u"b");

    EXPECT_TRUE(spScene->unrelate(IScene::eParenting, u"a", u"b"));
    EXPECT_FALSE(spScene->unrelate(IScene::eParenting, u"a", u"b"));
    EXPECT_TRUE(spScene->unrelateAll(IScene::eInstancing, u"a"));
    EXPECT_FALSE(spScene->unrelate(IScene::eDependencies, u"b", u"a"));
    EXPECT_EQ(graph(), "connecting/a/b dependencies/b/a ");

    // Where isPlatform() holds, the call returns false although the graph ends up empty; otherwise
    // it returns true and leaves entries without relations.
    EXPECT_EQ(spScene->removeNode(u"b"), !isPlatform());
    EXPECT_EQ(graph(true), isPlatform() ? "" : "parenting/a/ connecting/a/ dependencies/b/ ");
}

TEST_P(SceneGraph, RemovingANodeLeavesTheRelationsOfOthers)
{
    spScene->relate(IScene::eParenting, u"a", u"b");
    spScene->relate(IScene::eParenting, u"a", u"c");
    spScene->relate(IScene::eConnecting, u"b", u"c");
    // A node related to itself is source and target at once, so its removal meets the relation
    // from both sides.
    spScene->relate(IScene::eInstancing, u"b", u"b");
    EXPECT_TRUE(spScene->removeNode(u"b"));
    EXPECT_EQ(graph(), "parenting/a/c dependencies/c/a ");

    spScene->relate(IScene::eInstancing, u"c", u"c");
    EXPECT_EQ(spScene->unrelate(IScene::eInstancing, u"c", u"c"), !isPlatform());
}

TEST_P(SceneGraph, ToleratesStoredChildrenOfTheWrongType)
{
    fieldsOf(spScene)->removeChild(u"objects");
    // A camera now lies under the name where the scene expects its nodes, so the scene has no
    // objects to relate.
    spScene->child<ICamera>(u"objects");

    const auto spDamaged = spAsset->find<IScene>(u"scene");
    EXPECT_FALSE(spDamaged->objects());
    EXPECT_FALSE(spDamaged->relate(IScene::eParenting, u"a", u"b"));
}

INSTANTIATE_TEST_SUITE_P(, SceneGraph, EitherDriver::both(), EitherDriver::nameOf);

} // namespace
} // namespace zel::test
