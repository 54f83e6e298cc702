#include <veltrix/core/TContainerEnumeration.h>
#include <veltrix/core/memory/Ownership.h>
#include <zel/logical/package/RelationshipContainer.h>
#include <zel/logical/package/Root.h>

#include <functional>

namespace zel::logical::package {
namespace {

using veltrix::platform::enumerate;

std::size_t hashOf(const WideString& zText)
{
    return std::hash<WideString>()(zText);
}

} // namespace

RelationshipContainer::RelationshipContainer(WideString zSourceName, const SharedPtr<Root>& spRoot)
    : _zSourceName(std::move(zSourceName)), _wpRoot(spRoot)
{}

void RelationshipContainer::load()
{
    const Mutex::ScopedLock lock(_mutex);
    if (_bLoaded || !bridge())
        return;
    try {
        bridge()->load();
    } catch (...) {
        _clear();
        _bFailed = true;
        throw;
    }
    _bLoaded = true;
}

void RelationshipContainer::addStored(const SharedPtr<Relationship>& spRelationship)
{
    const Mutex::ScopedLock lock(_mutex);
    _append(spRelationship);
}

SharedPtr<Relationship> RelationshipContainer::add(const SharedPtr<Part>& spTarget, const WideString& zType,
                                                   unsigned eTargetMode)
{
    auto spRelationship = makeShared<Relationship>(spTarget, zType, eTargetMode);
    add(spRelationship);
    return spRelationship;
}

void RelationshipContainer::add(const SharedPtr<Relationship>& spRelationship)
{
    if (const SharedPtr<Root> spRoot = _wpRoot.lock(); spRoot && spRoot->_bridgeFactory())
        spRelationship->attachBridge(own(spRoot->_bridgeFactory()->createRelationshipBridge(*spRelationship)));

    const Mutex::ScopedLock lock(_mutex);
    load();
    _append(spRelationship);
    _bModified = true;
}

void RelationshipContainer::remove(const SharedPtr<Relationship>& spRelationship)
{
    const Mutex::ScopedLock lock(_mutex);
    load();
    _bModified = true;
    if (!spRelationship)
        return;
    const auto found = _entries.find(spRelationship->_nPosition);
    if (found != _entries.end() && found->second.spRelationship == spRelationship)
        _erase(found->first);
}

void RelationshipContainer::addKeyed(std::uint64_t nKey, const SharedPtr<Relationship>& spRelationship)
{
    const Mutex::ScopedLock lock(_mutex);
    if (spRelationship)
        _keyed.emplace(nKey, spRelationship);
}

RelationshipEnumeration* RelationshipContainer::relationships()
{
    return enumerate(list());
}

RelationshipEnumeration* RelationshipContainer::relationships(std::uint64_t nKey)
{
    const Mutex::ScopedLock lock(_mutex);
    List filed;
    for (auto [entry, last] = _keyed.equal_range(nKey); entry != last; ++entry)
        if (!_hasLostTarget(*entry->second))
            filed.push_back(entry->second);
    return enumerate(std::move(filed));
}

RelationshipContainer::List RelationshipContainer::list()
{
    const Mutex::ScopedLock lock(_mutex);
    load();
    List all;
    all.reserve(_entries.size());
    for (auto next = _entries.begin(); next != _entries.end();) {
        const auto entry = next++;
        if (!_dropIfLost(entry->first))
            all.push_back(entry->second.spRelationship);
    }
    return all;
}

RelationshipContainer::List RelationshipContainer::listTo(const WideString& zTarget)
{
    return _lookUp(&RelationshipContainer::_byTarget, zTarget, &Relationship::target, SIZE_MAX);
}

SharedPtr<Relationship> RelationshipContainer::first(const WideString& zType)
{
    const List found = _lookUp(&RelationshipContainer::_byType, zType, &Relationship::type, 1);
    return found.empty() ? nullptr : found.front();
}

bool RelationshipContainer::isModified() const
{
    const Mutex::ScopedLock lock(_mutex);
    return _bModified;
}

bool RelationshipContainer::hasFailedToLoad() const
{
    const Mutex::ScopedLock lock(_mutex);
    return _bFailed;
}

void RelationshipContainer::_clearModified()
{
    const Mutex::ScopedLock lock(_mutex);
    _bModified = false;
}

void RelationshipContainer::_append(const SharedPtr<Relationship>& spRelationship)
{
    const Position nPosition = _nNextPosition++;
    const std::size_t nTargetHash = hashOf(spRelationship->target());
    spRelationship->_nPosition = nPosition;
    _entries.emplace_hint(_entries.end(), nPosition, Entry{spRelationship, nTargetHash});
    _byType.emplace(hashOf(spRelationship->type()), nPosition);
    _byTarget.emplace(nTargetHash, nPosition);
}

void RelationshipContainer::_erase(Position nPosition)
{
    const auto node = _entries.extract(nPosition);
    _byType.erase({hashOf(node.mapped().spRelationship->type()), nPosition});
    _byTarget.erase({node.mapped().nTargetHash, nPosition});
}

void RelationshipContainer::_clear()
{
    _entries.clear();
    _byType.clear();
    _byTarget.clear();
}

bool RelationshipContainer::_hasLostTarget(const Relationship& relationship) const
{
    if (relationship._zTarget.isNull()) {
        const SharedPtr<Part> spTarget = relationship.targetPart();
        return !spTarget || spTarget->isRemoved();
    }
    const SharedPtr<Root> spRoot = _wpRoot.lock();
    return relationship.targetMode() == eInternal && spRoot && spRoot->_wasRemoved(relationship._zTarget);
}

// Removing a part cannot know who points at it without loading every container, so each finds out for itself.
bool RelationshipContainer::_dropIfLost(Position nPosition)
{
    if (!_hasLostTarget(*_entries.at(nPosition).spRelationship))
        return false;
    _erase(nPosition);
    _bModified = true;
    return true;
}

template <class TextOf>
RelationshipContainer::List RelationshipContainer::_lookUp(const Index RelationshipContainer::*pIndex,
                                                           const WideString& zText, TextOf textOf, std::size_t nLimit)
{
    const Mutex::ScopedLock lock(_mutex);
    load();
    const Index& index = this->*pIndex;
    List found;
    const std::size_t nHash = hashOf(zText);
    for (auto next = index.lower_bound({nHash, 0});
         next != index.end() && next->first == nHash && found.size() < nLimit;) {
        const Position nPosition = (next++)->second;
        const SharedPtr<Relationship> spRelationship = _entries.at(nPosition).spRelationship;
        if (!_dropIfLost(nPosition) && std::invoke(textOf, *spRelationship) == zText)
            found.push_back(spRelationship);
    }
    return found;
}

} // namespace zel::logical::package
