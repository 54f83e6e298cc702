/*
 * Serves the sub-assets, resources and cross-references of one design asset by keeping two places
 * in step: the design folder, which holds the segments and resources themselves, and the container
 * in "cnx.xml", which has an entry for each tag. Both are looked up afresh through DriverRegistry
 * in each call, with the store of this object's own container as the key, so neither is cached
 * here. The create methods take the tag lock first, then check that the tag can be had, and only
 * then write.
 */
#include "package/driver/Asset1.h"

#include "package/Names.h"
#include "package/driver/DriverRegistry.h"
#include "package/driver/Resource1.h"

#include <veltrix/core/memory/Ownership.h>
#include <veltrix/data/structure/IContainerFrontEnd.h>
#include <veltrix/package/driver/IDriverFrontEnd.h>
#include <veltrix/package/framework/Properties.h>
#include <zel/design/IDesignSegment.h>

namespace veltrix::platform::package::driver {

using namespace data::framework;
using data::IContainer;

namespace {

/// Creations under a tag take turns, so that a tag that is free when it is looked at is still free when it is taken.
/// It comes before every other lock of the driver.
Mutex::HandedLock lockTags()
{
    // One mutex serves the assets of all packages, so creations in unrelated packages wait for
    // each other too.
    static Mutex tagsMutex;
    return Mutex::HandedLock(tagsMutex);
}

} // namespace

// The time of creation is set only for a new asset; opening a stored one leaves it as it was.
Asset1::Asset1(data::IDriver& driver, SharedPtr<IContainer> spContainer, unsigned nVersion, bool bCreated)
    : Base(driver, std::move(spContainer), nVersion)
{
    if (bCreated)
        setCurrentTime(container(), u"created");
}

// The time goes in first so that it is written along with the rest. The registry then writes each
// part mapped for this asset, "cnx.xml" as well as "core.xml".
bool Asset1::commit()
{
    _bump();
    return DriverRegistry::instance().commitAsset(container()->dataStore().get());
}

// Segment and link share the tag as their name. A link whose segment is gone does not block its
// tag, but an entry of another kind does.
bool Asset1::createAsset(SharedPtr<IAsset>& spAsset, const WideString& zTag, const WideString& zDescription)
{
    const auto locked = lockTags();
    const auto folder = _designFolder();
    if (!folder || zTag.isEmpty() || own(folder->findSegment(zTag)))
        return false;
    const auto spConnections = _connections();
    const auto spTaken = _connection(zTag);
    if (!spConnections || (spTaken && spTaken->kind() != IContainer::eLink))
        return false;

    // The segment comes before the link, so that a segment that cannot be made leaves no link to
    // nothing.
    const auto pSegment = own(folder->createSegment(zTag));
    const auto spLink = pSegment ? spConnections->createChild(IContainer::eLink, zTag) : nullptr;
    if (!spLink)
        return false;
    describe(*spLink, zDescription);
    spAsset = IDriverFrontEnd::GetAsset(pSegment.get());
    return spAsset != nullptr;
}

// Needs both halves: a segment without a link in "cnx.xml" is not found here, nor is a link whose
// segment is gone.
bool Asset1::asset(SharedPtr<IAsset>& spAsset, const WideString& zTag)
{
    const auto folder = _designFolder();
    const auto spLink = _connection(zTag);
    if (!folder || !spLink || spLink->kind() != IContainer::eLink)
        return false;
    try {
        const auto pSegment = own(folder->findSegment(zTag));
        if (!pSegment)
            return false;
        spAsset = IDriverFrontEnd::GetAsset(pSegment.get());
    } catch (const IllegalStateException&) {
        // The design asset is gone, perhaps destroyed by another thread a moment ago.
        return false;
    }
    return spAsset != nullptr;
}

// "cnx.xml" is refused by name because it holds the entries themselves. For example, a tag bound
// to "a.bin" cannot be given "b.bin" while "a.bin" exists, but can once that is gone. The last
// argument has no effect.
bool Asset1::createResource(SharedPtr<IResource>& spResource, const WideString& zTag, const WideString& zName,
                            const WideString& zContentType, const WideString& zDescription, bool bInterop, bool)
{
    const auto locked = lockTags();
    const auto folder = _designFolder();
    if (!folder || zTag.isEmpty() || zName == names::kzConnectionsPart || own(folder->findResource(zName)))
        return false;
    const auto spConnections = _connections();
    const auto spTaken = _connection(zTag);
    if (!spConnections || (spTaken && !_driver.factory(IResource::_kID)->conforms(spTaken.get(), {})))
        return false;
    // A tag keeps its resource: under another name its bytes would stay where nothing reaches them.
    if (const WideString zHeld = getString(spTaken, u"file"); !zHeld.isEmpty() && own(folder->findResource(zHeld)))
        return false;

    // The caller's content type goes into the resource's field; the part is XML whatever it holds.
    if (!own(folder->createResource(zName, names::kzXMLType)))
        return false;
    const auto spCreated = createObject<Resource1>(_driver, spConnections.get(), zTag);
    if (!spCreated)
        return false;
    spCreated->bind(zName, zContentType, bInterop);
    describe(*spCreated->container(), zDescription);
    spResource = spCreated;
    return true;
}

// An entry counts as a resource only if it names a file and the folder still has a resource of
// that name. The result is cleared first, so that it is null on each path that answers false.
bool Asset1::resource(SharedPtr<IResource>& spResource, const WideString& zTag)
{
    spResource.reset();
    const auto folder = _designFolder();
    const auto spFound = createObject<Resource1>(_driver, _connection(zTag).get(), {});
    if (!folder || !spFound || spFound->file().isEmpty())
        return false;
    try {
        if (!own(folder->findResource(spFound->file())))
            return false;
    } catch (const IllegalStateException&) {
        // As in `asset`.
        return false;
    }
    spResource = spFound;
    return true;
}

bool Asset1::references(SharedPtr<data::ITypeEnum>& spReferences)
{
    return enumerateChildren(spReferences, _driver, _connections().get(), IXRef::_kID);
}

bool Asset1::reference(SharedPtr<IXRef>& spReference, const WideString& zTag)
{
    const auto spConnection = _connection(zTag);
    if (!spConnection)
        return false;
    spReference = createObject<IXRef>(_driver, spConnection.get(), {});
    return spReference != nullptr;
}

// Any entry under the tag, of whatever kind, makes this fail; `createResource` by contrast may
// take over an entry of its own type.
bool Asset1::createReference(SharedPtr<IXRef>& spReference, const WideString& zTag, const WideString& zDescription)
{
    const auto locked = lockTags();
    spReference = _connection(zTag) ? nullptr : createObject<IXRef>(_driver, _connections().get(), zTag);
    if (!spReference)
        return false;
    _bump();
    describe(*spReference->typeInfo()->container(), zDescription);
    return true;
}

// The result counts as a use of the package, and closing waits for it to end. Callers keep it in a
// local for as long as they touch the folder.
DriverRegistry::AssetUse Asset1::_designFolder() const
{
    return DriverRegistry::instance().designAssetOf(container()->dataStore().get());
}

// The first call for an asset may create "cnx.xml", since the registry makes a part that is
// missing.
SharedPtr<IContainer> Asset1::_connections() const
{
    const auto spStore = DriverRegistry::instance().mapStoreBeside(container()->dataStore().get(),
                                                                   names::kzConnectionsPart, _driver.schemaLocator());
    return data::IContainerFrontEnd::toplevel(spStore, {});
}

SharedPtr<IContainer> Asset1::_connection(const WideString& zTag) const
{
    const auto spConnections = _connections();
    return spConnections && !zTag.isEmpty() ? spConnections->child(zTag) : nullptr;
}

// The time belongs to this asset's own container, so a new reference changes that as well as the
// connections.
void Asset1::_bump()
{
    markUpdated(container(), u"last edited");
}

} // namespace veltrix::platform::package::driver
