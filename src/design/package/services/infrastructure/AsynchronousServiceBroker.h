#pragma once

#include <zel/design/services/AsynchronousServices.h>

namespace zel::infrastructure {

/// Makes the loading and storage services that turn each request into a task over the design broker's own.
class AsynchronousServiceBroker : public IAsynchronousServiceBroker {
public:
    explicit AsynchronousServiceBroker(DesignPackageServiceBroker& broker) : _broker(broker) {}

    IDesignPackageLoadingService* requestLoadingService(IAsynchronousLoadingServiceCompletion* pCompletion) override;
    IDesignPackageStorageService* requestStorageService(IAsynchronousStorageServiceCompletion* pCompletion) override;

private:
    DesignPackageServiceBroker& _broker;
};

} // namespace zel::infrastructure
