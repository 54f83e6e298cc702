#pragma once

#include "package/infrastructure/v1/Connections.h"

namespace veltrix::platform::package::infrastructure::v1 {

/// A forward walk over those of an asset's connections that open as a `T`. It keeps the package no more alive than the
/// asset does, and ends when the package goes. `last` answers the current item, and `previous` false.
template <class T>
class ConnectionFilter : public IEnumeration<SharedPtr<T>>, public PooledObject {
public:
    SharedPtr<T> first() override;
    SharedPtr<T> last() override { return _spCurrent; }
    SharedPtr<T> current() override { return _spCurrent; }
    bool next() override;
    bool previous() override { return false; }
    bool valid() override { return _spCurrent != nullptr; }

protected:
    ConnectionFilter(const SharedPtr<Database>& spDatabase, WideString zPath)
        : _wpDatabase(spDatabase), _zPath(std::move(zPath))
    {}

private:
    /// Empty for an entry that is to be skipped.
    virtual SharedPtr<T> _open(const Connections& connections, const SharedPtr<IContainer>& spEntry) = 0;
    virtual bool _endsWalk(const Connections&, IContainer& /*entry*/) const { return false; }

    bool _moveToMatch(const Connections& connections);

    WeakPtr<Database> _wpDatabase;
    WideString _zPath;
    SharedPtr<data::structure::IContainerEnumeration> _spEntries;
    SharedPtr<T> _spCurrent;
};

/// The sub-assets of an asset.
class AssetFilter final : public ConnectionFilter<IDataAsset> {
public:
    AssetFilter(const SharedPtr<Database>& spDatabase, WideString zPath);

private:
    SharedPtr<IDataAsset> _open(const Connections& connections, const SharedPtr<IContainer>& spEntry) override;
};

/// The resources of an asset, up to the first entry that names no part.
class ResourceFilter final : public ConnectionFilter<IDataResource> {
public:
    ResourceFilter(const SharedPtr<IDataAsset>& spOwner, const SharedPtr<Database>& spDatabase, WideString zPath);

private:
    SharedPtr<IDataResource> _open(const Connections& connections, const SharedPtr<IContainer>& spEntry) override;
    bool _endsWalk(const Connections& connections, IContainer& entry) const override;

    WeakPtr<IDataAsset> _wpOwner;
};

} // namespace veltrix::platform::package::infrastructure::v1
