/*
 * Turns calls on the loading and storage interfaces into tasks that run the synchronous service
 * and report to a completion. Each service method packs its arguments into a call and hands it to
 * _spawn, which fetches the synchronous service from the broker and starts a RequestTask. The task
 * tells the completion of the start, the package and the success, or of an exception, and lastly
 * of the release. Arguments are captured as plain pointers, so what they point to has to live
 * until onRelease.
 */
#include "design/package/services/infrastructure/AsynchronousServiceBroker.h"

#include <veltrix/core/thread/Task.h>
#include <zel/design/IDesignPackage.h>
#include <zel/design/services/DesignPackageServiceBroker.h>
#include <zel/design/services/ServiceLookup.h>

#include <functional>
#include <new>

namespace zel::infrastructure {
namespace {

/// How a request is named in the reports of its failure.
struct Operation {
    // Passed to ServiceHelper::required along with the synchronous service.
    const char* zServiceKind;
    const char* zName;
};

constexpr Operation kLoad{"loading", "IDesignPackageLoadingService::loadPackage()"};
constexpr Operation kUnload{"loading", "IDesignPackageLoadingService::unloadPackage()"};
constexpr Operation kSave{"storage", "IDesignPackageStorageService::savePackage()"};

constexpr const char* kzSource = "src/design/package/services/infrastructure/AsynchronousServiceBroker";
constexpr Message kNoLoadingService{
    "Memory allocation failed", "zel::infrastructure::AsynchronousServiceBroker::requestLoadingService", kzSource, 1};
constexpr Message kNoStorageService{
    "Memory allocation failed", "zel::infrastructure::AsynchronousServiceBroker::requestStorageService", kzSource, 2};

/// One request: calls the synchronous service and tells the completion how that went. Nothing is thrown on.
/// The completion is never null.
template <class Service, class Completion>
class RequestTask : public core::thread::Task {
public:
    /// Answers the package concerned.
    using Call = std::function<IDesignPackage*(Service&)>;

    RequestTask(const Operation& operation, Call call, Service* pSynchronous, Service* pAsynchronous,
                Completion* pCompletion)
        : _operation(operation),
          _call(std::move(call)),
          _pSynchronous(pSynchronous),
          _pAsynchronous(pAsynchronous),
          _pCompletion(pCompletion)
    {}

    void execute() override
    {
        try {
            _run();
        } catch (const Exception& exception) {
            // The completion hears of the failure before the report is written. Going through
            // _tellLast keeps an exception from onException from escaping the handler and skipping
            // onRelease.
            _tellLast([&] { _pCompletion->onException(exception, nullptr); });
            report::exception(WideString("Exception caught during asynchronous excecution of ") + _operation.zName);
        } catch (...) {
            report::exception(WideString("Unknown exception caught during asynchronous excecution of ") +
                              _operation.zName);
        }
        // Stands behind the handlers, so it follows success and failure alike and is the last call
        // the completion gets. The task does not touch the asynchronous service itself; it just
        // passes the pointer on.
        _tellLast([&] { _pCompletion->onRelease(_pAsynchronous); });
    }

private:
    void _run()
    {
        // The calls run inside the try of execute, so an Exception thrown by the completion in
        // onStart, onPackage or onSuccess is handled like one from the service. A completion may
        // therefore get onException after onSuccess.
        _pCompletion->onStart();
        // The service pointer is checked here and not in _spawn, so that an exception from the
        // check reaches the completion.
        IDesignPackage* pPackage = _call(ServiceHelper::required<Service>(_pSynchronous, _operation.zServiceKind));
        _pCompletion->onPackage(pPackage);
        _pCompletion->onSuccess();
    }

    /// For the calls after which the completion can no longer be told of a failure of its own.
    void _tellLast(const std::function<void()>& tell)
    {
        try {
            tell();
        } catch (...) {
            report::currentException();
        }
    }

    // Held by reference, which works because the operations passed in are constants of this
    // namespace; a temporary would be gone before the task runs.
    const Operation& _operation;
    // Owned by the task, since the service method that built it has usually returned by the time
    // it runs.
    const Call _call;
    Service* const _pSynchronous;
    Service* const _pAsynchronous;
    Completion* const _pCompletion;
};

/// What the two asynchronous services share: `kRequest` is how the broker hands out the synchronous one.
template <class Service, class Completion, Service* (DesignPackageServiceBroker::*kRequest)()>
class AsynchronousService : public Service {
public:
    AsynchronousService(DesignPackageServiceBroker& broker, Completion* pCompletion)
        : _broker(broker), _pCompletion(pCompletion)
    {}

protected:
    using Request = RequestTask<Service, Completion>;

    /// Without a completion the caller could never know when the request is done with what its arguments point to, so
    /// such a request is refused.
    void _spawn(const Operation& operation, typename Request::Call call)
    {
        if (!contract::precondition(_pCompletion != nullptr, "_pCompletion != 0"))
            return;
        // The broker is asked on the calling thread, before the task starts, and for every request
        // anew. The task gets the bare pointer and does not own the service.
        core::thread::spawn(
            std::make_unique<Request>(operation, std::move(call), (_broker.*kRequest)(), this, _pCompletion));
    }

private:
    DesignPackageServiceBroker& _broker;
    Completion* const _pCompletion;
};

class AsynchronousLoadingService
    : public AsynchronousService<IDesignPackageLoadingService, IAsynchronousLoadingServiceCompletion,
                                 &DesignPackageServiceBroker::requestLoadingService> {
public:
    using AsynchronousService::AsynchronousService;

    // The synchronous call returns nothing, so the lambda answers the package it was given, for
    // onPackage to pass on.
    void loadPackage(IDesignPackage* pPackage, void* pContext) override
    {
        _spawn(kLoad, [=](IDesignPackageLoadingService& service) {
            service.loadPackage(pPackage, pContext);
            return pPackage;
        });
    }

    IDesignPackage* loadPackage(const package::Locator* pLocator, const package::Semantics* pSemantics) override
    {
        _spawn(kLoad, [=](IDesignPackageLoadingService& service) { return service.loadPackage(pLocator, pSemantics); });
        // There is no package yet when this returns; the loaded one arrives through onPackage.
        // Null here therefore says nothing about success.
        return nullptr;
    }

    void unloadPackage(IDesignPackage* pPackage, void* pContext) override
    {
        _spawn(kUnload, [=](IDesignPackageLoadingService& service) {
            service.unloadPackage(pPackage, pContext);
            return pPackage;
        });
    }
};

class AsynchronousStorageService
    : public AsynchronousService<IDesignPackageStorageService, IAsynchronousStorageServiceCompletion,
                                 &DesignPackageServiceBroker::requestStorageService> {
public:
    using AsynchronousService::AsynchronousService;

    void savePackage(IDesignPackage* pPackage, const package::Locator* pLocator) override
    {
        _spawn(kSave, [=](IDesignPackageStorageService& service) {
            service.savePackage(pPackage, pLocator);
            return pPackage;
        });
    }

    // Differs from savePackage in the service operation it calls and in taking no locator; the
    // completion sees the same sequence of calls.
    void updatePackage(IDesignPackage* pPackage) override
    {
        _spawn(kSave, [=](IDesignPackageStorageService& service) {
            service.updatePackage(pPackage);
            return pPackage;
        });
    }
};

template <class Service, class Completion>
Service* make(DesignPackageServiceBroker& broker, Completion* pCompletion, const Message& exhausted)
{
    // The nothrow form answers null when memory runs out, which makes the test below meaningful
    // and lets the failure surface as the library's own MemoryException. The caller receives the
    // only pointer to the new service, as nothing here keeps it.
    auto* pService = new (std::nothrow) Service(broker, pCompletion);
    if (!pService)
        raise<MemoryException>(exhausted);
    return pService;
}

} // namespace

IDesignPackageLoadingService*
AsynchronousServiceBroker::requestLoadingService(IAsynchronousLoadingServiceCompletion* pCompletion)
{
    // A null completion is accepted at this point; it is refused later, when a request is made on
    // the service.
    return make<AsynchronousLoadingService>(_broker, pCompletion, kNoLoadingService);
}

IDesignPackageStorageService*
AsynchronousServiceBroker::requestStorageService(IAsynchronousStorageServiceCompletion* pCompletion)
{
    return make<AsynchronousStorageService>(_broker, pCompletion, kNoStorageService);
}

} // namespace zel::infrastructure
