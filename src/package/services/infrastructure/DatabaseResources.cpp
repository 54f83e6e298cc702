#include "package/Failure.h"
#include "package/Names.h"
#include "package/services/infrastructure/AssetFolder.h"
#include "package/services/infrastructure/Database.h"
#include "package/services/infrastructure/StoreTable.h"

#include <veltrix/data/structure/IContainerFrontEnd.h>
#include <veltrix/package/framework/Properties.h>
#include <veltrix/package/infrastructure/v1/Resource.h>
#include <zel/logical/package/Folder.h>
#include <zel/logical/package/Part.h>

namespace veltrix::platform::package::services::infrastructure {
namespace {

using data::framework::getString;
using data::framework::setString;
using package::infrastructure::v1::Resource;
using zel::logical::package::Folder;

constexpr const char* kzTagTaken = "Cannot create resource -- the tag already holds the resource \"";

/// Where several stored resources name one part, it is the first one's.
StoreTable::PartOwners readPartOwners(IContainer& connections, const data::IFactory& resourceFactory)
{
    StoreTable::PartOwners owners;
    for (const auto spEntries = connections.children(); const auto spEntry = spEntries->current(); spEntries->next())
        if (resourceFactory.conforms(spEntry.get(), {}))
            owners.emplace(getString(spEntry, u"name"), spEntry->name());
    return owners;
}

/// Notes how an entry and a part stand before a resource is created on them, and restores that unless told to keep it.
class ResourceUndo {
public:
    ResourceUndo(Database& database, const Database::ResourceRequest& request, IContainer& connections, Folder& folder)
        : _database(database),
          _request(request),
          _connections(connections),
          _spOldEntry(request.spContainer ? request.spContainer : connections.child(request.zTag)),
          _zOldName(getString(_spOldEntry, u"name")),
          _bHadPart(folder.part(request.zName) != nullptr)
    {}
    ResourceUndo(const ResourceUndo&) = delete;
    ResourceUndo& operator=(const ResourceUndo&) = delete;

    ~ResourceUndo()
    {
        if (_bKept)
            return;
        if (!_bHadPart)
            _database.removePart(_request.zURI, _request.zName);
        if (!_spOldEntry)
            _connections.removeChild(_request.zTag);
        else if (getString(_spOldEntry, u"name") != _zOldName)
            setString(_spOldEntry, u"name", _zOldName);
    }

    void keep() { _bKept = true; }

private:
    Database& _database;
    const Database::ResourceRequest& _request;
    IContainer& _connections;
    const SharedPtr<IContainer> _spOldEntry;
    const WideString _zOldName;
    const bool _bHadPart;
    bool _bKept = false;
};

} // namespace

bool Database::acquireResource(SharedPtr<IDataResource>& spResource, const ResourceRequest& request)
{
    spResource.reset();
    if (request.zURI.isEmpty())
        return fail("No URI provided -- cannot complete operation");
    if (!request.spOwner)
        return fail("No owning asset provided -- cannot complete operation");
    if (request.bCreate && request.zName.isEmpty())
        return fail("No name provided -- cannot complete operation");
    if (request.bCreate && !acceptContentName(request.zName))
        return false;

    const Mutex::ScopedLock lock(_editMutex);
    SharedPtr<IDataStore> spStore;
    if (!acquireDatastore(spStore, request.zURI, names::kzConnectionsPart, knConnectionsStoreSize, false,
                          request.bCreate))
        return fail("Failed to obtain asset datastore -- cannot continue");

    const SharedPtr<Folder> spFolder = _findFolder(request.zURI);
    if (!spFolder)
        return fail("Failed to find/create folder");
    const SharedPtr<IContainer> spConnections = data::IContainerFrontEnd::toplevel(spStore, {});
    if (!spConnections)
        return fail("Internal metadata error -- cannot obtain top level container");

    // Another name would leave the tag's part where nothing reaches it, to be saved and inherited by its namesake.
    const WideString zHeld = request.bCreate ? getString(spConnections->child(request.zTag), u"name") : WideString();
    if (!zHeld.isEmpty() && zHeld != request.zName)
        return fail(kzTagTaken + zHeld + u'"');

    ResourceUndo undo(*this, request, *spConnections, *spFolder);
    if (!_openResource(spResource, request, *spConnections, *spFolder))
        return false;
    undo.keep();
    return true;
}

bool Database::claimPart(IContainer& connections, const WideString& zTag, const WideString& zName)
{
    if (!acceptContentName(zName))
        return false;

    const Mutex::ScopedLock lock(_editMutex);
    const IDataStore* const pStore = connections.dataStore().get();
    SharedPtr<StoreTable::PartOwners> spOwners = _pStores->partOwners(pStore);
    if (!spOwners) {
        spOwners = makeShared<StoreTable::PartOwners>(readPartOwners(connections, *factory(IResource::_kID)));
        _pStores->partOwners(pStore, spOwners);
    }

    // A claim lapses when its resource is removed or takes another name.
    WideString& zOwner = (*spOwners)[zName];
    if (!zOwner.isEmpty() && zOwner != zTag && getString(connections.child(zOwner), u"name") == zName)
        return fail("The part \"" + zName + "\" belongs to the resource \"" + zOwner + "\"");
    zOwner = zTag;
    return true;
}

bool Database::_openResource(SharedPtr<IDataResource>& spResource, const ResourceRequest& request,
                             IContainer& connections, Folder& folder)
{
    const auto spNew = dynamicCast<Resource>(
        request.spContainer ? data::framework::createObject<IDataResource>(*this, request.spContainer.get(), {})
                            : data::framework::createObject<IDataResource>(*this, &connections, request.zTag));
    if (!spNew)
        return fail("Failed to create resource interface");

    IContainer* const pEntry = spNew->container();
    const WideString zName = request.zName.isEmpty() ? getString(pEntry, u"name") : request.zName;
    if (zName.isEmpty())
        return fail("Internal metadata error - resource has no name property");
    if (!claimPart(connections, pEntry->name(), zName))
        return false;

    SharedPtr<Part> spPart = folder.part(zName);
    if (!spPart && request.bCreate)
        spPart = _createPart(folder, zName, request.zContentType.isEmpty() ? names::kzXMLType : request.zContentType,
                             request.bInMemory);
    if (!spPart)
        return fail(request.bCreate ? "Failed to create part for resource" : "Resource does not exist");
    if (request.bCreate && !setString(pEntry, u"name", zName))
        return fail("Failed to create the name property!");

    if (!spNew->init(SharedPtr<Database>(this), request.spOwner, spPart, request.bInterop))
        return fail("Failed to initialize the resource");
    spResource = spNew;
    return true;
}

} // namespace veltrix::platform::package::services::infrastructure
