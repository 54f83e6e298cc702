#pragma once

#include "design/package/infrastructure/ElementClaims.h"

#include <veltrix/core/reporting/Report.h>
#include <zel/design/infrastructure/PackageDriver.h>

namespace zel::infrastructure {

class AbstractBoundary;

/// Keeps an element from being destroyed or moved during one edit of it, so that the edit is neither lost nor left
/// behind. Any number can be held on one element. A destroy or move waits for them, so their holder must not start one,
/// nor begin to wait for a lock under which one may run. What the holder reports meanwhile reaches a receiver only once
/// the claim has ended, so that the receiver may destroy the element on the same thread.
class [[nodiscard]] EditClaim {
public:
    /// Throws `ThreadException` while the element of that key is being destroyed or moved.
    EditClaim(PackageDriver& driver, const ElementKey& key);
    /// Also throws `IllegalStateException` when the element is gone.
    explicit EditClaim(const AbstractBoundary& element);

    EditClaim(const EditClaim&) = delete;
    EditClaim& operator=(const EditClaim&) = delete;
    ~EditClaim() { _driver.claims().endEdit(_key); }

private:
    const report::Held _held;
    PackageDriver& _driver;
    const ElementKey::tHash _key;
};

} // namespace zel::infrastructure
