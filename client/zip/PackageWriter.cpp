#include "zip/PackageWriter.h"

#include "zip/EntryName.h"
#include "zip/RelationshipsDocument.h"
#include "zip/ZipDataSource.h"
#include "zip/ZipPackage.h"

#include <veltrix/core/io/FixedBufferDataReadStream.h>
#include <veltrix/core/xml/XMLSerializer.h>

namespace zel::client {
namespace {

using namespace logical::datasource;
using veltrix::platform::core::xml::XMLSerializer;

/// Deflating makes nothing shorter than this any shorter.
constexpr std::int64_t knWorthDeflating = 64;

ZipWriter::Content contentOf(std::string zBytes)
{
    struct Document {
        explicit Document(std::string zOwned) : zBytes(std::move(zOwned)) {}

        std::string zBytes;
        core::io::FixedBufferDataReadStream reader{zBytes};
    };
    const auto spDocument = makeShared<Document>(std::move(zBytes));
    return {SharedPtr<IDataReader>(spDocument, &spDocument->reader), spDocument->zBytes.size()};
}

} // namespace

PackageWriter::PackageWriter(logical::package::Root& root, const ZipPackage& package, const StoredPackage* pStored,
                             const std::string& zPath, const SharedPtr<FileAccess>& spAccess)
    : _root(root),
      _package(package),
      _pStored(pStored),
      _contentTypes(pStored ? pStored->contentTypes().defaultsOnly() : ContentTypes().defaultsOnly()),
      _zip(zPath, spAccess)
{}

void PackageWriter::write()
{
    // The content types come first in the file, but are composed only once every part has declared its own.
    _addDocument(std::string(entryName::kzContentTypes), [this] { return _contentTypes.write(); });
    _addRelationships(_root.name(), entryName::kzPackageEntry);

    // The stored parts keep their order. Those that the root never made are copied by their entries, with no part
    // object, container or content type of their own; the new parts follow in the order they were made.
    std::vector<SharedPtr<Part>> newParts;
    static const std::vector<StoredPackage::Part> kNoParts;
    static const std::vector<std::pair<std::string, std::size_t>> kNoRelationships;
    const std::vector<StoredPackage::Part>& stored = _pStored ? _pStored->parts() : kNoParts;
    _madeStoredParts.resize(stored.size());
    _storedTypes.resize(_pStored ? _pStored->contentTypeCount() : 0);
    for (SharedPtr<Part>& spPart : _package.madeParts()) {
        const StoredPackage::Part* pStored = _pStored ? _pStored->find(spPart->name().utf8()) : nullptr;
        if (pStored && !_package.wasRemoved(*pStored))
            _madeStoredParts[pStored - stored.data()] = std::move(spPart);
        else
            newParts.push_back(std::move(spPart));
    }
    for (std::size_t nPlace = 0; nPlace < stored.size(); ++nPlace) {
        if (const SharedPtr<Part>& spPart = _madeStoredParts[nPlace])
            _addMadePart(*spPart);
        else if (!_package.wasRemoved(stored[nPlace]))
            _copyStoredPart(stored[nPlace]);
    }
    for (const SharedPtr<Part>& spPart : newParts)
        _addMadePart(*spPart);
    // A part made since in the place of a missing one has taken its relationships.
    for (const auto& [zSourceName, nEntry] : _pStored ? _pStored->relationshipsOfMissingParts() : kNoRelationships) {
        if (!_nameKeys.contains(entryName::key(zSourceName)))
            _zip.copy(std::string(_pStored->archive()->name(nEntry)), _pStored->archive(), nEntry);
    }
    _zip.commit();
}

void PackageWriter::_addMadePart(Part& part)
{
    const std::string zEntryName = _entryNameOf(part.name());
    _declare(part, zEntryName);
    _addPart(part, zEntryName);
    _addRelationships(part.name(), zEntryName);
}

// Only a container that the root made can have changed its relationships, and only the removal of a stored part can
// have taken one away.
void PackageWriter::_copyStoredPart(const StoredPackage::Part& stored)
{
    const std::string zEntryName(_pStored->archive()->name(stored.nEntry));
    std::optional<std::string>& zContentType = _storedTypes[stored.nContentType];
    if (!zContentType)
        zContentType = _pStored->contentType(stored).utf8();
    if (stored.bOverridden)
        _contentTypes.declareOverride(zEntryName, *zContentType);
    else
        _contentTypes.declare(zEntryName, *zContentType);
    _zip.copy(zEntryName, _pStored->archive(), stored.nEntry);

    if (_package.hasContainer(stored) ||
        (stored.nRelationshipsEntry != StoredPackage::knNoEntry && _root.hasRemovedStoredParts()))
        _addRelationships(stored.zWideName, zEntryName);
    else if (stored.nRelationshipsEntry != StoredPackage::knNoEntry)
        _zip.copy(entryName::relationshipsOf(zEntryName), _pStored->archive(), stored.nRelationshipsEntry);
}

std::string PackageWriter::_entryNameOf(const WideString& zPartName) const
{
    // A stored part keeps its spelling, which stored relationships may rely on.
    const std::string zName = zPartName.utf8();
    if (const StoredPackage::Part* pPart = _pStored ? _pStored->find(zName) : nullptr)
        return std::string(_pStored->archive()->name(pPart->nEntry));

    std::string zEntryName = entryName::fromPartName(zName);
    if (entryName::toPartName(zEntryName) != zName)
        _zip.fail("a package file cannot hold the name " + zEntryName);
    return zEntryName;
}

void PackageWriter::_declare(const Part& part, const std::string& zEntryName)
{
    // Stored names differ in more than case from each other, so a stored part that the root never made can clash only
    // with one that it did.
    const std::string zName = part.name().utf8();
    const StoredPackage::Part* pNamesake = _pStored ? _pStored->findIgnoringCase(zName) : nullptr;
    const bool bClashesWithStored = pNamesake && _pStored->name(*pNamesake) != zName &&
                                    !_madeStoredParts[pNamesake - _pStored->parts().data()] &&
                                    !_package.wasRemoved(*pNamesake);
    if (!_nameKeys.insert(entryName::key(zName)).second || bClashesWithStored)
        _zip.fail("the name of " + zName + " differs from another in case alone");
    std::string zContentType = part.contentType().utf8();
    if (zContentType.size() > ContentTypes::knLongestType)
        _zip.fail("the content type of " + zName + " is longer than " + std::to_string(ContentTypes::knLongestType) +
                  " bytes");
    if (!XMLSerializer::canCarry(part.contentType()))
        _zip.fail("the content type of " + zName + " holds a character that XML cannot carry");

    // Some consumers look for a part of a certain type among the overrides alone.
    if (_pStored && _pStored->hasOverride(zName))
        _contentTypes.declareOverride(zEntryName, std::move(zContentType));
    else
        _contentTypes.declare(zEntryName, std::move(zContentType));
}

void PackageWriter::_addPart(Part& part, const std::string& zEntryName)
{
    const SharedPtr<IDataSource> spSource = part.dataSourceForSave();
    const unsigned nMode = part.compressionMode();
    if (!spSource)
        return _zip.add(zEntryName, nMode, false, [] { return contentOf({}); });

    if (!_readKeys.emplace_back(spSource->key(core::thread::eRead)))
        _zip.fail(part.name().utf8() + " is open for writing");

    const auto spStored = dynamicCast<ZipDataSource>(spSource);
    if (spStored && spStored->archive()->facts(spStored->entry()).nMode == nMode)
        return _zip.copy(zEntryName, spStored->archive(), spStored->entry());

    // What a part derives for saving is compressed already.
    const bool bPlain = spSource == part.currentSource();
    const bool bDeflate = bPlain && nMode != eStore && spSource->size() >= knWorthDeflating;
    _zip.add(zEntryName, nMode, bDeflate, [this, spSource, spPart = part.sharedFromThis()] {
        const SharedPtr<IDataReader> spReader = spSource->reader();
        if (!spReader)
            _zip.fail("the bytes of " + spPart->name().utf8() + " cannot be read");
        return ZipWriter::Content{spReader, static_cast<std::uint64_t>(spSource->size())};
    });
}

void PackageWriter::_addRelationships(const WideString& zSourceName, std::string_view zSourceEntry)
{
    const auto spContainer = _root.relationshipContainer(zSourceName, false);
    const std::string zEntryName = entryName::relationshipsOf(zSourceEntry);
    const auto nEntry = _pStored && spContainer ? _pStored->relationshipsEntry(zSourceName.utf8()) : std::nullopt;
    const bool bUnchanged = nEntry.has_value() && !spContainer->isModified();
    const auto copyStored = [&] { _zip.copy(zEntryName, _pStored->archive(), nEntry.value_or(0)); };

    // Stored relationships that nobody changed go out as they stand. Unless a stored part was removed, which one of
    // them may lead to, they need not even be read for that; those that failed to load are read again, so that the
    // save tells what it keeps of their damage.
    if (bUnchanged && !_root.hasRemovedStoredParts() && !spContainer->hasFailedToLoad())
        return copyStored();

    // Stored relationships that cannot be read cannot have changed, so they stay as they lie, with their damage.
    RelationshipContainer::List relationships;
    bool bRead = true;
    try {
        relationships = spContainer ? spContainer->list() : RelationshipContainer::List();
    } catch (const IOException&) {
        if (!bUnchanged)
            throw;
        report::error(u"The relationships of [" + zSourceName + u"] cannot be read and are saved as they are stored.");
        bRead = false;
    }
    if (bRead && relationships.empty() && zSourceEntry != entryName::kzPackageEntry)
        return;
    // Reading them drops each relationship whose target was removed, which changes them after all.
    if (!bRead || (bUnchanged && !spContainer->isModified()))
        return copyStored();

    _spellNewRelationships(zSourceName, relationships);
    _addDocument(zEntryName, [relationships = std::move(relationships)] { return writeRelationships(relationships); });
}

void PackageWriter::_spellNewRelationships(const WideString& zSourceName,
                                           const RelationshipContainer::List& relationships) const
{
    std::unordered_set<std::string_view> takenIds;
    for (const auto& spRelationship : relationships)
        if (const RelationshipSpelling* pSpelling = spellingOf(*spRelationship))
            takenIds.insert(pSpelling->id());

    std::size_t nLastId = 0;
    for (const auto& spRelationship : relationships) {
        if (spellingOf(*spRelationship))
            continue;
        const SharedPtr<Part> spTarget = spRelationship->targetPart();
        const bool bExternal = !spTarget && spRelationship->targetMode() == logical::package::eExternal;
        if ((!spTarget && !bExternal) || spRelationship->type().isEmpty())
            _zip.fail("a relationship has no type, or has just lost its target");
        if (!XMLSerializer::canCarry(spRelationship->type()) ||
            (bExternal && !XMLSerializer::canCarry(spRelationship->target())))
            _zip.fail("a relationship of " + zSourceName.utf8() + " has a type or target that XML cannot carry");

        std::string zId;
        do
            zId = 'R' + std::to_string(++nLastId);
        while (takenIds.contains(zId));
        const std::string zTarget =
            bExternal ? spRelationship->target().utf8() : entryName::targetFor(_entryNameOf(spTarget->name()));
        spRelationship->attachBridge(RelationshipSpelling::make(zId, zTarget));
    }
}

void PackageWriter::_addDocument(const std::string& zEntryName, std::function<std::string()> compose)
{
    _zip.add(zEntryName, eFastest, true, [compose = std::move(compose)] { return contentOf(compose()); });
}

} // namespace zel::client
