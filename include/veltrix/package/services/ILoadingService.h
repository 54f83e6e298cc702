#pragma once

#include <veltrix/package/IPackage.h>
#include <veltrix/package/services/BindingToken.h>

namespace veltrix::platform::package::services {

/// The client's say in a load. False stops it at that step.
class ZEL_API ILoadingServiceHooks {
public:
    virtual ~ILoadingServiceHooks() = default;

    /// Also called when a package is bound to the place it was just saved to.
    virtual bool preBind(SharedPtr<ILocator> spLocator) = 0;
    virtual bool postBind(SharedPtr<BindingToken> spToken) = 0;
    virtual bool postLoad(SharedPtr<IPackage> spPackage) = 0;

protected:
    ILoadingServiceHooks() = default;
};

/// Receives a resource that is fetched in the background, on a thread of the pool. Its answer to `request` chooses the
/// one further call. Readers, writers and streams come closed, or empty when the resource could not give one.
class ZEL_API IResourceFetchClient {
public:
    enum teRequest : unsigned { eReader = 1, eStream, eWriter, eCopy, eResource, eDone };

    virtual ~IResourceFetchClient() = default;

    /// Nothing follows when the resource was not found, or after an answer that is no `teRequest`.
    virtual unsigned request(bool bFound) = 0;

    virtual void reader(SharedPtr<IDataReader>) {}
    virtual void stream(SharedPtr<IDataStream>) {}
    virtual void writer(SharedPtr<IDataWriter>) {}

    /// For `eCopy`: a closed writer, which is opened, given the resource's bytes and closed.
    virtual void clientWriter(SharedPtr<IDataWriter>&) {}

    virtual void resource(SharedPtr<IDataResource>) {}
    virtual void done(bool /*bFound*/) {}
};

/// Loads stored packages. Failures are reported and answered with false.
class ZEL_API ILoadingService {
public:
    virtual ~ILoadingService() = default;

    virtual bool load(SharedPtr<IPackage>& spPackage, SharedPtr<ILocator> spLocator, const Semantics& semantics) = 0;
    virtual bool bind(SharedPtr<BindingToken>& spToken, SharedPtr<ILocator> spLocator, const Semantics& semantics) = 0;

    /// Drops the package's binding token. Its contents stay usable. False for an empty pointer and for a package that
    /// holds no token, as after an earlier unload.
    virtual bool unload(SharedPtr<IPackage> spPackage) = 0;

    /// Returns at once. The fetch keeps the asset alive, but not the client, nor the asset's package.
    virtual bool fetchResource(SharedPtr<IDataAsset> spAsset, const WideString& zTag,
                               WeakPtr<IResourceFetchClient> wpClient) = 0;
};

} // namespace veltrix::platform::package::services
