/*
 * Holds the relationships of one source in the order they were added, loading the stored ones
 * through the bridge on first need. Removal only empties an entry, and compaction later closes the
 * gaps. Up to `knWalked` entries are searched one by one; beyond that, two indexes, by type and by
 * target, lead to rings of entries linked by position. Relationships whose target was removed are
 * dropped when a walk or lookup meets them. The mutex is taken again by methods that already hold
 * it, so it must be recursive.
 */
#include <veltrix/core/TContainerEnumeration.h>
#include <veltrix/core/memory/Ownership.h>
#include <zel/logical/package/RelationshipContainer.h>
#include <zel/logical/package/Root.h>

#include <algorithm>
#include <functional>

namespace zel::logical::package {
namespace {

using veltrix::platform::enumerate;

// Different texts can share a hash, so `_lookUp` still compares the texts themselves.
std::uint32_t hashOf(const WideString& zText)
{
    return core::FlatIndex<std::uint32_t>::stored(std::hash<WideString>()(zText));
}

} // namespace

// A `Field` names the index, hash and link that belong together, so one set of chain functions
// serves both type and target.
const RelationshipContainer::Field RelationshipContainer::kByType{&RelationshipContainer::_byType, &Entry::nTypeHash,
                                                                  &Entry::nNextOfType};
const RelationshipContainer::Field RelationshipContainer::kByTarget{&RelationshipContainer::_byTarget,
                                                                    &Entry::nTargetHash, &Entry::nNextToTarget};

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
        // A partial load is discarded and `_bLoaded` stays false, so the next call tries again
        // from an empty list.
        _clear();
        _bFailed = true;
        throw;
    }
    _bLoaded = true;
}

// Neither loads nor marks a modification, unlike `add`: it takes in what is stored already.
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
    // Loading first keeps stored relationships ahead of new ones. If it throws, nothing has been
    // appended.
    load();
    _append(spRelationship);
    _bModified = true;
}

void RelationshipContainer::remove(const SharedPtr<Relationship>& spRelationship)
{
    const Mutex::ScopedLock lock(_mutex);
    load();
    // Set even when the argument is null or not found here.
    _bModified = true;
    if (!spRelationship)
        return;
    const Link nPosition = spRelationship->_nPosition;
    // The remembered position is only a hint: the relationship may have been erased already or
    // belong to another container, so the entry there must hold this very object.
    if (nPosition < _entries.size() && _entries[nPosition].spRelationship == spRelationship) {
        _erase(nPosition);
        _compactIfSparse();
    }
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

// Looks only at what `addKeyed` filed, without loading. Relationships with a lost target are left
// out but stay filed.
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
    // Must come before the walk, because it moves entries. `_dropIfLost` merely empties them, so
    // positions hold during the loop.
    _compactIfSparse();
    List all;
    all.reserve(_entries.size() - _nErased);
    for (Link nPosition = 0; nPosition < _entries.size(); ++nPosition)
        if (_entries[nPosition].spRelationship && !_dropIfLost(nPosition))
            all.push_back(_entries[nPosition].spRelationship);
    return all;
}

RelationshipContainer::List RelationshipContainer::listTo(const WideString& zTarget)
{
    return _lookUp(kByTarget, zTarget, &Relationship::target, SIZE_MAX);
}

SharedPtr<Relationship> RelationshipContainer::first(const WideString& zType)
{
    const List found = _lookUp(kByType, zType, &Relationship::type, 1);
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

bool RelationshipContainer::wasTouched() const
{
    const Mutex::ScopedLock lock(_mutex);
    return _bLoaded || _bFailed || _bModified;
}

void RelationshipContainer::_clearModified()
{
    const Mutex::ScopedLock lock(_mutex);
    _bModified = false;
}

// Compacts before it takes the position, which would otherwise be out of date at once.
void RelationshipContainer::_append(const SharedPtr<Relationship>& spRelationship)
{
    _compactIfSparse();
    const auto nPosition = static_cast<Link>(_entries.size());
    spRelationship->_nPosition = nPosition;
    _entries.push_back(
        {spRelationship, hashOf(spRelationship->type()), hashOf(spRelationship->target()), knEnd, knEnd});
    // On crossing the limit all entries are indexed together; after that, only the new one has to
    // be linked.
    if (_entries.size() == knWalked + 1) {
        _reindex();
    } else if (_entries.size() > knWalked) {
        _link(kByType, nPosition);
        _link(kByTarget, nPosition);
    }
}

// The slot keeps its hash and links, so other positions stay right and rings can still be followed
// through it.
void RelationshipContainer::_erase(Link nPosition)
{
    // The chains let go of it when a lookup passes it, or when the entries are compacted.
    _entries[nPosition].spRelationship.reset();
    ++_nErased;
}

void RelationshipContainer::_clear()
{
    _entries.clear();
    _nErased = 0;
    _byType = {};
    _byTarget = {};
}

void RelationshipContainer::_compactIfSparse()
{
    // Waits until more than `knWalked` entries are erased and they make up at least half. Of 100
    // entries, 50 erased are enough and 49 are not, provided `knWalked` is below 50.
    if (_nErased <= knWalked || _nErased * 2 < _entries.size())
        return;
    std::erase_if(_entries, [](const Entry& entry) { return !entry.spRelationship; });
    // Entries keep their order but move up, so the positions held by relationships are renewed
    // here, and those in the rings by `_reindex`.
    for (Link nPosition = 0; nPosition < _entries.size(); ++nPosition)
        _entries[nPosition].spRelationship->_nPosition = nPosition;
    _nErased = 0;
    _reindex();
}

void RelationshipContainer::_reindex()
{
    _byType = {};
    _byTarget = {};
    // Leaves the indexes empty for a short list, which is how `_lookUp` knows to walk the entries.
    if (_entries.size() <= knWalked)
        return;
    for (Link nPosition = 0; nPosition < _entries.size(); ++nPosition) {
        if (_entries[nPosition].spRelationship) {
            _link(kByType, nPosition);
            _link(kByTarget, nPosition);
        }
    }
}

// The index holds the last entry of a ring, and the last links to the first, so appending needs no
// walk. Adding 9 to the ring 3, 7 makes 7 link to 9 and 9 to 3, and 9 becomes the last. A lone
// entry links to itself.
void RelationshipContainer::_link(const Field& field, Link nPosition)
{
    Entry& entry = _entries[nPosition];
    if (Link* pLast = _chain(field, entry.*field.pHash)) {
        Link& nFirst = _entries[*pLast].*field.pNext;
        entry.*field.pNext = std::exchange(nFirst, nPosition);
        *pLast = nPosition;
    } else {
        entry.*field.pNext = nPosition;
        (this->*field.pIndex).insert(entry.*field.pHash, nPosition);
    }
}

// Returns where the ring's last position is kept, or null once the ring is gone. An entry that is
// its own predecessor is the only one, so its index record goes too.
RelationshipContainer::Link* RelationshipContainer::_unlink(const Field& field, Link& nLast, Link nPrevious,
                                                            Link nPosition)
{
    if (nPrevious == nPosition) {
        const TextHash nHash = _entries[nPosition].*field.pHash;
        (this->*field.pIndex).erase(nHash, [&](Link nEach) { return nEach == nPosition; });
        return nullptr;
    }
    _entries[nPrevious].*field.pNext = _entries[nPosition].*field.pNext;
    if (nLast == nPosition)
        nLast = nPrevious;
    return &nLast;
}

RelationshipContainer::Link* RelationshipContainer::_chain(const Field& field, TextHash nHash)
{
    return (this->*field.pIndex).find(nHash, [&](Link nLast) {
        _holding();
        return _entries[nLast].*field.pHash == nHash;
    });
}

// A relationship made from a part has no target text and is lost once that part is destroyed or
// removed. One made from a name is lost only if it is internal and the root remembers removing
// that name; without a root it counts as valid.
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
bool RelationshipContainer::_dropIfLost(Link nPosition)
{
    if (!_hasLostTarget(*_entries.at(nPosition).spRelationship))
        return false;
    _erase(nPosition);
    // The list now differs from what was loaded or added, just as after `remove`.
    _bModified = true;
    return true;
}

bool RelationshipContainer::_stands(const Field& field, Link nPosition, TextHash nHash)
{
    const Entry& entry = _entries[nPosition];
    // The order matters: an emptied entry must be ruled out before `_dropIfLost` dereferences it,
    // and only entries of the wanted hash are tested for a lost target.
    return entry.spRelationship && entry.*field.pHash == nHash && !_dropIfLost(nPosition);
}

template <class TextOf>
RelationshipContainer::List RelationshipContainer::_lookUp(const Field& field, const WideString& zText, TextOf textOf,
                                                           std::size_t nLimit)
{
    const Mutex::ScopedLock lock(_mutex);
    load();
    _compactIfSparse();
    List found;
    const TextHash nHash = hashOf(zText);
    const auto take = [&](Link nPosition) {
        _holding();
        if (!_stands(field, nPosition, nHash))
            return false;
        const SharedPtr<Relationship>& spRelationship = _entries[nPosition].spRelationship;
        if (std::invoke(textOf, *spRelationship) == zText)
            found.push_back(spRelationship);
        // An entry with the same hash but another text is not found, yet it belongs to the ring
        // and must not be unlinked.
        return true;
    };

    // Without an index every entry is walked, in order; otherwise the chain of the hash, which lets go of what is gone.
    if ((this->*field.pIndex).empty()) {
        for (Link nPosition = 0; nPosition < _entries.size() && found.size() < nLimit; ++nPosition)
            take(nPosition);
        return found;
    }
    Link* pLast = _chain(field, nHash);
    // Starts at the last entry, whose link leads to the first, so results come in order. In the
    // ring 3, 7, 9 with 7 erased, 3 is kept, 7 is bypassed by linking 3 to 9, and 9 ends the
    // round.
    for (Link nPrevious = pLast ? *pLast : 0; pLast && found.size() < nLimit;) {
        const Link nPosition = _entries[nPrevious].*field.pNext;
        // Noted before `_unlink` can change the last position; otherwise dropping the last entry
        // would start a second round.
        const bool bLast = nPosition == *pLast;
        if (take(nPosition))
            nPrevious = nPosition;
        else
            pLast = _unlink(field, *pLast, nPrevious, nPosition);
        if (bLast)
            break;
    }
    return found;
}

} // namespace zel::logical::package
