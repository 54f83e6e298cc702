#pragma once

#include <veltrix/core/FlatIndex.h>
#include <veltrix/core/thread/Mutex.h>
#include <zel/logical/package/Relationship.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace zel::logical::package {

/// The relationships of one source, in order of loading and adding. The stored ones are loaded on first use.
/// A relationship whose target part was removed is gone: no query gives it, so it never leads to a later namesake.
/// Safe on any thread; every query answers with a snapshot.
class ZEL_API RelationshipContainer : public Bridge<bridge::IRelationshipContainer> {
public:
    using List = std::vector<SharedPtr<Relationship>>;

    RelationshipContainer(WideString zSourceName, const SharedPtr<Root>& spRoot);

    const WideString& sourceName() const { return _zSourceName; }

    /// Asks the bridge once, however many threads come. A load that throws leaves nothing and is tried again.
    void load();

    /// For the bridge, while it loads.
    void addStored(const SharedPtr<Relationship>& spRelationship);

    SharedPtr<Relationship> add(const SharedPtr<Part>& spTarget, const WideString& zType, unsigned eTargetMode);
    void add(const SharedPtr<Relationship>& spRelationship);
    void remove(const SharedPtr<Relationship>& spRelationship);

    /// Files a relationship under a key as well. `remove` does not unfile it.
    void addKeyed(std::uint64_t nKey, const SharedPtr<Relationship>& spRelationship);

    /// The caller deletes the enumeration.
    RelationshipEnumeration* relationships();
    RelationshipEnumeration* relationships(std::uint64_t nKey);

    List list();
    List listTo(const WideString& zTarget);
    SharedPtr<Relationship> first(const WideString& zType);

    /// Whether a relationship was added, removed, or found to have lost its target since the last `_clearModified`.
    bool isModified() const;
    void _clearModified();

    /// Whether loading the stored relationships was tried and failed, so that their damage has been told.
    bool hasFailedToLoad() const;

    /// Whether the stored relationships were loaded, or loading them was tried, or one was added or removed.
    bool wasTouched() const;

private:
    /// A position in `_entries`; `knEnd` while an entry is in no chain.
    using Link = std::uint32_t;
    static constexpr Link knEnd = UINT32_MAX;
    /// What an entry keeps of the hash of its type or its target: as much as an index keeps.
    using TextHash = std::uint32_t;
    /// Up to this many entries a lookup walks them all, and no index is kept; as many erased ones wait for compaction.
    static constexpr std::size_t knWalked = 8;

    struct Entry {
        SharedPtr<Relationship> spRelationship; ///< Empty once erased, until the entries are compacted.
        TextHash nTypeHash;
        TextHash nTargetHash;
        Link nNextOfType;
        Link nNextToTarget;
    };

    /// The chains of one text by its hash. A chain is the entries of one hash, in order, linked in a ring through
    /// the entries, so that the last leads to the first; the index holds its last. A chain goes with its last entry.
    using Index = core::FlatIndex<Link>;

    /// Which index, and which hash and link of the entries, a lookup uses.
    struct Field {
        Index RelationshipContainer::*pIndex;
        TextHash Entry::*pHash;
        Link Entry::*pNext;
    };
    static const Field kByType;
    static const Field kByTarget;

    void _append(const SharedPtr<Relationship>& spRelationship) ZEL_REQUIRES(_mutex);
    void _erase(Link nPosition) ZEL_REQUIRES(_mutex);
    void _clear() ZEL_REQUIRES(_mutex);
    bool _hasLostTarget(const Relationship& relationship) const;
    bool _dropIfLost(Link nPosition) ZEL_REQUIRES(_mutex);

    /// Takes out the erased entries once they are as many as the others, and indexes what is left.
    void _compactIfSparse() ZEL_REQUIRES(_mutex);
    void _reindex() ZEL_REQUIRES(_mutex);
    void _link(const Field& field, Link nPosition) ZEL_REQUIRES(_mutex);
    /// Takes the entry out of the chain whose last is `nLast`. Null when that leaves the chain empty, which goes.
    Link* _unlink(const Field& field, Link& nLast, Link nPrevious, Link nPosition) ZEL_REQUIRES(_mutex);
    /// The last entry of the hash's chain, or null.
    Link* _chain(const Field& field, TextHash nHash) ZEL_REQUIRES(_mutex);

    /// Whether the entry is one of the hash that still stands; it is dropped when its target is lost.
    bool _stands(const Field& field, Link nPosition, TextHash nHash) ZEL_REQUIRES(_mutex);
    /// Tells the lock analysis that a callback run under `_mutex` holds it.
    void _holding() const ZEL_ASSERT_CAPABILITY(_mutex) {}
    template <class TextOf>
    List _lookUp(const Field& field, const WideString& zText, TextOf textOf, std::size_t nLimit);

    const WideString _zSourceName;
    const WeakPtr<Root> _wpRoot;

    mutable Mutex _mutex;
    bool _bLoaded ZEL_GUARDED_BY(_mutex) = false;
    bool _bFailed ZEL_GUARDED_BY(_mutex) = false;
    bool _bModified ZEL_GUARDED_BY(_mutex) = false;
    std::vector<Entry> _entries ZEL_GUARDED_BY(_mutex);
    std::size_t _nErased ZEL_GUARDED_BY(_mutex) = 0;
    /// Empty while there are no more than `knWalked` entries.
    Index _byType ZEL_GUARDED_BY(_mutex);
    Index _byTarget ZEL_GUARDED_BY(_mutex);
    std::multimap<std::uint64_t, SharedPtr<Relationship>> _keyed ZEL_GUARDED_BY(_mutex);
};

} // namespace zel::logical::package
