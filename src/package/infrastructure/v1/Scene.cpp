/*
 * Stores the relations of a scene as nested containers: a table for each kind, in it an entry for
 * each source, and in that a child for each target. Parenting, instancing and connecting also put
 * a back link, with source and target swapped, into the dependencies table, so that the sources
 * pointing at a node can be found by its name. The three kinds share one back link, which
 * therefore stays until the last forward link between the two names is gone.
 */
#include <veltrix/package/infrastructure/v1/Scene.h>

#include <algorithm>
#include <vector>

namespace veltrix::platform::package::infrastructure::v1 {
namespace {

using data::IContainer;
using gfx::IScene;

/// By relation kind.
constexpr std::array kTableNames{u"parenting", u"instancing", u"connecting", u"dependencies"};
// Dependencies are left out because that table holds the back links themselves.
constexpr std::array kBackLinkedKinds{IScene::eParenting, IScene::eInstancing, IScene::eConnecting};

/// Unlike `IContainer::child`, this does not take the empty name for the parent.
SharedPtr<IContainer> namedChild(const IContainer* pParent, const WideString& zName)
{
    return pParent != nullptr && !zName.isEmpty() ? pParent->child(zName) : nullptr;
}

// An existing child is returned whatever its kind. A null parent gives null, which lets calls be
// nested without a test between them.
SharedPtr<IContainer> ensureChild(IContainer* pParent, const WideString& zName,
                                  IContainer::teKind eKind = IContainer::eObject)
{
    SharedPtr<IContainer> spChild = namedChild(pParent, zName);
    return spChild || pParent == nullptr ? spChild : pParent->createChild(eKind, zName);
}

// The names are copied so that callers can remove children while they walk the list.
std::vector<WideString> childNames(const SharedPtr<IContainer>& spParent)
{
    std::vector<WideString> names;
    if (!spParent)
        return names;
    for (const auto spChildren = spParent->children(); const auto spChild = spChildren->current(); spChildren->next())
        names.push_back(spChild->name());
    return names;
}

bool holds(data::IType* pObject, const WideString& zName)
{
    return pObject != nullptr && pObject->typeInfo()->container()->hasChild(zName);
}

} // namespace

Scene::Scene(data::IDriver& driver, SharedPtr<IContainer> spContainer, unsigned nVersion, bool bCreated)
    : DataObject(driver, std::move(spContainer), nVersion, bCreated)
{
    const SharedPtr<IContainer> spGraph = ensureChild(container(), u"graph", IContainer::eGroup);
    for (std::size_t nKind = 0; nKind < _tables.size(); ++nKind)
        _tables[nKind] = ensureChild(spGraph.get(), kTableNames[nKind], IContainer::eGroup);

    _spObjects = child<gfx::IRenderingSet>(u"objects");
    _spGeometry = child<gfx::IRenderingMesh>(u"consolidated geometry");
    _spXRef = child<data::type::xref::v1::IXRef>(u"xref");
}

SharedPtr<IContainer> Scene::relation(teRelation eKind, const WideString& zSource, const WideString& zTarget)
{
    return namedChild(related(eKind, zSource).get(), zTarget);
}

SharedPtr<IContainer> Scene::related(teRelation eKind, const WideString& zSource)
{
    return namedChild(_table(eKind), zSource);
}

SharedPtr<IContainer> Scene::relate(teRelation eKind, const WideString& zSource, const WideString& zTarget)
{
    // A target may be an object or an external reference, but a source has to be an object.
    const bool bTargetKnown = holds(_spObjects.get(), zTarget) || holds(_spXRef.get(), zTarget);
    if (_table(eKind) == nullptr || !holds(_spObjects.get(), zSource) || !bTargetKnown)
        return {};
    // Relating a to b by parenting writes b/a under dependencies and then a/b under parenting. A
    // plain dependency gets no back link.
    if (eKind != eDependencies)
        ensureChild(ensureChild(_table(eDependencies), zTarget).get(), zSource);
    return ensureChild(ensureChild(_table(eKind), zSource).get(), zTarget);
}

bool Scene::unrelateAll(teRelation eKind, const WideString& zSource)
{
    const SharedPtr<IContainer> spEntry = related(eKind, zSource);
    if (!spEntry)
        return false;
    for (const WideString& zTarget : childNames(spEntry)) {
        _erase(eKind, zSource, zTarget);
        // Comes after the forward link is erased, because _erase() keeps a back link while a
        // forward link still needs it.
        _eraseBackLink(eKind, zSource, zTarget);
    }
    // Drops the emptied entry even where _prunesEntries() is false. In the dependencies table,
    // links still in use can keep it filled.
    if (spEntry->isEmpty())
        _table(eKind)->removeChild(zSource);
    return true;
}

bool Scene::unrelate(teRelation eKind, const WideString& zSource, const WideString& zTarget)
{
    // The back link is touched only after a forward link was really removed.
    if (zSource == zTarget || !_erase(eKind, zSource, zTarget))
        return false;
    _eraseBackLink(eKind, zSource, zTarget);
    return true;
}

bool Scene::removeNode(const WideString& zName)
{
    bool bHadRelations = false;
    for (const teRelation eKind : kBackLinkedKinds)
        bHadRelations |= unrelateAll(eKind, zName);

    // The remaining back links name the sources that point at this node. Links cut here do not
    // count in the result, which covers relations starting from the node.
    for (const WideString& zSource : childNames(related(eDependencies, zName))) {
        for (const teRelation eKind : kBackLinkedKinds)
            unrelate(eKind, zSource, zName);
    }
    return bHadRelations;
}

bool Scene::_erase(teRelation eKind, const WideString& zSource, const WideString& zTarget)
{
    // Names are swapped in this table, so they are swapped back for the test. If a is tied to b by
    // parenting and connecting, ending the parenting keeps b/a; ending the connecting then removes
    // it.
    if (eKind == eDependencies && _areJoined(zTarget, zSource))
        return false;

    const SharedPtr<IContainer> spEntry = related(eKind, zSource);
    if (!spEntry || !spEntry->removeChild(zTarget))
        return false;
    if (_prunesEntries() && spEntry->isEmpty())
        _table(eKind)->removeChild(zSource);
    return true;
}

void Scene::_eraseBackLink(teRelation eKind, const WideString& zSource, const WideString& zTarget)
{
    // Relies on eDependencies being numbered after the three kinds that have back links.
    if (eKind < eDependencies)
        _erase(eDependencies, zTarget, zSource);
}

IContainer* Scene::_table(teRelation eKind) const
{
    // A kind outside the tables gives null, which namedChild() treats as nothing found.
    return eKind < _tables.size() ? _tables[eKind].get() : nullptr;
}

bool Scene::_areJoined(const WideString& zSource, const WideString& zTarget)
{
    return std::ranges::any_of(kBackLinkedKinds,
                               [&](teRelation eKind) { return relation(eKind, zSource, zTarget) != nullptr; });
}

} // namespace veltrix::platform::package::infrastructure::v1
