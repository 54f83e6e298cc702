/*
 * Answers the root's questions about a package from the `StoredPackage` made at opening, and hands
 * a save to `PackageWriter`. Most lookups go through `_find`, which turns a name into a stored
 * part and hides those in `_removed`. The factory methods note which parts and containers the root
 * makes, and `madeParts` and `hasContainer` report them. `createPackage` has to come before a save
 * or any use of the core properties, since it sets the root and builds them.
 */
#include "zip/ZipPackage.h"

#include "zip/EntryName.h"
#include "zip/Failure.h"
#include "zip/PackageWriter.h"
#include "zip/ZipDataSource.h"

#include <algorithm>
#include <array>

namespace zel::client {
namespace {

using datasource::IDataSource;
using logical::package::RelationshipContainer;

constexpr Message kCannotLoadProperties{"Cannot read ", "zel::client::ZipPackage::loadCoreProperties",
                                        "client/zip/ZipPackage", 1};

/// Loads a container from its entry. It keeps the file open, since the container may outlive the root.
class StoredRelationships final : public bridge::IRelationshipContainer {
public:
    // The container is held by reference, so it has to be alive whenever `load` runs.
    StoredRelationships(SharedPtr<const StoredPackage> spStored, std::size_t nEntry, RelationshipContainer& container)
        : _spStored(std::move(spStored)), _nEntry(nEntry), _container(container)
    {}

    void load() override { _spStored->loadRelationships(_nEntry, _container); }

private:
    const SharedPtr<const StoredPackage> _spStored;
    const std::size_t _nEntry;
    RelationshipContainer& _container;
};

/// Calls `use` with the text as UTF-8. The library asks by short ASCII texts again and again, which are narrowed on
/// the stack.
template <class Use>
auto withNarrowText(const WideString& zText, Use use)
{
    constexpr std::size_t knShortText = 256;
    const std::u16string_view zWide = zText.view();
    if (zWide.size() <= knShortText) {
        // Narrowed in one pass, which tells at its end whether every unit was ASCII.
        std::array<char, knShortText> narrow;
        // Gathers the bits of all units: 0x61 with 0xE9 gives 0xE9, which is not below 0x80, so
        // that text takes the `utf8()` path. An empty text leaves 0 and is passed on as an empty
        // view.
        char16_t nUnits = 0;
        for (std::size_t i = 0; i < zWide.size(); ++i) {
            nUnits |= zWide[i];
            narrow[i] = static_cast<char>(zWide[i]);
        }
        // The view points into this stack frame, so `use` must not keep it or return it.
        if (nUnits < 0x80)
            return use(std::string_view(narrow.data(), zWide.size()));
    }
    return use(zText.utf8());
}

} // namespace

std::unique_ptr<datasource::DataSourceSet> ZipPackage::makePackageSet() const
{
    // Passes the member itself, not a copy: the set keeps a reference to it, so a set made before
    // `openFile` still finds the stored parts. This object must outlive the set.
    return std::make_unique<ZipDataSourceSet>(_spStored);
}

void ZipPackage::openFile(const std::string& zPath, bool bForWriting)
{
    // Set outside the lock, so opening has to be over before other threads ask anything. When this
    // throws, the path and the mode stay as they were.
    _spStored = makeShared<StoredPackage>(zPath, _spAccess);
    const Mutex::ScopedLock lock(_mutex);
    _zPath = resolvedPath(zPath);
    _bForWriting = bForWriting;
}

void ZipPackage::save(const std::string& zPath)
{
    // Lets one save run at a time, while `path()` and the lookups wait only for the short holds of
    // `_mutex`.
    const Mutex::ScopedLock saveLock(_saveMutex);
    _coreProperties->flush(false);
    PackageWriter(*_pRoot, *this, _spStored.get(), zPath, _spAccess).write();

    const Mutex::ScopedLock lock(_mutex);
    // Only a package without a path takes the one it is saved to. One opened from a.zip and saved
    // to b.zip still answers a.zip.
    if (_zPath.empty())
        _zPath = resolvedPath(zPath);
}

std::string ZipPackage::path() const
{
    const Mutex::ScopedLock lock(_mutex);
    return _zPath;
}

bool ZipPackage::setCoreProperty(const char16_t* zName, const char16_t* zValue)
{
    return CoreProperties::accepts(zName, zValue);
}

bool ZipPackage::partExists(const WideString& zName)
{
    return _find(zName) != nullptr;
}

unsigned ZipPackage::compressionMode(const WideString& zName)
{
    const StoredPackage::Part* pPart = _find(zName);
    // A name that is not stored, or whose part was removed, gets `eFastest`.
    return pPart ? _spStored->archive()->facts(pPart->nEntry).nMode : datasource::eFastest;
}

bool ZipPackage::hasRelationships(const WideString& zSourceName)
{
    return _relationshipsEntry(zSourceName).has_value();
}

WideString ZipPackage::contentType(const WideString& zName)
{
    const StoredPackage::Part* pPart = _find(zName);
    return pPart ? _spStored->contentType(*pPart) : WideString();
}

void ZipPackage::enumerateParts(PartCallback pCallback, void* pContext)
{
    if (!_spStored)
        return;
    // Ends at the first callback that returns false. `_wasRemoved` has let go of the lock by the
    // time the callback runs, so the callback may call `removePart`.
    for (const StoredPackage::Part& part : _spStored->parts())
        if (!_wasRemoved(part) && !pCallback(part.zWideName.c_str(), pContext))
            return;
}

void ZipPackage::loadCoreProperties(bool)
{
    if (const std::string zFault = _coreProperties->load(); !zFault.empty())
        failToRead(kCannotLoadProperties, path(), "the core properties are " + zFault);
}

void ZipPackage::removePart(const WideString& zName)
{
    // `_find` takes and releases the same mutex, so it has to finish before the lock below.
    // Removal only notes the part's address; a second removal finds nothing and does nothing.
    if (const StoredPackage::Part* pPart = _find(zName)) {
        const Mutex::ScopedLock lock(_mutex);
        _removed.tryEmplace(pPart);
    }
}

bool ZipPackage::isOpenForWriting()
{
    return _bForWriting;
}

// A save replaces the file and never writes into it, so reopening has only to change what is allowed.
bool ZipPackage::reOpenForWriting()
{
    _bForWriting = true;
    return true;
}

bool ZipPackage::reOpenForReading()
{
    _bForWriting = false;
    return true;
}

SharedPtr<IDataSource> ZipPackage::dataSource(const WideString& zName)
{
    // Done before the lookup, so that the root is asked only after the core properties have been
    // flushed to it.
    _coreProperties->flush(false);
    const auto spPart = _pRoot->part(zName);
    return spPart ? spPart->dataSourceForSave() : nullptr;
}

WideString ZipPackage::corePropertiesName()
{
    return _coreProperties->partName();
}

WideString ZipPackage::corePropertiesContentType()
{
    return _coreProperties->contentType();
}

SharedPtr<IDataSource> ZipPackage::corePropertiesDataSource()
{
    return _coreProperties->flush(true)->dataSourceForSave();
}

bool ZipPackage::mayHaveRelationship(const WideString& zSourceName, const WideString& zType)
{
    const auto nEntry = _relationshipsEntry(zSourceName);
    return nEntry && _spStored->holdsRelationshipType(*nEntry, zType);
}

bool ZipPackage::mayHoldPartsOfType(const WideString& zContentType)
{
    // Asks only for declared types and does not look at `_removed`, so it can stay true after the
    // last part of a type is gone.
    return _spStored && withNarrowText(zContentType, [&](std::string_view zNarrow) {
               return _spStored->contentTypes().declares(zNarrow);
           });
}

bridge::IPackage* ZipPackage::createPackage(const SharedPtr<Root>& spRoot, datasource::DataSourceSet*)
{
    // A raw pointer, so this does not keep the root alive.
    _pRoot = spRoot.get();
    _coreProperties.emplace(*_pRoot);
    return this;
}

// A part that is let go here could be destroyed, which takes locks of the root: so not under this lock.
std::vector<SharedPtr<logical::package::Part>> ZipPackage::madeParts() const
{
    // A part is listed here as soon as it is made, before the root gives it its stored bytes: under the root's lock of
    // its parts no making is halfway, so that no stored part is written empty.
    std::vector<WeakPtr<logical::package::Part>> made;
    _pRoot->whileNoPartIsMade([&] {
        const Mutex::ScopedLock lock(_mutex);
        // Drops the parts that no longer exist; without this the list would grow with every part
        // ever made.
        std::erase_if(_madeParts, [](const WeakPtr<logical::package::Part>& wpPart) { return wpPart.count() == 0; });
        made = _madeParts;
    });
    std::vector<SharedPtr<logical::package::Part>> parts;
    parts.reserve(made.size());
    // A part may die between the copy and this point; `lock()` then gives null and it is left out.
    for (const WeakPtr<logical::package::Part>& wpPart : made)
        if (SharedPtr<logical::package::Part> spPart = wpPart.lock(); spPart && !spPart->isRemoved())
            parts.push_back(std::move(spPart));
    return parts;
}

bool ZipPackage::hasContainer(const StoredPackage::Part& part) const
{
    const Mutex::ScopedLock lock(_mutex);
    return _containedParts.contains(&part);
}

bridge::IPart* ZipPackage::createPartBridge(const SharedPtr<logical::package::Part>& spPart)
{
    // Only notes the part, at the end so that the order of making is kept. Null means that there
    // is no bridge.
    const Mutex::ScopedLock lock(_mutex);
    _madeParts.emplace_back(spPart);
    return nullptr;
}

bridge::IRelationshipContainer* ZipPackage::createContainerBridge(const SharedPtr<RelationshipContainer>& spContainer)
{
    // Noted even when the part has no stored relationships, so `hasContainer` is also true for a
    // part whose relationships are all new.
    if (const StoredPackage::Part* pPart = _find(spContainer->sourceName())) {
        const Mutex::ScopedLock lock(_mutex);
        _containedParts.tryEmplace(pPart);
    }
    const auto nEntry = _relationshipsEntry(spContainer->sourceName());
    return nEntry ? std::make_unique<StoredRelationships>(_spStored, *nEntry, *spContainer).release() : nullptr;
}

const StoredPackage::Part* ZipPackage::_find(const WideString& zName) const
{
    const StoredPackage::Part* pPart =
        _spStored ? withNarrowText(zName, [&](std::string_view zNarrow) { return _spStored->find(zNarrow); }) : nullptr;
    // The lock is taken only for a name that was found. The pointer belongs to `_spStored` and is
    // also the key in `_removed` and `_containedParts`.
    return pPart && !_wasRemoved(*pPart) ? pPart : nullptr;
}

bool ZipPackage::_wasRemoved(const StoredPackage::Part& part) const
{
    const Mutex::ScopedLock lock(_mutex);
    return _removed.contains(&part);
}

std::optional<std::size_t> ZipPackage::_relationshipsEntry(const WideString& zSourceName) const
{
    const std::string zName = zSourceName.utf8();
    // The package's own source name is accepted without a part. Any other source must pass
    // `_find`, so removing a part hides its relationships too.
    const bool bStored = _spStored && (zName == entryName::kzPackageSource || _find(zSourceName));
    return bStored ? _spStored->relationshipsEntry(zName) : std::nullopt;
}

} // namespace zel::client
