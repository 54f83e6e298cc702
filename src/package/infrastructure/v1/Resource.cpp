/*
 * Gives access to the package part behind a metadata entry, as readers, writers, streams and an
 * encoder. init() has to bind the database, the owning asset and the part first; for interop
 * content it also finds a second datastore by the name in the entry. Readers, writers and streams
 * pass two checks, one for a present part and a usable database, the other for a data source.
 * commit() brings a changed compression mode and the size of the redirected store up to date, and
 * the destructor runs it as well.
 */
#include "package/Failure.h"
#include "package/InteropContent.h"
#include "package/Names.h"
#include "package/services/infrastructure/Database.h"

#include <veltrix/core/io/CachedDataReadStream.h>
#include <veltrix/package/framework/Properties.h>
#include <veltrix/package/infrastructure/DeflateCompressor.h>
#include <veltrix/package/infrastructure/v1/Resource.h>
#include <zel/logical/datasource/PartStreams.h>
#include <zel/logical/package/Part.h>

#include <algorithm>

namespace veltrix::platform::package::infrastructure::v1 {
namespace {

using namespace data::framework;
using zel::logical::datasource::PartReader;
using zel::logical::datasource::PartStream;
using zel::logical::datasource::PartWriter;

// "incore" is preferred to "size", and the cap is 16 << 20, or 16777216. A recorded 5000 stays
// 5000, 40000000 becomes 16777216, and an entry with neither value gives 16384.
std::uint64_t expectedStoreSize(const SharedPtr<IContainer>& spEntry)
{
    constexpr std::uint64_t knUnknown = 16384;
    constexpr std::uint64_t knLargest = 16 << 20;
    std::uint64_t nSize = 0;
    const bool bKnown = getValue(spEntry, u"incore", nSize) || getValue(spEntry, u"size", nSize);
    return bKnown ? std::min(nSize, knLargest) : knUnknown;
}

// An asset that is no IAsset has no path of its own and counts as lying at the root.
WideString folderOf(IDataAsset& asset)
{
    auto* const pNested = dynamic_cast<IAsset*>(&asset);
    return pNested ? pNested->path() : names::kzRootPath;
}

std::uint64_t defaultCacheLength(const SharedPtr<IDataAsset>& spAsset)
{
    auto* const pNested = dynamic_cast<IAsset*>(spAsset.get());
    // A nested asset is asked for its package; any other may be the package itself. If neither
    // gives one, default semantics supply the length.
    const SharedPtr<IPackage> spPackage = pNested ? pNested->package() : dynamicCast<IPackage>(spAsset);
    return (spPackage ? spPackage->semantics() : Semantics()).caching().secondaryReadStreamCacheLength();
}

bool acceptEncoderType(const WideString& zType)
{
    return zType == names::kzCompressor || decline("Encoder not supported");
}

} // namespace

Resource::Resource(IDriver& driver, SharedPtr<IContainer> spContainer, std::uint32_t nVersion, bool bCreated)
    : DatabaseObject(driver, std::move(spContainer), nVersion)
{
    // Only a new entry is stamped, so opening an existing one keeps its recorded time.
    if (bCreated)
        setCurrentTime(_spContainer, u"created");
}

Resource::~Resource()
{
    // An exception that left the destructor would end the program, so it is reported here. A
    // caller who must know of a failure calls commit() before.
    try {
        commit();
    } catch (...) {
        report::currentException();
    }
}

bool Resource::init(SharedPtr<Database> spDatabase, SharedPtr<IDataAsset> spAsset, SharedPtr<Part> spPart,
                    bool bInterop)
{
    _database.bind(spDatabase);
    _wpAsset = spAsset;
    _spPart = std::move(spPart);
    // Success also proves that spDatabase is not null, which the dereferences below rely on.
    if (!_database.lock())
        return false;
    if (!spDatabase->holds(*_spContainer))
        return fail("Cannot lock core datastore");

    // The stored flag is consulted only if the caller has not already asked for interop content.
    if (!bInterop)
        getValue(_spContainer, u"interop content", bInterop);
    return !bInterop || _redirect(*spDatabase);
}

bool Resource::remove(std::uint32_t nTypeID, const WideString& zName)
{
    if (zName.isEmpty() || !_content()->hasChild(zName))
        return fail("Internal metadata error - failed to find container");
    return _database.guard([&] {
        // Keeps a child of another type that happens to have this name from being removed. Test
        // and removal share one guard() call.
        if (!_driver.factory(nTypeID)->conforms(_content(), zName))
            return fail("Internal metadata error - schema validation failed");
        return _content()->removeChild(zName);
    });
}

void Resource::commit()
{
    if (_spPart) {
        _commitMode();
        _commitSize();
    }
}

bool Resource::reader(SharedPtr<IDataReader>& spReader, std::uint64_t nCacheLength)
{
    SharedPtr<IDataReadStream> spStream;
    const bool bMade = readStream(spStream, nCacheLength);
    spReader = spStream;
    return bMade;
}

bool Resource::readStream(SharedPtr<IDataReadStream>& spStream, std::uint64_t nCacheLength)
{
    spStream.reset();
    if (!_canProvide("reader") || !_hasSource("reader"))
        return false;

    auto pReader = std::make_unique<PartReader>(_spPart);
    // Zero asks for no cache and gets the bare reader. kDefaultCacheLength is replaced by the
    // length from the package's semantics, and another value, such as 4096, is used as it is. A
    // cached stream needs the owning asset alive; otherwise the result stays empty.
    if (nCacheLength == 0) {
        spStream = std::move(pReader);
    } else if (const SharedPtr<IDataAsset> spAsset = _lockAsset()) {
        const std::uint64_t nLength = nCacheLength == kDefaultCacheLength ? defaultCacheLength(spAsset) : nCacheLength;
        spStream = makeShared<core::io::CachedDataReadStream>(std::move(pReader), nLength);
    }
    return spStream != nullptr;
}

bool Resource::writer(SharedPtr<IDataWriter>& spWriter)
{
    // The part becomes writable when the writer is opened, so one that never is costs no bytes.
    spWriter = _canProvide("writer") && _hasSource("writer") ? makeShared<PartWriter>(_spPart) : nullptr;
    return spWriter != nullptr;
}

bool Resource::stream(SharedPtr<IDataStream>& spStream)
{
    spStream.reset();
    if (!_canProvide("stream"))
        return false;
    // Unlike writer(), this acquires access at once, before the data source is tested.
    if (!attempt([&] { return _spPart->prepareForReadWrite(); }))
        return fail("Failed to acquire read-write access for stream");
    if (_hasSource("stream"))
        spStream = makeShared<PartStream>(_spPart);
    return spStream != nullptr;
}

bool Resource::dataSource(SharedPtr<zel::logical::datasource::IDataSource>& spSource)
{
    spSource.reset();
    // A missing part gives false without a report; _hasSource() adds one for its callers.
    return _spPart && attempt([&] { return (spSource = _spPart->dataSource()) != nullptr; });
}

WideString Resource::partName()
{
    return _spPart ? _spPart->shortName() : WideString();
}

bool Resource::encoder(const WideString& zType, SharedPtr<IEncoder> spEncoder)
{
    if (!acceptEncoderType(zType))
        return false;
    _spEncoder = std::move(spEncoder);
    // Forgetting the agreed mode makes the next commit() write the mode of the new encoder, even
    // if the part already has it.
    _agreedMode.reset();
    return true;
}

bool Resource::encoder(SharedPtr<IEncoder>& spEncoder, const WideString& zType)
{
    if (!acceptEncoderType(zType))
        return false;
    if (!_spEncoder) {
        const auto spCompressor = makeShared<DeflateCompressor>();
        if (_spPart)
            spCompressor->mode(static_cast<ICompressor::teMode>(_spPart->compressionMode()));
        // The encoder starts with the part's own mode, noted here as agreed, so one that nobody
        // changes causes no write at commit().
        _agreedMode = spCompressor->mode();
        _spEncoder = spCompressor;
    }
    spEncoder = _spEncoder;
    return true;
}

bool Resource::_redirect(Database& database)
{
    const WideString zName = getString(_spContainer, u"name");
    // The name is the only lead to the datastore, so an entry without it cannot be redirected.
    if (zName.isEmpty())
        return fail("Internal metadata inconsistency detected - interop content resource specified but no part name "
                    "found");
    const SharedPtr<IDataAsset> spAsset = _lockAsset();
    if (!spAsset)
        return false;

    SharedPtr<IDataStore> spStore;
    if (!database.acquireDatastore(spStore, folderOf(*spAsset), zName, expectedStoreSize(_spContainer), false, false))
        return fail("Logical package error - cannot recover datastore for interop content resource");
    _spRedirected = interopContentOf(spStore);
    return _spRedirected || fail("Cannot lock redirected core datastore");
}

SharedPtr<IDataAsset> Resource::_lockAsset() const
{
    SharedPtr<IDataAsset> spAsset = _wpAsset.lock();
    if (!spAsset)
        report::error("Cannot perform operation on resource orphaned from deleted asset!");
    return spAsset;
}

bool Resource::_canProvide(const char* zWhat) const
{
    if (!_spPart || _spPart->isRemoved())
        return decline(WideString("No part exists for this resource - cannot provide ") + zWhat);
    return _database.lock() != nullptr;
}

bool Resource::_hasSource(const char* zWhat)
{
    SharedPtr<zel::logical::datasource::IDataSource> spSource;
    return dataSource(spSource) || fail(WideString("Failed to create resource ") + zWhat);
}

void Resource::_commitMode()
{
    const auto* const pCompressor = dynamic_cast<const ICompressor*>(_spEncoder.get());
    // An empty _agreedMode differs from every mode, so it leads to a write. After that, equal
    // modes are skipped until the encoder's mode changes.
    if (pCompressor && pCompressor->mode() != _agreedMode) {
        _agreedMode = pCompressor->mode();
        _spPart->compressionMode(*_agreedMode);
    }
}

void Resource::_commitSize()
{
    if (!_spRedirected)
        return;

    // The store's guard is held just for reading the size and is released before the entry is
    // written.
    const std::uint64_t nSize = [&store = *_spRedirected->dataStore()] {
        const auto guard = store.guard();
        return store.size();
    }();
    // With 700 recorded, a store of 700 leaves the entry untouched and one of 900 updates it. A
    // missing value is written too.
    if (std::uint64_t nRecorded = 0; !getValue(_spContainer, u"incore", nRecorded) || nRecorded != nSize)
        setValue(_spContainer, u"incore", nSize);
}

} // namespace veltrix::platform::package::infrastructure::v1
