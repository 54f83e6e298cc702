#pragma once

#include "zip/ContentTypes.h"
#include "zip/RelationshipsDocument.h"
#include "zip/ZipArchive.h"

#include <veltrix/core/Comparators.h>
#include <veltrix/core/thread/Mutex.h>
#include <zel/logical/package/RelationshipContainer.h>

#include <deque>
#include <optional>
#include <unordered_map>
#include <vector>

namespace zel::client {

/// What a package file holds: its parts with their content types and the entries of their relationships.
/// What it answers never changes. Safe on any thread.
class StoredPackage {
public:
    struct Part {
        /// The rooted name of its entry, or the decoded copy that the stored package keeps when the entry escapes some.
        std::string_view zName;
        /// The same as wide text, which the objects of the part share.
        WideString zWideName;
        std::size_t nEntry;
        /// One text that every part of the type shares.
        WideString zContentType;
        /// Whether the content types give it by an override rather than by a default.
        bool bOverridden = false;
        std::optional<std::size_t> nRelationshipsEntry;
    };

    /// Reads the directory and the content types. Throws `IOException` unless they make a package.
    StoredPackage(const std::string& zPath, const SharedPtr<FileAccess>& spAccess);

    const SharedPtr<ZipArchive>& archive() const { return _spArchive; }
    /// Without the overrides of the stored parts, which the parts hold.
    const ContentTypes& contentTypes() const { return _contentTypes; }

    /// Whether the content types give a part of that name, ignoring ASCII case, its type by an override.
    bool hasOverride(std::string_view zName) const;

    /// In the order of the directory.
    const std::deque<Part>& parts() const { return _parts; }

    /// Null unless a part has exactly that name.
    const Part* find(std::string_view zName) const;

    /// The entry with the relationships of a stored part, or of the package.
    std::optional<std::size_t> relationshipsEntry(std::string_view zSourceName) const;

    /// Hands the container the relationships in that entry.
    void loadRelationships(std::size_t nEntry, logical::package::RelationshipContainer& container) const;

    /// Whether one of the relationships in that entry has the type. Throws as `loadRelationships` does.
    bool holdsRelationshipType(std::size_t nEntry, const WideString& zType) const;

private:
    /// Searched by any spelling of a name, without making its key.
    template <class Key>
    using Table =
        std::unordered_map<Key, std::size_t, core::tTextHashIgnoringCase<char>, core::tTextEqualIgnoringCase<char>>;

    std::vector<RelationshipRecord> _readRelationships(std::size_t nEntry) const;
    void _enter(std::size_t nEntry);
    /// False when the source has relationships already.
    bool _enterRelationships(std::string zSourceKey, std::size_t nEntry);
    void _adoptRelationships();
    void _readContentTypes();
    const Part* _findIgnoringCase(std::string_view zName) const;

    const SharedPtr<ZipArchive> _spArchive;
    ContentTypes _contentTypes;
    /// Never moves a part once it is in, so the keys of `_partsByKey` can be their names.
    std::deque<Part> _parts;
    /// The names of the parts whose entries escape some of theirs.
    std::deque<std::string> _decodedNames;

    std::optional<std::size_t> _nContentTypesEntry;
    /// From a part's name, ignoring ASCII case, to its place in `_parts`.
    Table<std::string_view> _partsByKey;
    /// From a source's name to the entry of its relationships, while the directory is read; then only the package's
    /// and those of no part, as each part holds the entry of its own.
    Table<std::string> _relationshipsByKey;

    /// The last small relationships document and what it said. Parts with one owner mostly have the very same.
    mutable Mutex _recentMutex;
    mutable std::string _zRecentDocument ZEL_GUARDED_BY(_recentMutex);
    mutable std::vector<RelationshipRecord> _recentRecords ZEL_GUARDED_BY(_recentMutex);
};

} // namespace zel::client
