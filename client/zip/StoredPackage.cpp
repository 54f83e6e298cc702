#include "zip/StoredPackage.h"

#include "zip/EntryName.h"

#include <veltrix/core/io/FixedBufferDataReadStream.h>

#include <algorithm>
#include <unordered_map>

namespace zel::client {
namespace {

using namespace logical::package;

/// Where producers that edit a file in place leave the entries they have no more use for.
constexpr std::string_view kzTrashFolder = "[trash]/";

constexpr std::uint64_t knSmallDocument = 1024;

constexpr Message kCannotLoadRelationships{"Cannot read ", "zel::client::StoredPackage::loadRelationships",
                                           "client/zip/StoredPackage", 1};

} // namespace

StoredPackage::StoredPackage(const std::string& zPath, const SharedPtr<FileAccess>& spAccess)
    : _spArchive(makeShared<ZipArchive>(zPath, spAccess))
{
    _partsByKey.reserve(_spArchive->entryCount());
    for (std::size_t nEntry = 0; nEntry < _spArchive->entryCount(); ++nEntry)
        _enter(nEntry);
    _adoptRelationships();

    _readContentTypes();
    if (!relationshipsEntry(entryName::kzPackageSource))
        _spArchive->fail(entryName::relationshipsOf(entryName::kzPackageEntry) + " is missing");
}

const StoredPackage::Part* StoredPackage::find(std::string_view zName) const
{
    const Part* pPart = _findIgnoringCase(zName);
    return pPart && pPart->zName == zName ? pPart : nullptr;
}

std::optional<std::size_t> StoredPackage::relationshipsEntry(std::string_view zSourceName) const
{
    if (const Part* pPart = _findIgnoringCase(zSourceName))
        return pPart->nRelationshipsEntry;
    const auto found = _relationshipsByKey.find(zSourceName);
    return found == _relationshipsByKey.end() ? std::nullopt : std::optional(found->second);
}

void StoredPackage::loadRelationships(std::size_t nEntry, RelationshipContainer& container) const
{
    const std::string zSourceName = container.sourceName().utf8();
    // A part links to many others with few types, so each type is stored once for all its relationships.
    std::unordered_map<std::string, WideString> types;
    for (const RelationshipRecord& record : _readRelationships(nEntry)) {
        const std::string zTarget = record.bExternal ? record.zTarget : entryName::resolve(zSourceName, record.zTarget);
        const Part* pTarget = record.bExternal ? nullptr : _findIgnoringCase(zTarget);

        const WideString& zType = types.try_emplace(record.zType, record.zType).first->second;
        const auto spRelationship = makeShared<Relationship>(pTarget ? pTarget->zWideName : WideString(zTarget), zType,
                                                             record.bExternal ? eExternal : eInternal);
        // A stored part's name is UTF-8 that its wide text gives back exactly.
        std::optional<std::string_view> zSpelledTarget;
        if (!pTarget || record.zTarget != pTarget->zName)
            zSpelledTarget = record.zTarget;
        spRelationship->attachBridge(std::make_unique<RelationshipSpelling>(record.zId, zSpelledTarget));
        container.addStored(spRelationship);
    }
}

bool StoredPackage::holdsRelationshipType(std::size_t nEntry, const WideString& zType) const
{
    return std::ranges::any_of(_readRelationships(nEntry),
                               [&](const RelationshipRecord& record) { return WideString(record.zType) == zType; });
}

std::vector<RelationshipRecord> StoredPackage::_readRelationships(std::size_t nEntry) const
{
    const auto parse = [&](IDataReader& reader) {
        std::vector<RelationshipRecord> records;
        if (const std::string zFault = readRelationships(reader, records); !zFault.empty())
            _spArchive->fail(kCannotLoadRelationships, nEntry, zFault);
        return records;
    };

    const std::unique_ptr<IDataReadStream> pReader = _spArchive->reader(nEntry);
    const std::uint64_t nSize = _spArchive->facts(nEntry).nSize;
    if (nSize == 0 || nSize > knSmallDocument)
        return parse(*pReader);

    std::string zDocument(nSize, '\0');
    core::io::readFully(*pReader, zDocument.data(), zDocument.size());
    const Mutex::ScopedLock lock(_recentMutex);
    if (zDocument != _zRecentDocument) {
        core::io::FixedBufferDataReadStream document(zDocument);
        document.open();
        _recentRecords = parse(document);
        _zRecentDocument = std::move(zDocument);
    }
    return _recentRecords;
}

void StoredPackage::_enter(std::size_t nEntry)
{
    const std::string_view zEntryName = _spArchive->name(nEntry);
    const bool bDirectory = zEntryName.ends_with('/');
    std::optional<std::string> zName = entryName::toPartName(zEntryName.substr(0, zEntryName.size() - bDirectory));
    if (!zName)
        _spArchive->fail(nEntry, "not a valid name");
    if (bDirectory || zEntryName.starts_with(kzTrashFolder))
        return;

    bool bUnique = false;
    if (zEntryName.starts_with('[') && entryName::key(zEntryName) == entryName::key(entryName::kzContentTypes)) {
        bUnique = !std::exchange(_nContentTypesEntry, nEntry);
    } else if (const auto zSource = entryName::sourceOf(zEntryName)) {
        bUnique = _enterRelationships('/' + entryName::decode(*zSource), nEntry);
    } else {
        const WideString zWideName(*zName);
        std::string_view zPartName = _spArchive->rootedName(nEntry);
        if (*zName != zPartName)
            zPartName = _decodedNames.emplace_back(std::move(*zName));
        _parts.push_back({zPartName, zWideName, nEntry});
        bUnique = _partsByKey.emplace(_parts.back().zName, _parts.size() - 1).second;
    }
    if (!bUnique)
        _spArchive->fail(nEntry, "duplicate name");
}

// A part's relationships mostly follow it in the directory, so the part takes them at once, while its entry is still
// at hand; only those that come first, and the package's, wait in `_relationshipsByKey`.
bool StoredPackage::_enterRelationships(std::string zSourceKey, std::size_t nEntry)
{
    if (_relationshipsByKey.contains(zSourceKey))
        return false;
    if (const auto part = _partsByKey.find(zSourceKey); part != _partsByKey.end())
        return !std::exchange(_parts[part->second].nRelationshipsEntry, nEntry);
    return _relationshipsByKey.emplace(std::move(zSourceKey), nEntry).second;
}

// Nothing reaches relationships whose part is not there, so a save leaves them out.
void StoredPackage::_adoptRelationships()
{
    for (auto found = _relationshipsByKey.begin(); found != _relationshipsByKey.end();) {
        const auto& [zSourceKey, nEntry] = *found;
        if (const auto part = _partsByKey.find(zSourceKey); part != _partsByKey.end()) {
            _parts[part->second].nRelationshipsEntry = nEntry;
            found = _relationshipsByKey.erase(found);
            continue;
        }
        if (zSourceKey != entryName::kzPackageSource)
            report::warning(u"The relationships in " + WideString(_spArchive->name(nEntry)) +
                            u" belong to no part of the package and are left out.");
        ++found;
    }
}

void StoredPackage::_readContentTypes()
{
    if (!_nContentTypesEntry)
        _spArchive->fail(std::string(entryName::kzContentTypes) + " is missing");

    // A package may give every part an override, so the part holds its own, as one text that its type's parts share.
    std::unordered_map<std::string, WideString> types;
    std::pair<const std::string, WideString>* pLastType = nullptr;
    const auto shared = [&](std::string_view zType) -> auto&
    {
        if (!pLastType || pLastType->first != zType) {
            pLastType = &*types.try_emplace(std::string(zType)).first;
            if (pLastType->second.isNull())
                pLastType->second = WideString(pLastType->first);
        }
        return *pLastType;
    };
    std::vector<const std::string*> claimedTypes(_parts.size());
    const auto claim = [&](std::string_view zPartName, std::string_view zContentType) {
        const auto found = _partsByKey.find(zPartName);
        if (found == _partsByKey.end())
            return ContentTypes::eNotClaimed;
        const auto& [zType, zWideType] = shared(zContentType);
        const std::string*& pClaimed = claimedTypes[found->second];
        if (pClaimed)
            return pClaimed == &zType ? ContentTypes::eClaimed : ContentTypes::eClaimedOtherwise;
        pClaimed = &zType;
        _parts[found->second].zContentType = zWideType;
        _parts[found->second].bOverridden = true;
        return ContentTypes::eClaimed;
    };
    const std::string zFault = _contentTypes.read(*_spArchive->reader(*_nContentTypesEntry), claim);
    if (!zFault.empty())
        _spArchive->fail(*_nContentTypesEntry, zFault);

    for (Part& part : _parts) {
        if (part.bOverridden)
            continue;
        const std::string* pContentType = _contentTypes.find(part.zName);
        if (!pContentType)
            _spArchive->fail(part.nEntry, "no content type");
        part.zContentType = shared(*pContentType).second;
    }
}

bool StoredPackage::hasOverride(std::string_view zName) const
{
    const Part* pPart = _findIgnoringCase(zName);
    return pPart ? pPart->bOverridden : _contentTypes.hasOverride(zName);
}

const StoredPackage::Part* StoredPackage::_findIgnoringCase(std::string_view zName) const
{
    const auto found = _partsByKey.find(zName);
    return found == _partsByKey.end() ? nullptr : &_parts[found->second];
}

} // namespace zel::client
