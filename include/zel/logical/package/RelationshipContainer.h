#pragma once

#include <veltrix/core/thread/Mutex.h>
#include <zel/logical/package/Relationship.h>

#include <cstdint>
#include <map>
#include <set>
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

private:
    using Position = std::uint64_t;

    /// Pairs of a text's hash and a position, so the entries with one text lie together and in order.
    using Index = std::set<std::pair<std::size_t, Position>>;

    struct Entry {
        SharedPtr<Relationship> spRelationship;
        std::size_t nTargetHash;
    };

    void _append(const SharedPtr<Relationship>& spRelationship) ZEL_REQUIRES(_mutex);
    void _erase(Position nPosition) ZEL_REQUIRES(_mutex);
    void _clear() ZEL_REQUIRES(_mutex);
    bool _hasLostTarget(const Relationship& relationship) const;
    bool _dropIfLost(Position nPosition) ZEL_REQUIRES(_mutex);

    template <class TextOf>
    List _lookUp(const Index RelationshipContainer::*pIndex, const WideString& zText, TextOf textOf,
                 std::size_t nLimit);

    const WideString _zSourceName;
    const WeakPtr<Root> _wpRoot;

    mutable Mutex _mutex;
    bool _bLoaded ZEL_GUARDED_BY(_mutex) = false;
    bool _bFailed ZEL_GUARDED_BY(_mutex) = false;
    bool _bModified ZEL_GUARDED_BY(_mutex) = false;
    Position _nNextPosition ZEL_GUARDED_BY(_mutex) = 0;
    std::map<Position, Entry> _entries ZEL_GUARDED_BY(_mutex);
    Index _byType ZEL_GUARDED_BY(_mutex);
    Index _byTarget ZEL_GUARDED_BY(_mutex);
    std::multimap<std::uint64_t, SharedPtr<Relationship>> _keyed ZEL_GUARDED_BY(_mutex);
};

} // namespace zel::logical::package
