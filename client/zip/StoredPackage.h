#pragma once

#include "zip/ContentTypes.h"
#include "zip/RelationshipsDocument.h"
#include "zip/ZipArchive.h"

#include <veltrix/core/Comparators.h>
#include <veltrix/core/FlatIndex.h>
#include <veltrix/core/FlatMap.h>
#include <veltrix/core/thread/Mutex.h>
#include <zel/logical/package/RelationshipContainer.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace zel::client {

/// What a package file holds: its parts with their content types and the entries of their relationships.
/// What it answers never changes. Safe on any thread.
class StoredPackage {
public:
    /// Stands for no entry in a `Part`'s entry numbers.
    static constexpr std::uint32_t knNoEntry = UINT32_MAX;

    /// A package holds one for each of its parts, so the stored package answers what it can tell from the entry.
    struct Part {
        /// Its name as wide text, which the objects of the part share.
        WideString zWideName;
        std::uint32_t nEntry;
        std::uint32_t nRelationshipsEntry = knNoEntry;
        /// Which of the stored package's content types it has.
        std::uint32_t nContentType = 0;
        /// Whether the content types give it by an override rather than by a default.
        bool bOverridden = false;
    };

    /// Reads the directory and the content types. Throws `IOException` unless they make a package.
    StoredPackage(const std::string& zPath, const SharedPtr<FileAccess>& spAccess);

    const SharedPtr<ZipArchive>& archive() const { return _spArchive; }
    /// Without the overrides of the stored parts, which the parts hold.
    const ContentTypes& contentTypes() const { return _contentTypes; }

    /// Whether the content types give a part of that name, ignoring ASCII case, its type by an override.
    bool hasOverride(std::string_view zName) const;

    /// In the order of the directory.
    const std::vector<Part>& parts() const { return _parts; }

    /// Null unless a part has exactly that name.
    const Part* find(std::string_view zName) const;
    const Part* findIgnoringCase(std::string_view zName) const { return _findIgnoringCase(zName); }

    /// Its entry's name after a slash, with what the entry escapes decoded.
    std::string_view name(const Part& part) const
    {
        const auto nPlace = static_cast<std::size_t>(&part - _parts.data());
        return std::string_view(_zNames).substr(_nameEnds[nPlace], _nameEnds[nPlace + 1] - _nameEnds[nPlace]);
    }

    /// One text that every part of the type shares.
    const WideString& contentType(const Part& part) const { return _contentTypeTexts[part.nContentType]; }
    std::size_t contentTypeCount() const { return _contentTypeTexts.size(); }

    /// The entry with the relationships of a stored part, or of the package.
    std::optional<std::size_t> relationshipsEntry(std::string_view zSourceName) const;

    /// The entries of relationships whose part is missing, by that part's name. A part could have them, so a save
    /// keeps them as they lie, for the part to find them again once it is back.
    const std::vector<std::pair<std::string, std::size_t>>& relationshipsOfMissingParts() const
    {
        return _relationshipsOfMissingParts;
    }

    /// Hands the container the relationships in that entry.
    void loadRelationships(std::size_t nEntry, logical::package::RelationshipContainer& container) const;

    /// Whether one of the relationships in that entry has the type. Throws as `loadRelationships` does.
    bool holdsRelationshipType(std::size_t nEntry, const WideString& zType) const;

private:
    RelationshipRecords _readRelationships(std::size_t nEntry) const;
    void _enter(std::size_t nEntry);
    /// False when the source has relationships already.
    bool _enterRelationships(std::string zSourceKey, std::size_t nEntry);
    void _adoptRelationships();
    void _readContentTypes();
    const Part* _findIgnoringCase(std::string_view zName) const;
    Part* _findIgnoringCase(std::string_view zName)
    {
        return const_cast<Part*>(std::as_const(*this)._findIgnoringCase(zName));
    }
    /// False, changing nothing, when a part of that name, ignoring ASCII case, is in already.
    bool _index(std::size_t nPlace);

    const SharedPtr<ZipArchive> _spArchive;
    ContentTypes _contentTypes;
    /// Never moves a part once the package is read, since the back end tells the parts apart by their addresses.
    std::vector<Part> _parts;
    /// The name of every part, one after another, and where each ends: the first starts at 0.
    std::string _zNames;
    std::vector<std::size_t> _nameEnds{0};
    std::vector<WideString> _contentTypeTexts;

    std::optional<std::size_t> _nContentTypesEntry;
    /// The places in `_parts` by name, ignoring ASCII case.
    core::FlatIndex<std::uint32_t> _partPlaces;
    /// From a source's name to the entry of its relationships, while the directory is read; then only the package's
    /// and those of no part, as each part holds the entry of its own.
    core::FlatMap<std::string, std::size_t, core::tTextHashIgnoringCase<char>, core::tTextEqualIgnoringCase<char>>
        _relationshipsByKey;
    std::vector<std::pair<std::string, std::size_t>> _relationshipsOfMissingParts;

    /// The last small relationships document and what it said. Parts with one owner mostly have the very same.
    mutable Mutex _recentMutex;
    mutable std::string _zRecentDocument ZEL_GUARDED_BY(_recentMutex);
    mutable RelationshipRecords _recentRecords ZEL_GUARDED_BY(_recentMutex);
};

} // namespace zel::client
