/*
 * Keeps the datastores of a package's assets in memory, each mapped in _pStores to the part it
 * came from, and opens parts, stores and asset objects from a folder URI or an identifier.
 * acquireDatastore finds a mapped store or loads one through _mapStore and _loadStore;
 * _buildObject then makes the asset object over it. Changes stay in memory until commit or
 * releaseDatastore writes them back to the part. _linksMutex guards the root and the owning
 * package, while _editMutex keeps removals, commit and the creation of store parts from
 * overlapping.
 */
#include "package/services/infrastructure/Database.h"

#include "package/Failure.h"
#include "package/Names.h"
#include "package/services/infrastructure/AssetFolder.h"
#include "package/services/infrastructure/StoreTable.h"

#include <veltrix/core/storage/datastore/IDataStore.h>
#include <veltrix/core/thread/Task.h>
#include <veltrix/data/metadata/IXMLFrontEnd.h>
#include <veltrix/data/structure/IContainerFrontEnd.h>
#include <veltrix/package/framework/Properties.h>
#include <veltrix/package/infrastructure/v1/IAssetInit.h>
#include <zel/logical/datasource/DataSourceSet.h>
#include <zel/logical/datasource/PartStreams.h>
#include <zel/logical/package/Root.h>

#include <algorithm>
#include <utility>

namespace veltrix::platform::package::services::infrastructure {
namespace {

using core::ZELUUID;
using data::IContainerFrontEnd;
using data::IXMLFrontEnd;
using zel::logical::datasource::PartReader;
using zel::logical::datasource::PartStream;
using zel::logical::datasource::PartWriter;
using zel::logical::package::Folder;

constexpr const char* kzUnknownAsset = "Unknown asset -- cannot complete operation";
constexpr const char* kzNoWriteAccess = "Failed to acquire write access on part -- cannot continue";
constexpr const char* kzRemovedBeforeRead = "The part was removed before its datastore could be read: ";
constexpr const char* kzRemovedWhileRead = "The part was removed while its datastore was being read: ";
// Reported to a caller that waited for another's load and got nothing, where the part itself is
// still there.
constexpr const char* kzNotReadByOther = "The datastore could not be read by the caller that was reading it: ";
constexpr const char* kzMissingStore = "The asset's datastore is missing: ";
constexpr const char* kzNoObject = "The asset's datastore holds no asset: ";
constexpr const char* kzUnknownType = "The asset's datastore holds an object of a type that is not the asset's: ";

SharedPtr<IDataStore> makeStore(std::uint64_t nSize)
{
    constexpr std::uint16_t knRecordSize = 64;
    // The block size follows the expected size within bounds: 200 gives 1024, 4096 stays, and
    // 1000000 gives 65536. The upper bound also makes the narrowing cast lossless.
    const auto nBlockSize = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(nSize, 1024, 65536));
    return IDataStore::make(nullptr, knRecordSize, nBlockSize, nSize);
}

bool isXML(const Part& part)
{
    return part.contentType() == names::kzXMLType;
}

bool load(const MappedStore& mapped, const data::ISchemaLocator* pLocator)
{
    PartReader reader(mapped.spPart);
    const auto transfer = [&] {
        // A part that has just been created has no content to parse. It counts as loaded and
        // leaves the store empty.
        if (mapped.spPart->size() == 0)
            return true;
        // The content type of the part selects the format, here and in writeBackIfChanged, so a
        // store is written in the format it is read in.
        return isXML(*mapped.spPart) ? IXMLFrontEnd::parse(mapped.spStore, reader, pLocator)
                                     : mapped.spStore->load(reader);
    };
    return attempt(transfer) || fail("Failed to load the datastore of " + mapped.spPart->name());
}

/// Making the part writable empties it, so that is left to `open`, which keeps a save from storing it in that state.
class StoreWriter final : public PartWriter {
public:
    using PartWriter::PartWriter;

    // The result is kept so that writeBackIfChanged can tell a part that refused to open from a
    // write that failed midway.
    bool open() override { return _bOpened = PartWriter::open(); }
    bool wasOpened() const { return _bOpened; }

private:
    bool _bOpened = false;
};

bool writeBackIfChanged(const MappedStore& mapped, const data::ISchemaLocator* pLocator)
{
    IDataStore& store = *mapped.spStore;
    // Held from the test for changes to markWritten, so that no change made under this guard by
    // another thread can fall in between and be marked as written without having been saved.
    const auto guard = store.guard();
    if (!store.hasChanges())
        return true;

    StoreWriter writer(mapped.spPart);
    const auto transfer = [&] {
        store.prepare();
        return isXML(*mapped.spPart) ? IXMLFrontEnd::serialize(mapped.spStore, writer, pLocator) : store.save(writer);
    };
    // If the part was never opened, the message speaks of write access; after that, of a failed
    // write.
    if (!attempt(transfer))
        return fail(writer.wasOpened() ? "Failed to write the datastore of " + mapped.spPart->name() : kzNoWriteAccess,
                    ePhysicalFailure);
    // Reached only after a successful transfer. A failed one returns earlier, and its changes are
    // not marked as written.
    store.markWritten();
    return true;
}

/// One spelling for all the ways to write a UUID. Other texts stay as they are.
WideString canonical(const WideString& zIdentifier)
{
    ZELUUID identifier = ZELUUID::nil();
    // A text that does not parse as a UUID is returned unchanged, so it can still be compared and
    // indexed as it stands.
    return identifier.uuid(zIdentifier.utf8()) ? identifier.text() : zIdentifier;
}

/// Empty unless the store is that of an asset that has an identifier.
WideString identifierOf(const MappedStore& mapped)
{
    // Only the core part describes the asset itself, so a store of another part is not searched.
    if (mapped.spPart->shortName() != names::kzCorePart)
        return {};
    const SharedPtr<IContainer> spContent = IContainerFrontEnd::find(mapped.spStore, names::kzContent);
    return spContent ? canonical(data::framework::getString(spContent->child(names::kzAsset), u"identifier")) : u"";
}

SharedPtr<IDataStore> scanFor(const std::vector<MappedStore>& stores, const WideString& zIdentifier)
{
    // One char per store rather than std::vector<bool>, which packs several flags into one byte:
    // tasks writing neighbouring flags at once would then race.
    std::vector<char> matches(stores.size());
    // Stores without an identifier yield an empty text, which an empty zIdentifier would match.
    // _storeWithIdentifier therefore turns an empty one away before it scans.
    core::thread::parallelFor(stores.size(),
                              [&](std::size_t i) { matches[i] = identifierOf(stores[i]) == zIdentifier; });

    // Searched after the tasks have finished, so the first match in the order of the stores wins,
    // whichever task was quickest.
    const auto match = std::ranges::find(matches, char{true});
    return match != matches.end() ? stores[match - matches.begin()].spStore : nullptr;
}

/// Refuses a folder whose name differs from a sibling's in case alone, or is that of a part.
SharedPtr<Folder> findOrCreateFolder(Root& root, const WideString& zURI)
{
    if (SharedPtr<Folder> spFolder = root.folder(zURI, false))
        return spFolder;
    const SharedPtr<Folder> spParent = root.parentFolder(zURI);
    // The text after the last separator is the new folder's own name, and it is tested against
    // what the parent already holds. An existing folder was returned above, so its own name cannot
    // get in its way here.
    const bool bFree = spParent && !spParent->nameInUse(zURI.substr(zURI.rfind(names::kSeparator) + 1));
    // When the name is taken, or there is no parent, this asks without permission to create.
    return root.folder(zURI, bFree);
}

} // namespace

// Where created parts keep their content: _createPart puts those of datastores in memory and the
// others, such as linked values, in temporary files.
struct Database::_SourceSets {
    zel::logical::datasource::MemBufDataSourceSet memory;
    zel::logical::datasource::TempFileDataSourceSet files;
};

Database::Database(IDriver* pOwner, SharedPtr<Root> spRoot)
    : _pOwner(pOwner),
      _pSourceSets(std::make_unique<_SourceSets>()),
      _pStores(std::make_unique<StoreTable>()),
      _spRoot(std::move(spRoot))
{}

// Defined here because the unique_ptr to _SourceSets needs the complete type to delete it.
Database::~Database() = default;

bool Database::read(SharedPtr<IDataReader>& spReader, IDataStore* pStore, const WideString& zName)
{
    // Reading passes false for bCreate, so a missing part is reported and not made.
    const SharedPtr<Part> spPart = _resolve(pStore, zName, false, {});
    spReader = spPart ? makeShared<PartReader>(spPart) : nullptr;
    return spReader != nullptr;
}

bool Database::readwrite(SharedPtr<IDataStream>& spStream, IDataStore* pStore, const WideString& zName, bool bCreate,
                         const WideString& zContentType)
{
    // Emptied first, so that a failure does not leave the caller with an earlier stream.
    spStream.reset();
    // The stream makes the part editable when it opens, so that a binding that is only made, or only read, leaves the
    // part as it was stored.
    const SharedPtr<Part> spPart = _resolve(pStore, zName, bCreate, zContentType);
    spStream = spPart ? makeShared<PartStream>(spPart) : nullptr;
    return spStream != nullptr;
}

// Sets zReportedName on every path, also when it returns false, so that the caller can name the
// part in an error message. It creates nothing and reports nothing itself.
bool Database::locate(IDataStore* pStore, const WideString& zName, WideString& zReportedName)
{
    const std::optional<MappedStore> mapped = _pStores->find(pStore);
    if (!mapped) {
        zReportedName = zName;
        return false;
    }
    if (zName.isEmpty()) {
        zReportedName = mapped->spPart->name();
        return true;
    }
    // A refused name is handed back as it was given, for it does not denote a path in the asset's
    // folder.
    if (!isContentName(zName)) {
        zReportedName = zName;
        return false;
    }
    zReportedName = childPath(mapped->zURI, zName);
    return _findPart(mapped->zURI, zName) != nullptr;
}

bool Database::acquireDatastore(SharedPtr<IDataStore>& spStore, const WideString& zURI, const WideString& zPartName,
                                std::uint64_t nSize, bool /*bCreate*/, bool bLoad)
{
    spStore.reset();
    if (zURI.isEmpty())
        return fail("No URI provided -- cannot complete operation");
    // The asset's own part names are valid here although isContentName refuses them, hence the
    // weaker test. A name that fails it fails isContentName as well, so acceptContentName serves
    // to report it and returns false.
    if (!Folder::isValidName(zPartName))
        return acceptContentName(zPartName);

    // A mapped store is handed out again, so callers asking for the same part share one store.
    // Otherwise bLoad decides whether a missing folder and part are created or only looked up.
    if (const std::optional<MappedStore> mapped = _pStores->find(childPath(zURI, zPartName)))
        spStore = mapped->spStore;
    else if (const SharedPtr<Part> spPart = bLoad ? _findOrCreatePart(zURI, zPartName) : _findPart(zURI, zPartName))
        spStore = _mapStore(zURI, spPart, nSize);
    return spStore != nullptr;
}

bool Database::releaseDatastore(const WideString& zURI, const WideString& zPartName, bool bDrop)
{
    std::optional<MappedStore> mapped = _pStores->find(childPath(zURI, zPartName));
    if (!mapped)
        return fail(kzUnknownAsset);
    // When the write fails the store stays mapped, and its unsaved changes with it.
    if (!writeBackIfChanged(*mapped, schemaLocator()))
        return false;

    // The local copy holds a reference to the store. It must go before dropDatastore, which erases
    // only an idle store.
    mapped.reset();
    if (bDrop)
        dropDatastore(zURI, zPartName);
    // Success means that the changes are written; a store still in use elsewhere may remain
    // mapped.
    return true;
}

void Database::dropDatastore(const WideString& zURI, const WideString& zPartName)
{
    _pStores->eraseIfIdle(childPath(zURI, zPartName));
}

bool Database::findDatastore(SharedPtr<IDataStore>& spStore, IDataStore* pStore)
{
    const std::optional<MappedStore> mapped = _pStores->find(pStore);
    spStore = mapped ? mapped->spStore : nullptr;
    return mapped.has_value();
}

bool Database::holds(const IContainer& container) const
{
    return _pStores->find(container.dataStore().get()).has_value();
}

bool Database::knowsAsset(const IContainer& asset) const
{
    return holds(asset) || fail(kzUnknownAsset);
}

bool Database::hasChanges(const WideString& zURI, const WideString& zPartName)
{
    const std::optional<MappedStore> mapped = _pStores->find(childPath(zURI, zPartName));
    if (!mapped)
        return false;
    // Takes the same guard as writeBackIfChanged, so the answer is not read in the middle of a
    // write.
    const auto guard = mapped->spStore->guard();
    return mapped->spStore->hasChanges();
}

bool Database::findAsset(SharedPtr<IAsset>& spAsset, std::uint32_t nTypeID, const WideString& zIdentifier)
{
    // The caller may be asking with the very asset it holds, and that hold is what keeps the store in memory.
    const SharedPtr<IAsset> spHeld = std::exchange(spAsset, nullptr);
    // indexIdentifier and identifierOf use the canonical spelling too, so the ways to write one
    // UUID all lead to the same store.
    const SharedPtr<IDataStore> spStore = _storeWithIdentifier(canonical(zIdentifier));
    // Needed for the folder URI that init takes. It is also where a search that found no store
    // ends.
    const std::optional<MappedStore> mapped = _pStores->find(spStore.get());
    if (!mapped)
        return false;

    const SharedPtr<data::IType> spObject = _buildObject(nTypeID, spStore);
    // The cast gives null both when no object was built and when its class is not an IAssetInit,
    // so one test covers the two.
    auto* const pInit = dynamic_cast<package::infrastructure::v1::IAssetInit*>(spObject.get());
    if (pInit && pInit->init(SharedPtr<Database>(this), mapped->zURI, names::kzCorePart))
        spAsset = dynamicCast<IAsset>(spObject);
    // spAsset was emptied at the start, so it is set only if the whole chain succeeded.
    return spAsset != nullptr;
}

ZELUUID Database::assignIdentifier(SharedPtr<IDataStore> spStore, const ZELUUID* pIdentifier)
{
    // Without a store there is nothing to index. A given identifier is dropped with a warning, and
    // the caller gets a newly generated one.
    if (!spStore) {
        if (pIdentifier)
            report::warning("Ignoring identifier provided -- generating new identifier");
        return ZELUUID();
    }
    // ZELUUID() generates an identifier, unlike ZELUUID::nil().
    const ZELUUID identifier = pIdentifier ? *pIdentifier : ZELUUID();
    indexIdentifier(spStore, identifier.text());
    return identifier;
}

void Database::indexIdentifier(const SharedPtr<IDataStore>& spStore, const WideString& zIdentifier)
{
    // Once the index counts as complete, _storeWithIdentifier relies on it and no longer scans the
    // stores.
    _pStores->markIndexComplete();
    if (!_pStores->index(canonical(zIdentifier), spStore))
        report::error("Failed to add entry to index");
}

bool Database::removePart(const WideString& zURI, const WideString& zName)
{
    const SharedPtr<Root> spRoot = root();
    const WideString zFullName = childPath(zURI, zName);
    // Spans the test and the removal, so a part found here is not removed by another call in
    // between.
    const Mutex::ScopedLock lock(_editMutex);
    return attempt([&] {
        if (!spRoot || !spRoot->part(zFullName))
            return false;
        spRoot->removePart(zFullName);
        // Erased only after the part is gone, so a removal that throws leaves the mapping in
        // place. Without this step acquireDatastore would go on handing out the removed part's
        // store, and commit would try to write it.
        _pStores->erase(zFullName);
        return true;
    });
}

bool Database::removeAsset(const WideString& zURI)
{
    const SharedPtr<Root> spRoot = root();
    const Mutex::ScopedLock lock(_editMutex);
    return attempt([&] {
        // An empty URI and the root path remove nothing, which protects the package as a whole,
        // and the call still returns true.
        if (spRoot && !zURI.isEmpty() && zURI != names::kzRootPath) {
            spRoot->removeFolder(zURI);
            _pStores->eraseFolder(zURI);
        }
        return true;
    });
}

bool Database::commit()
{
    // An entry that another thread has only begun would end the enumeration in the saved package.
    const Mutex::ScopedLock lock(_editMutex);
    // Stops at the first store that cannot be written; those after it are not tried in this call.
    // Unchanged stores pass without opening their part.
    return std::ranges::all_of(_pStores->all(),
                               [&](const MappedStore& mapped) { return writeBackIfChanged(mapped, schemaLocator()); });
}

void Database::flush()
{
    _pStores->eraseIdle();
}

bool Database::reset(SharedPtr<Root> spRoot)
{
    // The mapped stores are dropped before the source sets that back the created parts are
    // replaced.
    clear();
    _pSourceSets = std::make_unique<_SourceSets>();
    const Mutex::ScopedLock lock(_linksMutex);
    _spRoot = std::move(spRoot);
    // A null root leaves the database closed: root() returns null, and folders are no longer
    // found.
    return _spRoot != nullptr;
}

void Database::clear()
{
    SharedPtr<Root> spRoot;
    {
        const Mutex::ScopedLock lock(_linksMutex);
        // The reference moves to a local that outlives the lock and the clearing of the stores. If
        // it is the last one, the root is destroyed at the end of the function, with _linksMutex
        // already free.
        spRoot.swap(_spRoot);
        _wpPackage.reset();
    }
    _pStores->clear();
}

SharedPtr<Root> Database::root() const
{
    // Returns a copy made under the lock, so the caller's root stays alive even if clear or reset
    // replaces the member meanwhile.
    const Mutex::ScopedLock lock(_linksMutex);
    return _spRoot;
}

WeakPtr<IPackage> Database::owningPackage() const
{
    const Mutex::ScopedLock lock(_linksMutex);
    return _wpPackage;
}

void Database::owningPackage(const SharedPtr<IPackage>& spPackage)
{
    const Mutex::ScopedLock lock(_linksMutex);
    // Held weakly, so the database does not keep the package alive.
    _wpPackage = spPackage;
}

SharedPtr<IDataStore> Database::_mapStore(const WideString& zURI, const SharedPtr<Part>& spPart, std::uint64_t nSize)
{
    // Becomes false only if the loader below runs in this very call.
    bool bWaited = true;
    SharedPtr<IDataStore> spStore = _pStores->findOrLoad(*spPart, [&] {
        bWaited = false;
        // The part, its URI and the new store travel together, and _loadStore enters them in the
        // table only once the content is read.
        const MappedStore mapped{zURI, makeStore(nSize), spPart};
        return _loadStore(mapped) ? mapped.spStore : nullptr;
    });
    // A load that failed in this call has already reported why. Only a caller that got its empty
    // result from another's load still needs a message.
    if (!spStore && bWaited)
        report::error((spPart->isRemoved() ? kzRemovedWhileRead : kzNotReadByOther) + spPart->name());
    return spStore;
}

bool Database::_loadStore(const MappedStore& mapped)
{
    if (mapped.spPart->isRemoved())
        return fail(kzRemovedBeforeRead + mapped.spPart->name());
    if (!mapped.spStore)
        return fail("Fatal error - cannot build datastore");
    if (!load(mapped, schemaLocator()))
        return false;

    // Read before insert makes the store visible to other callers, who could change it from then
    // on.
    const WideString zIdentifier = identifierOf(mapped);
    // The insertion can fail because the part was removed during the load, and the message tells
    // that case from the others.
    if (!_pStores->insert(mapped))
        return fail(mapped.spPart->isRemoved()
                        ? kzRemovedWhileRead + mapped.spPart->name()
                        : WideString("Integrity check failed - cannot add datastore to lookup table"));
    // Indexed only after the store is in the table. Stores of other parts, and assets without an
    // identifier, are left out of the index.
    if (!zIdentifier.isEmpty())
        _pStores->index(zIdentifier, mapped.spStore);
    return true;
}

SharedPtr<Part> Database::_findPart(const WideString& zURI, const WideString& zPartName) const
{
    const SharedPtr<Folder> spFolder = _findFolder(zURI);
    return spFolder ? spFolder->part(zPartName) : nullptr;
}

SharedPtr<Part> Database::_findOrCreatePart(const WideString& zURI, const WideString& zPartName)
{
    // Covers the lookup as well as the creation, so that of two callers asking for the same
    // missing part the second finds what the first has made.
    const Mutex::ScopedLock lock(_editMutex);
    if (SharedPtr<Part> spPart = _findPart(zURI, zPartName))
        return spPart;

    const SharedPtr<Root> spRoot = root();
    const SharedPtr<Folder> spFolder = spRoot ? findOrCreateFolder(*spRoot, zURI) : nullptr;
    if (!spFolder) {
        report::error("Failed to create folder -- cannot continue operation");
        return {};
    }

    // Stores are created as XML parts and kept in memory until they are saved.
    SharedPtr<Part> spPart = _createPart(*spFolder, zPartName, names::kzXMLType, true);
    if (!spPart)
        report::error("Failed to create part -- cannot continue operation");
    return spPart;
}

SharedPtr<Part> Database::_createPart(Folder& folder, const WideString& zName, const WideString& zContentType,
                                      bool bInMemory)
{
    SharedPtr<Part> spPart = folder.createPart(zName, zContentType);
    // The part needs a data source to take its content; a part that the folder did not create gets
    // none.
    if (spPart && bInMemory)
        _pSourceSets->memory.createDataSource(spPart, true);
    else if (spPart)
        _pSourceSets->files.createDataSource(spPart, true);
    return spPart;
}

SharedPtr<Folder> Database::_findFolder(const WideString& zURI) const
{
    const SharedPtr<Root> spRoot = root();
    return spRoot ? spRoot->folder(zURI, false) : nullptr;
}

SharedPtr<Part> Database::_resolve(IDataStore* pStore, const WideString& zName, bool bCreate,
                                   const WideString& zContentType)
{
    const std::optional<MappedStore> mapped = _pStores->find(pStore);
    if (!mapped) {
        report::warning("Datastore was not mapped");
        return {};
    }

    const SharedPtr<Folder> spFolder = _findFolder(mapped->zURI);
    if (!spFolder) {
        // The folder has been removed, so the mapping is dropped as well; otherwise
        // acquireDatastore would still find the store under its old path.
        _pStores->erase(mapped->spPart->name());
        report::error("Failed to find folder -- mapping is out of date");
        return {};
    }
    // Keeps a link from reaching the asset's own core or connections part, or leading out of its
    // folder.
    if (!acceptContentName(zName))
        return {};

    SharedPtr<Part> spPart = spFolder->part(zName);
    // An empty content type stands for the default one and matters only for a part created here;
    // an existing part keeps its own.
    if (!spPart && bCreate)
        spPart = _createPart(*spFolder, zName, zContentType.isEmpty() ? names::kzDefaultType : zContentType, false);
    if (!spPart)
        report::error(bCreate ? "Failed to create part -- cannot continue operation" : "Part not found");
    return spPart;
}

SharedPtr<data::IType> Database::_openObject(std::uint32_t nTypeID, const WideString& zURI, bool bCreate, bool bLoad)
{
    if (zURI.isEmpty()) {
        report::error("Empty uri provided - cannot find asset");
        return {};
    }

    // An existing asset must be found as it was written; building it anew would pass an empty one off as the stored.
    if (!bCreate && !bLoad && checkStoredAsset(nTypeID, zURI) != eSound)
        return {};

    SharedPtr<IDataStore> spStore;
    // The core part's store is what an asset object is built over, so it has to be mapped before
    // _buildObject runs.
    if (acquireDatastore(spStore, zURI, names::kzCorePart, knCoreStoreSize, bCreate, bLoad))
        return _buildObject(nTypeID, spStore);
    if (bCreate || bLoad)
        report::error("Failed to obtain datastore -- cannot continue");
    return {};
}

// Tells whether the stored asset can be opened as the requested type, without building it. A core
// part that exists but cannot be loaded is eUnreadable; a missing part, a store without an asset
// or one of another type is eLost.
Database::teStoredAsset Database::checkStoredAsset(std::uint32_t nTypeID, const WideString& zURI)
{
    const WideString zPartName = childPath(zURI, names::kzCorePart);
    // Reports the loss with the path of the core part and yields the result in one step.
    const auto lost = [&](const char* zText) {
        report::error(zText + zPartName);
        return eLost;
    };
    SharedPtr<IDataStore> spStore;
    // Both flags are false, so checking an asset does not create its folder or part. For an
    // eUnreadable part the failed load has already given its report.
    if (!acquireDatastore(spStore, zURI, names::kzCorePart, knCoreStoreSize, false, false))
        return _findPart(zURI, names::kzCorePart) ? eUnreadable : lost(kzMissingStore);

    const SharedPtr<IContainer> spContent = IContainerFrontEnd::find(spStore, names::kzContent);
    if (!spContent || !spContent->child(names::kzAsset))
        return lost(kzNoObject);
    // The factory of the requested type compares the stored object with that type.
    return factory(nTypeID)->conforms(spContent.get(), names::kzAsset) ? eSound : lost(kzUnknownType);
}

SharedPtr<data::IType> Database::_buildObject(std::uint32_t nTypeID, const SharedPtr<IDataStore>& spStore)
{
    SharedPtr<data::IType> spObject;
    // Without a content container, or if the factory creates nothing, the result is null, which
    // findAsset treats as not found.
    if (const SharedPtr<IContainer> spContent = IContainerFrontEnd::toplevel(spStore, names::kzContent))
        factory(nTypeID)->create(spObject, this, spContent.get(), names::kzAsset);
    return spObject;
}

SharedPtr<IDataStore> Database::_storeWithIdentifier(const WideString& zIdentifier)
{
    SharedPtr<IDataStore> spStore;
    const StoreTable::teLookup eLookup = _pStores->findIndexed(spStore, zIdentifier);
    // An empty identifier ends here, before the scan could match it with a store that has none.
    if (eLookup == StoreTable::eFound || zIdentifier.isEmpty())
        return spStore;
    // Until the index is complete, a miss proves nothing, so the identifiers of the mapped stores
    // are read directly. Assets whose stores are not loaded are not found this way.
    if (!_pStores->isIndexComplete())
        return scanFor(_pStores->all(), zIdentifier);
    // Only an identifier that was indexed and whose store has since gone is worth a warning; an
    // unknown one just yields null.
    if (eLookup == StoreTable::eDestroyed)
        report::warning("The asset's datastore has been destroyed -- cannot recover asset");
    return {};
}

} // namespace veltrix::platform::package::services::infrastructure
