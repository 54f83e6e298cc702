/*
 * Answers questions about the relationships of a package member by passing them to a
 * RelationshipContainer, which the Root looks up under the source's name on each call. Two helpers
 * do the lookup: _container goes through Root::_containerOf and can ask for a container to be
 * made, while _touchedContainer asks only for a cached one. Without a keeper both give null, and
 * the methods built on them turn that into null, false, an empty list or no action.
 */
#include <zel/logical/RelationshipTypes.h>
#include <zel/logical/package/RelationshipContainer.h>
#include <zel/logical/package/RelationshipSource.h>
#include <zel/logical/package/Root.h>

namespace zel::logical::package {

RelationshipEnumeration* RelationshipSource::relationships()
{
    const auto spContainer = _container(false);
    return spContainer ? spContainer->relationships() : nullptr;
}

// The key is looked up in the cached container alone, so a source without one answers null and
// none is made for it.
RelationshipEnumeration* RelationshipSource::relationships(std::uint64_t nKey)
{
    const auto spContainer = _touchedContainer();
    return spContainer ? spContainer->relationships(nKey) : nullptr;
}

std::vector<SharedPtr<Relationship>> RelationshipSource::relationshipList()
{
    const auto spContainer = _container(false);
    return spContainer ? spContainer->list() : RelationshipContainer::List();
}

// A source with no cached container counts as untouched.
bool RelationshipSource::relationshipsTouched() const
{
    const auto spContainer = _touchedContainer();
    return spContainer && spContainer->wasTouched();
}

std::vector<SharedPtr<Relationship>> RelationshipSource::relationshipsTo(const WideString& zPartName)
{
    const auto spContainer = _container(false);
    return spContainer ? spContainer->listTo(zPartName) : RelationshipContainer::List();
}

SharedPtr<Relationship> RelationshipSource::firstRelationship(const WideString& zType)
{
    const auto spContainer = _container(false);
    return spContainer ? spContainer->first(zType) : nullptr;
}

SharedPtr<Relationship> RelationshipSource::addRelationship(const SharedPtr<Part>& spTarget, const WideString& zType,
                                                            unsigned eTargetMode)
{
    if (!spTarget)
        return nullptr;
    // A stored relationship needs a type, and one to a part that the package does not hold would lead nowhere.
    const SharedPtr<Root> spRoot = _keeper();
    const WideString zRefused = u"No relationship is added from [" + name() + u"] to [" + spTarget->name() + u"]: ";
    if (zType.isEmpty()) {
        report::error(zRefused + u"it has no type.");
        return nullptr;
    }
    // Without a root this test is passed over, and the null container below leads to null just the
    // same.
    if (spRoot && spTarget->root() != spRoot) {
        report::error(zRefused + u"the target belongs to another package.");
        return nullptr;
    }
    const auto spContainer = _container(true);
    return spContainer ? spContainer->add(spTarget, zType, eTargetMode) : nullptr;
}

// The target is a string and not a part, so the relationship is built here and marked eExternal. A
// source without a keeper drops it silently.
void RelationshipSource::addExternalRelationship(const WideString& zTarget, const WideString& zType)
{
    if (const auto spContainer = _container(true))
        spContainer->add(makeShared<Relationship>(zTarget, zType, eExternal));
}

// Asks for no new container, so the relationship is dropped without a report when the source has
// none.
void RelationshipSource::addKeyedRelationship(std::uint64_t nKey, const SharedPtr<Relationship>& spRelationship)
{
    if (const auto spContainer = _container(false))
        spContainer->addKeyed(nKey, spRelationship);
}

void RelationshipSource::removeRelationship(const SharedPtr<Relationship>& spRelationship)
{
    if (const auto spContainer = _container(false))
        spContainer->remove(spRelationship);
}

SharedPtr<Relationship> RelationshipSource::_thumbnailRelationship()
{
    return firstRelationship(uri::kzThumbnail);
}

void RelationshipSource::_clearModified()
{
    if (const auto spContainer = _touchedContainer())
        spContainer->_clearModified();
}

// spRoot keeps the root alive during the call. _containerOf tests the keeper a second time under
// the containers' mutex, as the source may lose it in between.
SharedPtr<RelationshipContainer> RelationshipSource::_container(bool bCreate) const
{
    const SharedPtr<Root> spRoot = _keeper();
    return spRoot ? spRoot->_containerOf(*this, bCreate) : nullptr;
}

SharedPtr<RelationshipContainer> RelationshipSource::_touchedContainer() const
{
    const SharedPtr<Root> spRoot = _keeper();
    return spRoot ? spRoot->_cachedContainer(name()) : nullptr;
}

} // namespace zel::logical::package
