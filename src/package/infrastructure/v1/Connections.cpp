/*
 * Gives one call access to the connections part at a path, whose entries stand for sub-assets,
 * resources and references. The first constructor opens only a part that exists; the second is for
 * edits, and takes the edit lock, checks the asset and makes a missing part. Either may end up
 * without a container, so callers test the object before they use it. An editing object holds its
 * lock until it is destroyed.
 */
#include "package/infrastructure/v1/Connections.h"

#include "package/Failure.h"
#include "package/Names.h"
#include "package/services/infrastructure/AssetFolder.h"

#include <veltrix/data/structure/IContainerFrontEnd.h>
#include <veltrix/package/infrastructure/v1/Asset.h>

namespace veltrix::platform::package::infrastructure::v1 {

Connections::Connections(SharedPtr<Database> spDatabase, WideString zPath)
    : _spDatabase(std::move(spDatabase)), _zPath(std::move(zPath))
{
    if (_spDatabase)
        _acquire(false);
}

Connections::Connections(SharedPtr<Database> spDatabase, WideString zPath, const IContainer& asset)
    : _zPath(std::move(zPath))
{
    if (!spDatabase)
        return;

    // Checked under the lock, or the edit could bring back the folder that another thread has just removed.
    std::unique_lock lock(spDatabase->editMutex());
    // For an unknown asset `_spDatabase` stays null, and the lock is released on return.
    if (spDatabase->knowsAsset(asset)) {
        _spDatabase = std::move(spDatabase);
        _editLock = std::move(lock);
        _acquire(true);
    }
}

Connections::~Connections()
{
    // An edit may have made the part and then failed, or removed its last entry, so an empty part
    // is taken away again. The lock is still held here, since members are destroyed only after
    // this body.
    if (_editLock && _spContainer && _spContainer->isEmpty() &&
        !_spDatabase->removePart(_zPath, names::kzConnectionsPart))
        report::error("Couldn't remove an empty cnx.xml");
}

bool Connections::require(void (*report)(const WideString&, int), const char* zText) const
{
    // Reports only when the database is there but the part is not; without a database the call
    // fails silently.
    if (_spDatabase && !_spStore)
        report(zText, eNoCode);
    return static_cast<bool>(*this);
}

SharedPtr<IContainer> Connections::entry(const WideString& zTag) const
{
    return _spContainer && !zTag.isEmpty() ? _spContainer->child(zTag) : nullptr;
}

bool Connections::isOfType(IContainer& entry, std::uint32_t nTypeID) const
{
    return _spDatabase->factory(nTypeID)->conforms(&entry, {});
}

SharedPtr<IDataAsset> Connections::openAsset(const WideString& zTag, bool bCreate) const
{
    const WideString zPath = childPath(_zPath, zTag);
    SharedPtr<Asset> spAsset;
    // The order matters: the tag is checked before the database gets the path, and `init` runs
    // only on an asset that was opened. If `init` fails, the caller gets null and not a half-bound
    // asset.
    const bool bOpened = acceptContentName(zTag) &&
                         _spDatabase->openAsset(spAsset, Asset::_kID, zPath, bCreate, bCreate) &&
                         spAsset->init(_spDatabase, zPath, names::kzCorePart);
    return bOpened ? spAsset : nullptr;
}

SharedPtr<IDataAsset> Connections::assetOf(const SharedPtr<IContainer>& spEntry) const
{
    return spEntry && spEntry->kind() == IContainer::eLink ? openAsset(spEntry->name(), false) : nullptr;
}

SharedPtr<IDataResource> Connections::resourceOf(const SharedPtr<IContainer>& spEntry,
                                                 SharedPtr<IDataAsset> spOwner) const
{
    SharedPtr<IDataResource> spResource;
    // An entry that is no resource gives null, which `ResourceFilter` takes as one to skip.
    if (spEntry && isOfType(*spEntry, IResource::_kID))
        _spDatabase->acquireResource(spResource,
                                     {.spOwner = std::move(spOwner), .zURI = _zPath, .spContainer = spEntry});
    return spResource;
}

bool Connections::remove(const WideString& zTag, const char* zKind) const
{
    return _spContainer->removeChild(zTag) ||
           fail(WideString("Failed to remove ") + zKind + " content -- reconciling logical package...");
}

void Connections::_acquire(bool bMakeMissing)
{
    // Failing here is normal for an asset without children, so nothing is reported. `_spStore`
    // stays null, which is what `require` looks at.
    if (!_spDatabase->acquireDatastore(_spStore, _zPath, names::kzConnectionsPart, knConnectionsStoreSize, false,
                                       bMakeMissing))
        return;

    _spContainer = data::IContainerFrontEnd::toplevel(_spStore, {});
    if (!_spContainer)
        report::error("Internal metadata error -- cannot obtain top level container");
}

} // namespace veltrix::platform::package::infrastructure::v1
