/*
 * Walks the entries of an asset's connections and stops at those that open as the wanted type.
 * `first` fetches the children anew, `next` advances by one, and both then let `_moveToMatch` skip
 * entries that do not open. Each step makes its own `Connections` from a weak reference, so the
 * walk ends once the database is gone.
 */
#include "package/infrastructure/v1/ConnectionFilter.h"

#include <veltrix/package/framework/Properties.h>

namespace veltrix::platform::package::infrastructure::v1 {

template <class T>
SharedPtr<T> ConnectionFilter<T>::first()
{
    const Connections connections(_wpDatabase.lock(), _zPath);
    _spEntries = connections ? connections.container().children() : nullptr;
    _moveToMatch(connections);
    return _spCurrent;
}

template <class T>
bool ConnectionFilter<T>::next()
{
    if (_spEntries)
        _spEntries->next();
    return _moveToMatch(Connections(_wpDatabase.lock(), _zPath));
}

template <class T>
bool ConnectionFilter<T>::_moveToMatch(const Connections& connections)
{
    _spCurrent.reset();
    for (; _spEntries && connections; _spEntries->next()) {
        const SharedPtr<IContainer> spEntry = _spEntries->current();
        if (!spEntry)
            break;
        if (_endsWalk(connections, *spEntry))
            return false;
        if ((_spCurrent = _open(connections, spEntry)))
            return true;
    }
    // With the list dropped, further calls of `next` return false until `first` starts again.
    _spEntries.reset();
    return false;
}

template class ConnectionFilter<IDataAsset>;
template class ConnectionFilter<IDataResource>;

AssetFilter::AssetFilter(const SharedPtr<Database>& spDatabase, WideString zPath)
    : ConnectionFilter(spDatabase, std::move(zPath))
{
    // Called here because the base constructor cannot reach this class's `_open`: during it,
    // virtual calls do not go to the derived class.
    first();
}

SharedPtr<IDataAsset> AssetFilter::_open(const Connections& connections, const SharedPtr<IContainer>& spEntry)
{
    return connections.assetOf(spEntry);
}

ResourceFilter::ResourceFilter(const SharedPtr<IDataAsset>& spOwner, const SharedPtr<Database>& spDatabase,
                               WideString zPath)
    : ConnectionFilter(spDatabase, std::move(zPath)), _wpOwner(spOwner)
{
    // Has to follow the setting of `_wpOwner`, which `_open` hands to each resource.
    first();
}

SharedPtr<IDataResource> ResourceFilter::_open(const Connections& connections, const SharedPtr<IContainer>& spEntry)
{
    return connections.resourceOf(spEntry, _wpOwner.lock());
}

bool ResourceFilter::_endsWalk(const Connections& connections, IContainer& entry) const
{
    return connections.isOfType(entry, IResource::_kID) && data::framework::getString(&entry, u"name").isEmpty();
}

} // namespace veltrix::platform::package::infrastructure::v1
