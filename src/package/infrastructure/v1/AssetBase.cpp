/*
 * Implements what assets and packages have in common: sub-assets, resources, references, the
 * identifier, the read-only flag and committing. An asset's own properties are in `_spContainer`,
 * while its children are entries of a separate connections part, reached through a `Connections`
 * object that lives for one call. Methods that add or remove children pass `_spContainer` to that
 * object, which makes it take the edit lock; methods that only look leave it out. `init` has to
 * bind the database first, because the calls that reach the package go through `_database`.
 */
#include "package/Failure.h"
#include "package/Names.h"
#include "package/infrastructure/v1/ConnectionFilter.h"
#include "package/services/infrastructure/AssetFolder.h"

#include <veltrix/core/storage/datastore/IDataStore.h>
#include <veltrix/package/framework/Properties.h>
#include <veltrix/package/infrastructure/v1/Asset.h>

namespace veltrix::platform::package::infrastructure::v1 {
namespace {

using core::ZELUUID;
using namespace data::framework;

/// Whether every segment of the path is the tag of a possible sub-asset.
bool acceptRelativePath(const WideString& zPath)
{
    // With two segments, the first round checks up to the separator and the second from behind it
    // to the end, where `find` gives `npos`. An empty path is not let through unseen: it counts as
    // one empty segment and goes to `acceptContentName`.
    for (std::size_t nStart = 0;;) {
        const std::size_t nEnd = zPath.find(names::kSeparator, nStart);
        if (!acceptContentName(zPath.substr(nStart, nEnd - nStart)))
            return false;
        if (nEnd == WideString::npos)
            return true;
        nStart = nEnd + 1;
    }
}

bool isReadOnly(const SharedPtr<IContainer>& spContainer)
{
    bool bReadOnly = false;
    getValue(spContainer, u"read only", bReadOnly);
    return bReadOnly;
}

} // namespace

template <class I>
AssetBase<I>::AssetBase(IDriver& driver, SharedPtr<IContainer> spContainer, std::uint32_t nVersion, bool bCreated)
    : DatabaseObject<I>(driver, std::move(spContainer), nVersion)
{
    // Only a new asset gets the time, so opening an existing one keeps the time that it was
    // created.
    if (bCreated)
        setCurrentTime(_spContainer, u"created");
}

template <class I>
AssetBase<I>::~AssetBase()
{
    // An exception that left a destructor would end the program, so whatever is thrown here is
    // reported instead.
    try {
        // The asset is committed here even if the client never did so. Without its package, or
        // once the database no longer holds the container, there is nothing to commit to and the
        // destructor leaves quietly.
        const SharedPtr<IPackage> spPackage = _wpPackage.lock();
        const SharedPtr<Database> spDatabase = spPackage ? _database.lock() : nullptr;
        if (!spDatabase || !spDatabase->holds(*_spContainer))
            return;

        // A client that committed the asset itself is done with it; otherwise the store waits for the next flush.
        const bool bDrop = _bCommitted;
        // `_commit` sets `_bCommitted` itself, so the flag has to be copied before this call; read
        // afterwards, it would be true for an asset that the client never committed.
        if (_commit(*spDatabase) && bDrop) {
            // The asset gives up its own reference into the store before it asks the database to
            // drop that store.
            _spContainer.reset();
            spDatabase->dropDatastore(_zPath, _zStorePartName);
        }
    } catch (...) {
        report::currentException();
    }
}

template <class I>
bool AssetBase<I>::init(SharedPtr<Database> spDatabase, const WideString& zPath, const WideString& zStorePartName)
{
    _zPath = zPath;
    _zStorePartName = zStorePartName;
    _database.bind(spDatabase);
    // Locking right after binding shows whether the binding took. On failure the path and part
    // name are already set, but the object has no database to work with.
    if (!_database.lock())
        return false;
    // Only a weak reference is kept, so an asset does not keep its package alive. The destructor
    // relies on this to notice that the package is gone.
    _wpPackage = spDatabase->owningPackage();
    return spDatabase->holds(*_spContainer);
}

template <class I>
bool AssetBase<I>::commit()
{
    const SharedPtr<Database> spDatabase = _lockDatabase();
    // `_lockDatabase` gives null for an asset that the database no longer knows, so committing a
    // removed asset fails here and writes nothing.
    return spDatabase && _commit(*spDatabase);
}

template <class I>
bool AssetBase<I>::createAsset(SharedPtr<IDataAsset>& spAsset, const WideString& zTag, const WideString& zDescription)
{
    // Holds this asset until the method returns, because `spAsset` may have been the caller's last
    // reference to it.
    const SharedPtr<IDataAsset> spSelf = _clear(spAsset);
    const SharedPtr<Database> spDatabase = _lockDatabase();
    if (!spDatabase)
        return false;
    if (zTag.isEmpty())
        return fail("Asset tag must be specified -- cannot create new asset");

    const Connections connections(spDatabase, _zPath, *_spContainer);
    if (!connections.require(report::error, "Failed to obtain datastore -- cannot continue"))
        return false;

    const SharedPtr<IContainer> spEntry = connections.entry(zTag);
    // An existing link is opened too, not only a new tag. An entry of another kind skips this
    // block and is declined below with `spAsset` empty.
    if (!spEntry || spEntry->kind() == IContainer::eLink) {
        spAsset = connections.openAsset(zTag, true);
        if (!spAsset)
            return fail("Cannot build asset");
        // The name is written only where it differs, so opening an asset that already has the
        // right name makes no edit here.
        if (IContainer* const pContainer = spAsset->typeInfo()->container(); getString(pContainer, u"name") != zTag)
            setString(pContainer, u"name", zTag);
    }
    // For an existing link the result is false, yet `spAsset` holds the asset opened above. A
    // caller can thus use what is there, but must not read false as "no asset".
    if (spEntry)
        return decline("Asset already exists");

    // The link comes last, so that a failure to build the asset leaves no link that leads nowhere.
    describe(*connections.container().createChild(IContainer::eLink, zTag), zDescription);
    return true;
}

template <class I>
bool AssetBase<I>::assets(SharedPtr<IEnumeration<SharedPtr<IDataAsset>>>& spAssets)
{
    const SharedPtr<Database> spDatabase = _lockDatabase();
    const Connections connections(spDatabase, _zPath);
    // The `Connections` object above only tests that there is a part to walk; the filter opens its
    // own. True therefore means that connections exist, and the enumeration may still have no
    // sub-asset in it.
    spAssets = connections ? makeShared<AssetFilter>(spDatabase, _zPath) : nullptr;
    return spAssets != nullptr;
}

template <class I>
bool AssetBase<I>::openAsset(SharedPtr<IDataAsset>& spAsset, const WideString& zRelativePath, const WideString& zTag)
{
    const SharedPtr<IDataAsset> spSelf = _clear(spAsset);
    const SharedPtr<Database> spDatabase = _lockDatabase();
    if (!spDatabase || !acceptRelativePath(zRelativePath))
        return false;

    // The relative path picks a descendant, and the tag is then looked up in that descendant's
    // connections. With path "b" and tag "c", the link "c" must be an entry of the sub-asset "b",
    // not of this asset.
    const Connections connections(spDatabase, childPath(_zPath, zRelativePath));
    spAsset = connections.assetOf(connections.entry(zTag));
    return spAsset != nullptr;
}

template <class I>
bool AssetBase<I>::asset(SharedPtr<IDataAsset>& spAsset, const WideString& zTag)
{
    const SharedPtr<IDataAsset> spSelf = _clear(spAsset);
    const Connections connections(_lockDatabase(), _zPath);
    // No test of `connections` is needed: without a container `entry` gives null, and `assetOf`
    // answers null with null.
    spAsset = connections.assetOf(connections.entry(zTag));
    return spAsset != nullptr;
}

template <class I>
bool AssetBase<I>::removeAsset(const WideString& zTag)
{
    // The plain lock is enough here, because this constructor of `Connections` makes the
    // `knowsAsset` check itself while it holds the edit lock. A check made before the lock could
    // be out of date by the time of the edit.
    const Connections connections(_database.lock(), _zPath, *_spContainer);
    if (!connections.require(report::warning, "This asset has no sub-assets"))
        return false;

    const SharedPtr<IContainer> spEntry = connections.entry(zTag);
    if (!spEntry)
        return decline("The sub-asset was was not found");
    if (spEntry->kind() != IContainer::eLink)
        return decline("Tagged entity was found but it's not a link to an asset");
    // The tag is about to become part of a path, so one that cannot name content is refused before
    // the database is asked for that path.
    if (!acceptContentName(zTag))
        return false;

    Database& database = connections.database();
    const WideString zPath = childPath(_zPath, zTag);
    // The store is acquired only to learn whether the asset exists. `spStore` ends with this
    // statement, so this method holds no reference to the store when the asset is removed.
    if (SharedPtr<IDataStore> spStore;
        !database.acquireDatastore(spStore, zPath, names::kzCorePart, knCoreStoreSize, false, false))
        return decline("Asset not found");

    const bool bUnlinked = connections.remove(zTag, "asset");
    // The removal stands left of `&&`, so it is tried even when unlinking failed. The result is
    // true only if both the link and the asset are gone.
    return (database.removeAsset(zPath) || fail("Couldn't remove asset from package")) && bUnlinked;
}

template <class I>
bool AssetBase<I>::createResource(SharedPtr<IDataResource>& spResource, const WideString& zTag, const WideString& zName,
                                  const WideString& zContentType, const WideString& zDescription, bool bInterop,
                                  bool bInMemory)
{
    spResource.reset();
    const SharedPtr<Database> spDatabase = _lockDatabase();
    if (!spDatabase)
        return false;
    if (zTag.isEmpty())
        return fail("Resource tag must be specified -- cannot create new resource");
    // A missing content type is no error: the call goes on with `names::kzDefaultType`.
    if (zContentType.isEmpty())
        report::information("No resource type provided - using application/octet-stream");

    const Database::ResourceRequest request{.spOwner = _self(),
                                            .zURI = _zPath,
                                            .zTag = zTag,
                                            .zName = zName,
                                            .zContentType =
                                                zContentType.isEmpty() ? names::kzDefaultType : zContentType,
                                            .bCreate = true,
                                            .bInterop = bInterop,
                                            .bInMemory = bInMemory};
    // The editing form makes a missing connections part, so the first resource of an asset needs
    // no preparation. If the resource cannot be acquired, the destructor of `connections` removes
    // a part that stayed empty.
    const Connections connections(spDatabase, _zPath, *_spContainer);
    if (!connections || !spDatabase->acquireResource(spResource, request))
        return fail("Failed to create new resource");

    IContainer* const pEntry = spResource->typeInfo()->container();
    // The type is taken from the request and not from the argument, which may be empty where the
    // request already has the default.
    setString(pEntry, u"type", request.zContentType);
    setBool(pEntry, u"interop content", bInterop);
    describe(*pEntry, zDescription);
    return true;
}

template <class I>
bool AssetBase<I>::resources(SharedPtr<IEnumeration<SharedPtr<IDataResource>>>& spResources)
{
    const SharedPtr<Database> spDatabase = _lockDatabase();
    const Connections connections(spDatabase, _zPath);
    // As with `assets`, true says that there are connections to walk, not that one of them is a
    // resource.
    spResources = connections ? makeShared<ResourceFilter>(_self(), spDatabase, _zPath) : nullptr;
    return spResources != nullptr;
}

template <class I>
bool AssetBase<I>::resource(SharedPtr<IDataResource>& spResource, const WideString& zTag)
{
    const Connections connections(_lockDatabase(), _zPath);
    spResource = connections.resourceOf(connections.entry(zTag), _self());
    return spResource != nullptr;
}

template <class I>
bool AssetBase<I>::removeResource(const WideString& zTag)
{
    const Connections connections(_database.lock(), _zPath, *_spContainer);
    if (!connections.require(report::warning, "This asset has no resources"))
        return false;

    const SharedPtr<IContainer> spEntry = connections.entry(zTag);
    if (!spEntry)
        return decline("Resource not found");
    // The tag may belong to a sub-asset or a reference, which must not be removed through this
    // method.
    if (!connections.isOfType(*spEntry, IResource::_kID))
        return fail("Tagged entity found but it's not a resource");
    // The tag finds the entry, but the part is stored under the entry's name. It has to be read
    // now, since the entry is removed before the part is.
    const WideString zName = getString(spEntry, u"name");
    if (zName.isEmpty())
        return fail("Couldn't recover resource name");

    Database& database = connections.database();
    // If the part cannot be claimed, the call ends with both the link and the part still in place.
    if (!database.claimPart(connections.container(), zTag, zName))
        return false;
    const bool bUnlinked = connections.remove(zTag, "resource link");
    // As in `removeAsset`, a failed unlinking does not keep the content from being removed, but it
    // does make the result false.
    return (database.removePart(_zPath, zName) || fail("Couldn't remove resource from package")) && bUnlinked;
}

template <class I>
bool AssetBase<I>::references(SharedPtr<data::ITypeEnum>& spReferences)
{
    spReferences.reset();
    const Connections connections(_lockDatabase(), _zPath);
    return connections &&
           enumerateChildren(spReferences, connections.database(), &connections.container(), IXRef::_kID);
}

template <class I>
bool AssetBase<I>::reference(SharedPtr<IXRef>& spReference, const WideString& zTag)
{
    spReference.reset();
    const Connections connections(_lockDatabase(), _zPath);
    if (!connections.require(report::information, "There are no connections"))
        return false;
    // The entry itself is passed with an empty tag, so the object is built on what is stored.
    // `createReference` passes the parent container and a tag instead.
    if (const SharedPtr<IContainer> spEntry = connections.entry(zTag))
        spReference = createObject<IXRef>(connections.database(), spEntry.get(), {});
    return spReference != nullptr;
}

template <class I>
bool AssetBase<I>::createReference(SharedPtr<IXRef>& spReference, const WideString& zTag,
                                   const WideString& zDescription)
{
    spReference.reset();
    const Connections connections(_database.lock(), _zPath, *_spContainer);
    if (!connections.require(report::information, "There are no connections"))
        return false;
    // An entry of any kind blocks the tag, since sub-assets, resources and references share one
    // set of tags.
    if (connections.entry(zTag))
        return decline("Cannot create xref - node already exists");

    spReference = createObject<IXRef>(connections.database(), &connections.container(), zTag);
    if (!spReference)
        return fail("Internal metadata error - cannot build xref");
    describe(*spReference->typeInfo()->container(), zDescription);
    return true;
}

template <class I>
bool AssetBase<I>::removeReference(const WideString& zTag)
{
    const Connections connections(_database.lock(), _zPath, *_spContainer);
    if (!connections.require(report::warning, "This asset has no references"))
        return false;

    const SharedPtr<IContainer> spEntry = connections.entry(zTag);
    if (!spEntry)
        return decline("Reference not found");
    if (!connections.isOfType(*spEntry, IXRef::_kID))
        return fail("Tagged entity found but it's not a reference");
    // Unlike `removeResource`, this removes just the entry; no part is removed along with it.
    return connections.remove(zTag, "reference link");
}

template <class I>
bool AssetBase<I>::identifier(WideString& zIdentifier)
{
    zIdentifier = getString(_spContainer, u"identifier");
    return !zIdentifier.isEmpty();
}

template <class I>
bool AssetBase<I>::identifier(ZELUUID& identifier)
{
    return identifier.uuid(getString(_spContainer, u"identifier").utf8());
}

template <class I>
bool AssetBase<I>::identifier(const WideString& zIdentifier)
{
    // An identifier can be given only once: `_setIdentifier` declines if one is already stored.
    return _lockDatabase() && !zIdentifier.isEmpty() && _setIdentifier(zIdentifier, "Cannot modify package identifier");
}

template <class I>
bool AssetBase<I>::identifier(const ZELUUID& identifier)
{
    // The parameter hides the method of the same name, so `this->` is needed to reach the overload
    // that takes text.
    return this->identifier(identifier.text());
}

template <class I>
bool AssetBase<I>::newIdentifier()
{
    const SharedPtr<Database> spDatabase = _lockDatabase();
    // This goes through the setter, so an asset that already has an identifier keeps it and the
    // call returns false.
    return spDatabase && identifier(spDatabase->assignIdentifier(nullptr, nullptr));
}

template <class I>
bool AssetBase<I>::readOnly(bool bReadOnly)
{
    // The flag works one way: once it is true, clearing it fails, while setting it again is
    // allowed.
    if (!bReadOnly && isReadOnly(_spContainer))
        return fail("Cannot modify read-only asset");
    return setBool(_spContainer, u"read only", bReadOnly);
}

template <class I>
bool AssetBase<I>::readOnly()
{
    return isReadOnly(_spContainer);
}

template <class I>
bool AssetBase<I>::_setIdentifier(const WideString& zIdentifier, const char* zRefusal)
{
    const SharedPtr<IDataStore>& spStore = _spContainer->dataStore();
    // The guard spans both the check and the write. Without it, two threads could each find the
    // identifier empty, and the second would overwrite the first.
    const auto guard = spStore->guard();
    if (!getString(_spContainer, u"identifier").isEmpty())
        return decline(zRefusal);
    if (!setString(_spContainer, u"identifier", zIdentifier))
        return false;

    const SharedPtr<IPackage> spPackage = _wpPackage.lock();
    // The identifier is already stored at this point. If the package is gone, or its semantics do
    // not ask for an index of identifiers, only the indexing is skipped.
    if (spPackage && (spPackage->semantics().indexing() & Semantics::eIndexIdentifiers) && !zIdentifier.isEmpty())
        _database.lock()->indexIdentifier(spStore, zIdentifier);
    return true;
}

template <class I>
SharedPtr<IDataAsset> AssetBase<I>::_self()
{
    return SharedPtr<IDataAsset>(this);
}

template <class I>
SharedPtr<IDataAsset> AssetBase<I>::_clear(SharedPtr<IDataAsset>& spAsset)
{
    // The caller's variable may hold the last reference to this asset, and resetting it would then
    // destroy the object in the middle of its own method. The extra reference must be taken first,
    // and the caller must keep it until it returns.
    SharedPtr<IDataAsset> spSelf = _self();
    spAsset.reset();
    return spSelf;
}

template <class I>
SharedPtr<Database> AssetBase<I>::_lockDatabase()
{
    SharedPtr<Database> spDatabase = _database.lock();
    // Null stands for two cases, a database that is gone and one that no longer knows this asset,
    // so callers need a single test.
    return spDatabase && spDatabase->knowsAsset(*_spContainer) ? spDatabase : nullptr;
}

template <class I>
bool AssetBase<I>::_commit(Database& database)
{
    // Either part can hold the change: the asset's own, or its connections. If neither has
    // changed, the time of the last update stays as it was.
    if (database.hasChanges(_zPath, _zStorePartName) || database.hasChanges(_zPath, names::kzConnectionsPart))
        markUpdated(_spContainer, u"updated");

    // The guard is still held while `newIdentifier` leads to `_setIdentifier`, which takes a guard
    // on the same store, so one thread must be able to take it twice. A failure is only reported,
    // and the commit goes on.
    if (const auto guard = _spContainer->dataStore()->guard(); getString(_spContainer, u"identifier").isEmpty())
        if (!newIdentifier())
            report::error("Failed to assign new identifier");

    // Set whatever the release below returns. The destructor takes it as the sign that the store
    // may be dropped.
    _bCommitted = true;
    return database.releaseDatastore(_zPath, _zStorePartName, false);
}

// The template's methods are defined in this source file only, so other files depend on these two
// instantiations. A further interface would need a line of its own here.
template class AssetBase<package::IAsset>;
template class AssetBase<IPackage>;

WideString Asset::name()
{
    return getString(_spContainer, u"name");
}

} // namespace veltrix::platform::package::infrastructure::v1
