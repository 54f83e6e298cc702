#pragma once

#include <veltrix/core/tracer/ISink.h>
#include <zel/design/services/ClientServices.h>

namespace zel {

/// Hears how an asynchronous request goes, on a pool thread: `onStart`, then either `onPackage` and `onSuccess` or a
/// failure, and last, in every case, `onRelease`. It must live until then. Requests may run at the same time, and the
/// library takes no lock around these calls.
class ZEL_API IAsynchronousServiceCompletion : public core::tracer::ISink {
public:
    /// The library traces nothing to a completion.
    void trace(const WideString&) override {}

    /// A library exception ended the request; one of another kind is only reported. The context is null.
    virtual void onException(const Exception& exception, void* pContext) = 0;

    virtual void onStart() = 0;
    virtual void onSuccess() = 0;

protected:
    IAsynchronousServiceCompletion() = default;
};

/// The completion of load and unload requests.
class ZEL_API IAsynchronousLoadingServiceCompletion : public IAsynchronousServiceCompletion {
public:
    /// The request is over and no longer uses the service object that it was made through.
    virtual void onRelease(IDesignPackageLoadingService* pService) = 0;

    /// The package of the request. One that the request made is the completion's to delete.
    virtual void onPackage(IDesignPackage* pPackage) = 0;

protected:
    IAsynchronousLoadingServiceCompletion() = default;
};

/// The completion of save and update requests.
class ZEL_API IAsynchronousStorageServiceCompletion : public IAsynchronousServiceCompletion {
public:
    /// The request is over and no longer uses the service object that it was made through.
    virtual void onRelease(IDesignPackageStorageService* pService) = 0;

    virtual void onPackage(IDesignPackage* pPackage) = 0;

protected:
    IAsynchronousStorageServiceCompletion() = default;
};

/// Hands out loading and storage services that return at once and run the registered ones on the task pool. The caller
/// owns them, and keeps whatever a request's arguments point to alive until its `onRelease`. A service without a
/// completion refuses every request with a report and runs nothing, since its caller could not know when that ends.
class ZEL_API IAsynchronousServiceBroker {
public:
    virtual ~IAsynchronousServiceBroker() = default;

    /// The form of `loadPackage` that makes a package answers null; the package arrives through `onPackage`.
    virtual IDesignPackageLoadingService* requestLoadingService(IAsynchronousLoadingServiceCompletion* pCompletion) = 0;

    virtual IDesignPackageStorageService* requestStorageService(IAsynchronousStorageServiceCompletion* pCompletion) = 0;

protected:
    IAsynchronousServiceBroker() = default;
};

} // namespace zel
