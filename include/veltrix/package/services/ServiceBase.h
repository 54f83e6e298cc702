#pragma once

#include <veltrix/package/Types.h>

namespace veltrix::platform::package::services {

class ServiceBase;

/// The client's maker of logical package services.
class ZEL_API IServiceFactory {
public:
    /// A new `infrastructure::LogicalPackageService` of the client's class.
    virtual SharedPtr<ServiceBase> create(const IServiceBroker& broker) = 0;
    virtual ~IServiceFactory() = default;
};

/// The client's maker of one kind of service: loading, storage, caching or notification.
class ZEL_API IServiceCreator {
public:
    /// A new service that also answers the interface of its kind.
    virtual SharedPtr<ServiceBase> create(const IServiceBroker& broker) = 0;
    virtual ~IServiceCreator() = default;
};

/// What every platform service knows. It keeps neither the broker nor the factory alive.
class ZEL_API ServiceBase {
public:
    ServiceBase(const ServiceBase&) = delete;
    ServiceBase& operator=(const ServiceBase&) = delete;

protected:
    ServiceBase(const IServiceBroker& broker, IServiceFactory& factory) : _broker(broker), _factory(factory) {}
    virtual ~ServiceBase() = default;

    const IServiceBroker& _broker;
    IServiceFactory& _factory;
};

} // namespace veltrix::platform::package::services
