#pragma once

#include "logical/package/ThumbnailCounter.h"

#include <veltrix/core/FlatMap.h>
#include <zel/logical/package/Folder.h>

#include <optional>
#include <vector>

namespace veltrix::platform::core::storage::cache {
class CacheContainer;
}

namespace zel::logical::package {

/// The parts and relationship containers of a root that have been made so far, by name, and the names of the stored
/// parts that were removed. The parts' mutex is taken after the thumbnails' and the folders', before the containers'
/// mutex and a container's own. Whoever holds it may make a part without another thread making its namesake.
class PartRegistry {
public:
    using CacheContainer = core::storage::cache::CacheContainer;

    /// The root stays the owner of the registry; containers are made for it.
    explicit PartRegistry(Root& root) : _root(root) {}

    Mutex& partsMutex() const ZEL_RETURN_CAPABILITY(_partsMutex) { return _partsMutex; }
    Mutex& containersMutex() const ZEL_RETURN_CAPABILITY(_containersMutex) { return _containersMutex; }

    /// Empty when no part of the name has been made.
    SharedPtr<Part> part(const WideString& zName) const ZEL_REQUIRES(_partsMutex);
    const SharedPtr<Part>& add(const SharedPtr<Part>& spPart) ZEL_REQUIRES(_partsMutex);

    /// Drops the part and its relationship container. A stored one is remembered as removed.
    void remove(const WideString& zName, bool bStored) ZEL_REQUIRES(_partsMutex);

    SharedPtr<CacheContainer> cacheContainer() const ZEL_REQUIRES(_partsMutex);
    void cacheContainer(const SharedPtr<CacheContainer>& spContainer) ZEL_REQUIRES(_partsMutex);

    /// Asks the back end at most once whether the source has stored relationships. Empty when it has none, unless
    /// `bCreate` is set.
    SharedPtr<RelationshipContainer> container(const WideString& zSourceName, bool bCreate);

    /// Empty when no container has been made for the source, without asking the back end.
    SharedPtr<RelationshipContainer> madeContainer(const WideString& zSourceName) const;

    /// Empty while nothing is known of the source; otherwise whether a container was made for it.
    std::optional<bool> knowsContainer(const WideString& zSourceName) const;

    /// Forgets what was learnt of sources without relationships, for a back end that has just come.
    void forgetEmptySources();

    bool wasRemoved(const WideString& zStoredName) const;
    bool hasRemovedStoredParts() const;

private:
    friend class SecurityKeeper;

    Root& _root;

    mutable Mutex _partsMutex ZEL_ACQUIRED_AFTER(ThumbnailCounter::_mutex, *Folder::_spTreeMutex)
        ZEL_ACQUIRED_BEFORE(_containersMutex);
    /// Finds a part by its name, or by a name alone.
    struct PartName {
        static std::u16string_view of(const SharedPtr<Part>& spPart);
        static std::u16string_view of(std::u16string_view zName) { return zName; }
        template <class Key>
        std::size_t operator()(const Key& key) const
        {
            return std::hash<std::u16string_view>()(of(key));
        }
    };
    struct SameName {
        template <class Key>
        bool operator()(const SharedPtr<Part>& spPart, const Key& key) const
        {
            return PartName::of(spPart) == PartName::of(key);
        }
    };

    /// The parts by name.
    core::FlatSet<SharedPtr<Part>, PartName, SameName> _parts ZEL_GUARDED_BY(_partsMutex);
    SharedPtr<CacheContainer> _spCacheContainer ZEL_GUARDED_BY(_partsMutex);

    mutable Mutex _containersMutex;
    /// An empty pointer records that the source has no stored relationships.
    core::FlatMap<WideString, SharedPtr<RelationshipContainer>> _containers ZEL_GUARDED_BY(_containersMutex);
    core::FlatSet<WideString> _removedStoredNames ZEL_GUARDED_BY(_containersMutex);
};

} // namespace zel::logical::package
