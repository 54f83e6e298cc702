/*
 * Keeps a data store for one metadata part and brings its changes back to that part. An XML part
 * is parsed into a store in memory and written out again on commit, while a binary part has its
 * store directly on a stream over it. Whatever gives the object a store puts it in place with
 * _bind and then calls _seal. The damage flag has to be settled before _seal, which passes it on
 * to the store that is bound.
 */
#include "design/package/metadata/frontend/MappedStore.h"

#include "design/package/infrastructure/AbstractBoundary.h"
#include "design/package/metadata/record/Cache.h"
#include "design/package/metadata/record/Verification.h"
#include "design/package/metadata/xml/Reading.h"
#include "design/package/metadata/xml/SchemaWriter.h"

#include <zel/design/DesignPackage.h>
#include <zel/design/services/DesignPackageServiceBroker.h>
#include <zel/logical/datasource/PartStreams.h>
#include <zel/logical/package/Part.h>

#include <ctime>
#include <utility>

namespace zel::data {
namespace {

using logical::datasource::PartReader;
using logical::datasource::PartStream;

constexpr std::uint16_t kTypicalRecordSize = 128;

constexpr const char16_t* kzNotReadWhole = u"The metadata part ";
constexpr const char16_t* kzOverBudget = u" (the metadata read from its package would cost more than ";
constexpr const char16_t* kzNotReadWholeEnd =
    u", which could not be read whole, has incomplete properties, and they cannot be changed.";
constexpr Message kBusy{"The metadata part cannot be read while a stream is open on it: ",
                        "zel::data::IDataFrontEnd::map", "IDataFrontEnd", 3};
constexpr const char16_t* kzNotSaved = u"The metadata part ";
constexpr const char16_t* kzNotSavedEnd = u" was not read whole, so the changes that reached its store are not saved.";
constexpr Message kNotWritten{"The metadata part could not be written: ", "zel::data::IDataFrontEnd::commit",
                              "IDataFrontEnd", 5};

SharedPtr<IDataStore> makeStore(IDataStream* pStream = nullptr)
{
    return IDataStore::make(pStream, kTypicalRecordSize, 0, 0);
}

// A store with any content is left alone; an empty one gets a root record named after the current
// time.
void ensureRoot(IDataStore& store)
{
    if (store.size() > 0)
        return;

    const std::time_t nNow = std::time(nullptr);
    // ctime_r writes up to 26 bytes with the closing zero, so 32 are enough.
    std::array<char, 32> zNow{};
    ctime_r(&nNow, zNow.data());
    Record::Root(store, WideString("XML metadata (" + std::string(zNow.data()) + ')'));
}

// What the cache knows about inherited and incomplete records is carried over by hand after the
// records are adopted. The package, the settings and the seal are not, since _bind and _seal set
// those for the new owner.
SharedPtr<IDataStore> cloneStore(IDataStore& source, IDataStream* pStream)
{
    const auto guard = source.guard();
    const auto spClone = IDataStore::clone(source, pStream);
    Record::adoptRecords(*spClone);
    Record::Cache::of(*spClone).inherited = Record::Cache::of(source).inherited;
    Record::Cache::of(*spClone).incomplete = Record::Cache::of(source).incomplete;
    return spClone;
}

} // namespace

MappedStore::MappedStore(const MetadataPart& place, std::uint64_t& nPackageCost)
    : _package(place.asset().package()),
      _settings(place.asset().package().broker().metadataSettings()),
      _eType(place.type()),
      _zOwnerURI(place.ownerURI()),
      _spPart(place.part()),
      _nPackageCost(nPackageCost)
{}

MappedStore::~MappedStore()
{
    // Gives back what its reading cost, so that other documents of the package may use it.
    _nPackageCost -= _nCost;
    IDataStore::destroy(_spStore);
}

bool MappedStore::read(bool bOwn)
{
    const bool bBinary = _eType == IDataFrontEnd::eUserBinary;
    const auto spSource = _spPart->dataSource();
    // A binary store will lie on the part itself, so any open stream is in its way. XML is only
    // read here, so just a writer is.
    if (spSource && (bBinary ? spSource->isBusy() : spSource->isWriting()))
        raise<IOException>(kBusy, _spPart->name());

    // An empty part still gets a fresh store. Its content type decides whether it counts as
    // metadata, unless it is known to be the asset's own.
    if (!spSource || spSource->size() == 0) {
        reset(nullptr);
        return bOwn || _spPart->contentType() == u"application/xml";
    }

    SharedPtr<IDataStore> spStore = makeStore(_newStream());
    WideString zReason;
    std::uint64_t nCost = 0;
    if (bBinary) {
        _bDamaged = !spStore || !Record::adoptRecords(*spStore);
        // The replacement has no stream, so nothing done to it can reach the bytes of the damaged
        // part.
        if (_bDamaged)
            spStore = makeStore();
        _bIncomplete = _bDamaged;
    } else {
        PartReader reader(_spPart);
        // Comes before the reading, because includes met on the way are looked up through the
        // cache.
        _tie(*spStore);
        const std::uint64_t nAllowed = _settings.nPackageCost;
        // The min keeps the unsigned difference from wrapping. With 1000 allowed and 300 spent,
        // 700 remain; with 1200 spent, 0 remain.
        Reading reading(*spStore, &_package, _spPart->name(), nAllowed - std::min(nAllowed, _nPackageCost));
        // Starts as incomplete, so that an exception from the reader leaves the document marked as
        // damaged.
        Reading::Outcome eOutcome = Reading::Outcome::eIncomplete;
        try {
            eOutcome = reading.read(reader);
        } catch (const IOException& failure) {
            // What came before the failure may be looked at, as in a document that is cut short.
            zReason = WideString(u" (") + failure.message() + u')';
        }
        // Nothing is bound yet, so the object and the package's count stay as they were.
        if (eOutcome == Reading::Outcome::eForeign)
            return false;
        if (reading.isOverBudget())
            zReason = kzOverBudget + WideString(std::to_string(nAllowed)) + u" bytes)";
        nCost = reading.spent();
        _bDamaged = eOutcome == Reading::Outcome::eIncomplete;
        // A whole document with a missing include is incomplete but not damaged, so it can still
        // be changed and saved.
        _bIncomplete = _bDamaged || reading.lacksIncludes();
    }
    if (_bDamaged)
        report::error(kzNotReadWhole + _spPart->name() + zReason + kzNotReadWholeEnd);

    // Must be asked before ensureRoot, after which it would always be true.
    const bool bHasRoot = spStore->size() > 0;
    ensureRoot(*spStore);
    spStore->prepare(); // Or what the reading held back would later count as a change.
    spStore->markWritten();
    _bind(spStore);
    // Set after _bind, which takes off the former cost and zeroes it. If 400 was counted and the
    // new reading cost 250, the package's total falls by 400 and then rises by 250.
    _nCost = nCost;
    _nPackageCost += nCost;
    _seal();
    return bOwn || bHasRoot;
}

// The document is parsed into a store in memory before anything is replaced, so the former store
// stays if the parsing throws. For a binary part the result is then cloned onto its stream. What
// is read here is not counted for the package.
void MappedStore::reset(IDataReader* pDocument)
{
    const auto spFresh = makeStore();
    _tie(*spFresh);
    if (pDocument != nullptr)
        Reading(*spFresh, &_package, _spPart->name()).read(*pDocument);
    ensureRoot(*spFresh);
    _bind(_eType == IDataFrontEnd::eUserBinary ? cloneStore(*spFresh, _newStream()) : spFresh);
    _bDamaged = _bIncomplete = false;
    _seal();
}

void MappedStore::copy(const MappedStore& source)
{
    _bind(cloneStore(source.store(), _newStream()));
    // The damage of the source lay in its part, not in this one, so the copy may be changed and
    // saved. That its properties may be incomplete still holds.
    _bDamaged = false;
    _bIncomplete = source._bIncomplete;
    _seal();
}

void MappedStore::follow(const MappedStore& source)
{
    const auto guard = source.store().guard();
    _bind(_eType == IDataFrontEnd::eUserBinary ? cloneStore(source.store(), _newStream()) : source._spStore);
    _bDamaged = source._bDamaged;
    _bIncomplete = source._bIncomplete;
    // Cloning onto the stream can count as a change, although the part has these bytes already. If
    // the source has unsaved changes, the mark stays.
    if (!source.store().hasChanges())
        store().markWritten();
    _seal();
}

void MappedStore::commit()
{
    const auto guard = store().guard();
    if (!store().hasChanges())
        return;
    // Changes to it are refused as they are made, so the save goes on without what reached it in other ways.
    if (_bDamaged)
        return report::warning(kzNotSaved + _spPart->name() + kzNotSavedEnd);

    WideString zReason;
    try {
        if (_write())
            return store().markWritten();
    } catch (const Exception& failure) {
        zReason = WideString(u" (") + failure.message() + u')';
    }
    // Reached both when _write answers false and when it throws. The store was not marked as
    // written, so a later commit tries again.
    raise<IOException>(kNotWritten, _spPart->name() + zReason);
}

IDataStream* MappedStore::_newStream() const
{
    return _eType == IDataFrontEnd::eUserBinary ? std::make_unique<PartStream>(_spPart).release() : nullptr;
}

void MappedStore::_bind(SharedPtr<IDataStore> spStore)
{
    // A store put in place here costs nothing until read says otherwise, so a store shared through
    // follow is counted once, for the object that read it.
    _nPackageCost -= std::exchange(_nCost, 0);
    IDataStore::destroy(_spStore);
    _spStore = std::move(spStore);
    const auto guard = _spStore->guard();
    _tie(*_spStore);
}

void MappedStore::_seal()
{
    const auto guard = store().guard();
    // Without damage the name is cleared, which lifts a seal that the store had before.
    Record::Cache::of(store()).zSealedPart = _bDamaged ? _spPart->name() : WideString();
}

void MappedStore::_tie(IDataStore& store) const
{
    Record::Cache& cache = Record::Cache::of(store);
    cache.pPackage = &_package;
    cache.pSettings = &_settings;
}

bool MappedStore::_write()
{
    if (_eType == IDataFrontEnd::eUserBinary)
        return store().flush();

    // The XML is written from the root record down, into the writer that replaceData provides.
    return _spPart->replaceData([this](IDataWriter& writer) {
        writeSchemaXml(store(), kRootOffset, writer);
        return true;
    });
}

} // namespace zel::data
