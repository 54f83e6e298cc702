#pragma once

#include <zel/Types.h>

namespace zel {

class DesignPackageServiceBroker;

/// The second base of a design service: its way back to the broker, which registering the service sets.
class ZEL_API ServiceBase {
public:
    virtual ~ServiceBase() = default;

    ServiceBase(const ServiceBase&) = delete;
    ServiceBase& operator=(const ServiceBase&) = delete;

    void broker(DesignPackageServiceBroker* pBroker) { _pBroker = pBroker; }
    DesignPackageServiceBroker* broker() const { return _pBroker; }

protected:
    explicit ServiceBase(DesignPackageServiceBroker* pBroker) : _pBroker(pBroker) {}

private:
    DesignPackageServiceBroker* _pBroker;
};

} // namespace zel
