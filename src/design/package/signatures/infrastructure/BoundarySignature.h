#pragma once

#include "design/package/infrastructure/Boundary.h"
#include "design/package/signatures/infrastructure/Signature.h"

#include <zel/design/services/DesignPackageServiceBroker.h>
#include <zel/design/services/IDesignSecurityService.h>

namespace zel::infrastructure {

/// The object that a client holds for a signature.
class BoundarySignature final : public Boundary<IDesignSignature, Signature> {
public:
    using Interface = IDesignSignature;
    using Element = Signature;
    using Boundary::Boundary;

    AbstractBoundary* replicate() const override { return new BoundarySignature(package(), handle(), broker()); }

    IDesignSigningPolicy* policy() override { return element().policy(); }
    core::crypto::teSignature signatureMethod() override { return element().signatureMethod(); }
    core::crypto::teDigest digestMethod() override { return element().digestMethod(); }
    SharedPtr<core::crypto::IX509Certificate> certificate() override { return element().certificate(); }

    SignatureValidation validate() override
    {
        return element().driver() ? broker().requestSecurityService()->validateSignature(this) : SignatureValidation();
    }

    void remove() override
    {
        if (element().driver())
            broker().requestSecurityService()->removeSignature(this);
    }
};

} // namespace zel::infrastructure
