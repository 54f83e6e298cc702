/*
 * Reads a package's ZIP directory into a table of parts and answers lookups by part name. The
 * constructor enters the entries in directory order, hands relationships that came before their
 * part over to it, then reads the content types, which need the finished table. Names lie end to
 * end in one text, and an index of places in `_parts` finds them by hash, ignoring ASCII case.
 * Relationships are parsed on demand. After construction the one state that changes is the last
 * small relationships document, kept under its own mutex.
 */
#include "zip/StoredPackage.h"

#include "zip/EntryName.h"

#include <veltrix/core/io/FixedBufferDataReadStream.h>

#include <algorithm>

namespace zel::client {
namespace {

using namespace logical::package;

/// Where producers that edit a file in place leave the entries they have no more use for.
constexpr std::string_view kzTrashFolder = "[trash]/";

constexpr std::uint64_t knSmallDocument = 1024;

// These two must agree: names that compare equal must also hash equal, or a lookup would miss a
// name spelled in another case.
constexpr core::tTextHashIgnoringCase<char> hashOfName;
constexpr core::tTextEqualIgnoringCase<char> equalIgnoringCase;

constexpr Message kCannotLoadRelationships{"Cannot read ", "zel::client::StoredPackage::loadRelationships",
                                           "client/zip/StoredPackage", 1};

} // namespace

StoredPackage::StoredPackage(const std::string& zPath, const SharedPtr<FileAccess>& spAccess)
    : _spArchive(makeShared<ZipArchive>(zPath, spAccess))
{
    // Entry numbers are kept in 32 bits with `knNoEntry` as the mark for none. With at most
    // `knNoEntry` entries, the last number is one below the mark, so no real entry can be taken
    // for it.
    if (_spArchive->entryCount() > knNoEntry)
        _spArchive->fail("it has too many entries");
    for (std::size_t nEntry = 0; nEntry < _spArchive->entryCount(); ++nEntry)
        _enter(nEntry);
    _parts.shrink_to_fit();
    _zNames.shrink_to_fit();
    _nameEnds.shrink_to_fit();
    _adoptRelationships();

    _readContentTypes();
    if (!relationshipsEntry(entryName::kzPackageSource))
        _spArchive->fail(entryName::relationshipsOf(entryName::kzPackageEntry) + " is missing");
}

const StoredPackage::Part* StoredPackage::find(std::string_view zName) const
{
    // Names are unique ignoring case, so there is at most one candidate whose spelling needs
    // comparing.
    const Part* pPart = _findIgnoringCase(zName);
    return pPart && name(*pPart) == zName ? pPart : nullptr;
}

std::optional<std::size_t> StoredPackage::relationshipsEntry(std::string_view zSourceName) const
{
    if (const Part* pPart = _findIgnoringCase(zSourceName))
        return pPart->nRelationshipsEntry == knNoEntry ? std::nullopt
                                                       : std::optional<std::size_t>(pPart->nRelationshipsEntry);
    const auto* pFound = _relationshipsByKey.find(zSourceName);
    return pFound ? std::optional(pFound->second) : std::nullopt;
}

void StoredPackage::loadRelationships(std::size_t nEntry, RelationshipContainer& container) const
{
    const std::string zSourceName = container.sourceName().utf8();
    // A part links to many others with few types, so each type is stored once for all its relationships. A type is
    // made as its first relationship comes.
    const RelationshipRecords records = _readRelationships(nEntry);
    std::vector<WideString> types;
    types.reserve(records.types.size());
    for (const RelationshipRecord& record : records.records) {
        const std::string zTarget = record.bExternal ? record.zTarget : entryName::resolve(zSourceName, record.zTarget);
        const Part* pTarget = record.bExternal ? nullptr : _findIgnoringCase(zTarget);

        // This counts on types being numbered by first use. For types A, B, A the numbers are 0,
        // 1, 0: the first two relationships each add a text and the third reuses the first.
        if (record.nType == types.size())
            types.emplace_back(records.types[record.nType]);
        const WideString& zType = types[record.nType];
        const auto spRelationship = makeShared<Relationship>(pTarget ? pTarget->zWideName : WideString(zTarget), zType,
                                                             record.bExternal ? eExternal : eInternal);
        // A stored part's name is UTF-8 that its wide text gives back exactly.
        std::optional<std::string_view> zSpelledTarget;
        // The spelling is kept where it can't be had from the part: for external targets, for
        // targets without a stored part, and where the document wrote the name differently, say
        // relative to its source.
        if (!pTarget || record.zTarget != name(*pTarget))
            zSpelledTarget = record.zTarget;
        spRelationship->attachBridge(RelationshipSpelling::make(record.zId, zSpelledTarget));
        container.addStored(spRelationship);
    }
}

bool StoredPackage::holdsRelationshipType(std::size_t nEntry, const WideString& zType) const
{
    // Looks at the list of distinct types, so no `Relationship` is made.
    return std::ranges::any_of(_readRelationships(nEntry).types,
                               [&](const std::string& zStoredType) { return WideString(zStoredType) == zType; });
}

RelationshipRecords StoredPackage::_readRelationships(std::size_t nEntry) const
{
    const auto parse = [&](IDataReader& reader) {
        RelationshipRecords records;
        if (const std::string zFault = readRelationships(reader, records); !zFault.empty())
            _spArchive->fail(kCannotLoadRelationships, nEntry, zFault);
        return records;
    };

    const std::unique_ptr<IDataReadStream> pReader = _spArchive->reader(nEntry);
    const std::uint64_t nSize = _spArchive->facts(nEntry).nSize;
    // An empty document must not reach the comparison below: the remembered text starts out empty
    // too, so it would match and be answered without being parsed. Large documents are parsed as
    // they stream and never remembered.
    if (nSize == 0 || nSize > knSmallDocument)
        return parse(*pReader);

    std::string zDocument(nSize, '\0');
    // The reader throws when the entry is short or its checksum is wrong, so the text is complete
    // and proven before it is compared.
    core::io::readFully(*pReader, zDocument.data(), zDocument.size());
    // Held until the result is copied out, since another thread may replace the records at any
    // time after. Reading the entry stays outside the lock.
    const Mutex::ScopedLock lock(_recentMutex);
    if (zDocument != _zRecentDocument) {
        core::io::FixedBufferDataReadStream document(zDocument);
        document.open();
        _recentRecords = parse(document);
        // Set after the parse, which throws on a fault: the remembered text and records then still
        // belong together.
        _zRecentDocument = std::move(zDocument);
    }
    return _recentRecords;
}

void StoredPackage::_enter(std::size_t nEntry)
{
    const std::string_view zEntryName = _spArchive->name(nEntry);
    const bool bDirectory = zEntryName.ends_with('/');
    // The name is checked before directories and trash are skipped, so a malformed name among
    // those fails the package as well. `bDirectory` counts as 1 and cuts the final slash.
    std::optional<std::string> zName = entryName::toPartName(zEntryName.substr(0, zEntryName.size() - bDirectory));
    if (!zName)
        _spArchive->fail(nEntry, "not a valid name");
    if (bDirectory || zEntryName.starts_with(kzTrashFolder))
        return;

    bool bUnique = false;
    if (zEntryName.starts_with('[') && entryName::key(zEntryName) == entryName::key(entryName::kzContentTypes)) {
        // The exchange gives back the earlier entry, so a second content types entry counts as a
        // duplicate.
        bUnique = !std::exchange(_nContentTypesEntry, nEntry);
    } else if (const auto zSource = entryName::sourceOf(zEntryName)) {
        bUnique = _enterRelationships('/' + entryName::decode(*zSource), nEntry);
    } else {
        _parts.push_back({WideString(*zName), static_cast<std::uint32_t>(nEntry)});
        // `_nameEnds` holds one number more than there are parts. After "/a.xml" and "/b/c.xml" it
        // is 0, 6, 14, so the second name is the 8 characters from 6. Both must be appended before
        // `_index`, which asks for the name.
        _nameEnds.push_back((_zNames += *zName).size());
        bUnique = _index(_parts.size() - 1);
    }
    if (!bUnique)
        _spArchive->fail(nEntry, "duplicate name");
}

// A part's relationships mostly follow it in the directory, so the part takes them at once, while its entry is still
// at hand; only those that come first, and the package's, wait in `_relationshipsByKey`.
bool StoredPackage::_enterRelationships(std::string zSourceKey, std::size_t nEntry)
{
    // Asked first because a part may have come in since: with relationships, part, relationships
    // again, the part holds no entry yet while the first one still waits here. The second would
    // otherwise pass as unique.
    if (_relationshipsByKey.contains(zSourceKey))
        return false;
    if (Part* pPart = _findIgnoringCase(zSourceKey))
        return std::exchange(pPart->nRelationshipsEntry, static_cast<std::uint32_t>(nEntry)) == knNoEntry;
    return _relationshipsByKey.tryEmplace(std::move(zSourceKey), nEntry).second;
}

// Nothing reaches relationships whose part is not there. Those that no part can have, of relationships or of the
// content types, a save leaves out; those of a missing part it keeps as they lie.
void StoredPackage::_adoptRelationships()
{
    _relationshipsByKey.eraseIf([&](const auto& entry) {
        const auto& [zSourceKey, nEntry] = entry;
        if (Part* pPart = _findIgnoringCase(zSourceKey)) {
            // Overwrites nothing: `_enterRelationships` refuses a second entry for a source that
            // is still waiting.
            pPart->nRelationshipsEntry = static_cast<std::uint32_t>(nEntry);
            return true;
        }
        const std::string_view zSourceEntry = std::string_view(zSourceKey).substr(1);
        const bool bOfAPart = !entryName::sourceOf(zSourceEntry) &&
                              entryName::key(zSourceEntry) != entryName::key(entryName::kzContentTypes);
        if (zSourceKey != entryName::kzPackageSource) {
            report::warning(u"The relationships in " + WideString(_spArchive->name(nEntry)) +
                            u" belong to no part of the package and are " +
                            (bOfAPart ? u"saved as they lie." : u"left out."));
            if (bOfAPart)
                _relationshipsOfMissingParts.emplace_back(zSourceKey, nEntry);
        }
        return false;
    });
}

void StoredPackage::_readContentTypes()
{
    if (!_nContentTypesEntry)
        _spArchive->fail(std::string(entryName::kzContentTypes) + " is missing");

    // A package may give every part an override, so the part holds its own, as one text that its type's parts share.
    core::FlatMap<std::string, std::uint32_t, std::hash<std::string_view>> types;
    std::optional<std::pair<std::string, std::uint32_t>> lastType;
    // Gives the place of a type's text in `_contentTypeTexts`, adding it when new. Types T, T, U,
    // T give 0, 0, 1, 0. Remembering the last answer spares a run of equal types the map lookup.
    const auto shared = [&](std::string_view zType) {
        if (!lastType || lastType->first != zType) {
            const auto [pType, bNew] =
                types.tryEmplace(std::string(zType), static_cast<std::uint32_t>(_contentTypeTexts.size()));
            if (bNew)
                _contentTypeTexts.emplace_back(pType->first);
            lastType = *pType;
        }
        return lastType->second;
    };
    // Takes an override for the stored part that it names, and leaves one that names no stored
    // part to `_contentTypes`.
    const auto claim = [&](std::string_view zPartName, std::string_view zContentType) {
        Part* pPart = _findIgnoringCase(zPartName);
        if (!pPart)
            return ContentTypes::eNotClaimed;
        const std::uint32_t nType = shared(zContentType);
        // The flag tells whether a type was given, as the number can't: 0 is also the place of the
        // first type. Repeating an override with the same type is accepted; another type is
        // reported and the first stays.
        if (pPart->bOverridden)
            return pPart->nContentType == nType ? ContentTypes::eClaimed : ContentTypes::eClaimedOtherwise;
        pPart->nContentType = nType;
        pPart->bOverridden = true;
        return ContentTypes::eClaimed;
    };
    const std::string zFault = _contentTypes.read(*_spArchive->reader(*_nContentTypesEntry), claim);
    if (!zFault.empty())
        _spArchive->fail(*_nContentTypesEntry, zFault);

    // Runs after the overrides are in, so that a part without one falls back on what
    // `_contentTypes` finds for its name. A part with neither fails the package.
    for (Part& part : _parts) {
        if (part.bOverridden)
            continue;
        const std::string* pContentType = _contentTypes.find(name(part));
        if (!pContentType)
            _spArchive->fail(part.nEntry, "no content type");
        part.nContentType = shared(*pContentType);
    }
}

bool StoredPackage::hasOverride(std::string_view zName) const
{
    const Part* pPart = _findIgnoringCase(zName);
    // A stored part's override was claimed by the part, so its flag answers; `_contentTypes` is
    // asked about other names.
    return pPart ? pPart->bOverridden : _contentTypes.hasOverride(zName);
}

const StoredPackage::Part* StoredPackage::_findIgnoringCase(std::string_view zName) const
{
    // The index holds places rather than names, so each candidate is compared through `_parts`, as
    // different names can share a hash.
    const std::uint32_t* pPlace = _partPlaces.find(
        hashOfName(zName), [&](std::uint32_t nPlace) { return equalIgnoringCase(name(_parts[nPlace]), zName); });
    return pPlace ? &_parts[*pPlace] : nullptr;
}

bool StoredPackage::_index(std::size_t nPlace)
{
    const std::string_view zName = name(_parts[nPlace]);
    // The new part is already in `_parts` but not yet in the index, so it can't find itself here.
    if (_findIgnoringCase(zName))
        return false;
    _partPlaces.insert(hashOfName(zName), static_cast<std::uint32_t>(nPlace));
    return true;
}

} // namespace zel::client
