#include <veltrix/core/TContainerEnumeration.h>
#include <veltrix/core/memory/Ownership.h>
#include <zel/logical/package/RelationshipContainer.h>
#include <zel/logical/package/Root.h>

#include <algorithm>
#include <functional>

namespace zel::logical::package {
namespace {

using veltrix::platform::enumerate;

std::size_t hashOf(const WideString& zText)
{
    return std::hash<WideString>()(zText);
}

} // namespace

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
    const std::uint64_t nPosition = spRelationship->_nPosition;
    if (nPosition < _entries.size() && _entries[nPosition].spRelationship == spRelationship) {
        _erase(static_cast<Link>(nPosition));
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

void RelationshipContainer::_clearModified()
{
    const Mutex::ScopedLock lock(_mutex);
    _bModified = false;
}

void RelationshipContainer::_append(const SharedPtr<Relationship>& spRelationship)
{
    _compactIfSparse();
    const auto nPosition = static_cast<Link>(_entries.size());
    spRelationship->_nPosition = nPosition;
    _entries.push_back(
        {spRelationship, hashOf(spRelationship->type()), hashOf(spRelationship->target()), knEnd, knEnd});
    if (_entries.size() == knWalked + 1) {
        _reindex();
    } else if (_entries.size() > knWalked) {
        _link(kByType, nPosition);
        _link(kByTarget, nPosition);
    }
}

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
    if (_nErased <= knWalked || _nErased * 2 < _entries.size())
        return;
    std::erase_if(_entries, [](const Entry& entry) { return !entry.spRelationship; });
    for (Link nPosition = 0; nPosition < _entries.size(); ++nPosition)
        _entries[nPosition].spRelationship->_nPosition = nPosition;
    _nErased = 0;
    _reindex();
}

void RelationshipContainer::_reindex()
{
    _byType = {};
    _byTarget = {};
    if (_entries.size() <= knWalked)
        return;
    for (Link nPosition = 0; nPosition < _entries.size(); ++nPosition) {
        if (_entries[nPosition].spRelationship) {
            _link(kByType, nPosition);
            _link(kByTarget, nPosition);
        }
    }
}

void RelationshipContainer::_link(const Field& field, Link nPosition)
{
    Entry& entry = _entries[nPosition];
    Chain& chain = *_chain(field, entry.*field.pHash, true);
    (chain.nFirst == knEnd ? chain.nFirst : _entries[chain.nLast].*field.pNext) = nPosition;
    chain.nLast = nPosition;
    entry.*field.pNext = knEnd;
}

void RelationshipContainer::_unlink(const Field& field, Chain& chain, Link nPrevious, Link nPosition)
{
    const Link nNext = _entries[nPosition].*field.pNext;
    (nPrevious == knEnd ? chain.nFirst : _entries[nPrevious].*field.pNext) = nNext;
    // A chain that is left empty keeps a position as its last, so that its slot stays taken.
    if (chain.nLast == nPosition && nPrevious != knEnd)
        chain.nLast = nPrevious;
}

RelationshipContainer::Chain* RelationshipContainer::_chain(const Field& field, std::size_t nHash, bool bClaim)
{
    // At most three quarters of the slots are taken, so that a search soon meets a free one.
    Index& index = this->*field.pIndex;
    if (bClaim && (index.nUsed + 1) * 4 > index.chains.size() * 3) {
        std::vector<Chain> chains(std::max<std::size_t>(16, index.chains.size() * 2), Chain{knEnd, knEnd});
        std::swap(chains, index.chains);
        index.nUsed = 0;
        for (const Chain& chain : chains)
            if (chain.nLast != knEnd)
                *_chain(field, _entries[chain.nLast].*field.pHash, true) = chain;
    }
    if (index.chains.empty())
        return nullptr;

    const std::size_t nMask = index.chains.size() - 1;
    for (std::size_t nSlot = nHash & nMask;; nSlot = (nSlot + 1) & nMask) {
        Chain& chain = index.chains[nSlot];
        if (chain.nLast == knEnd) {
            index.nUsed += bClaim;
            return bClaim ? &chain : nullptr;
        }
        if (_entries[chain.nLast].*field.pHash == nHash)
            return &chain;
    }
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
bool RelationshipContainer::_dropIfLost(Link nPosition)
{
    if (!_hasLostTarget(*_entries.at(nPosition).spRelationship))
        return false;
    _erase(nPosition);
    _bModified = true;
    return true;
}

bool RelationshipContainer::_stands(const Field& field, Link nPosition, std::size_t nHash)
{
    const Entry& entry = _entries[nPosition];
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
    const std::size_t nHash = hashOf(zText);
    // Without an index every entry is walked, in order; otherwise the chain of the hash, which lets go of what is gone.
    Index& index = this->*field.pIndex;
    const bool bChained = !index.chains.empty();
    Chain* const pChain = bChained ? _chain(field, nHash, false) : nullptr;
    Link nPosition = bChained ? (pChain ? pChain->nFirst : knEnd) : 0;
    for (Link nPrevious = knEnd; nPosition < _entries.size() && found.size() < nLimit;) {
        const Link nNext = bChained ? _entries[nPosition].*field.pNext : nPosition + 1;
        if (_stands(field, nPosition, nHash)) {
            const SharedPtr<Relationship>& spRelationship = _entries[nPosition].spRelationship;
            if (std::invoke(textOf, *spRelationship) == zText)
                found.push_back(spRelationship);
            nPrevious = nPosition;
        } else if (bChained) {
            _unlink(field, *pChain, nPrevious, nPosition);
        }
        nPosition = nNext;
    }
    return found;
}

} // namespace zel::logical::package
