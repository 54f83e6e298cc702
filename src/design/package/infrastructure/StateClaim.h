#pragma once

#include "design/package/infrastructure/ElementClaims.h"

#include <zel/design/infrastructure/PackageDriver.h>

namespace zel::infrastructure {

/// Keeps other operations from creating or destroying an element for its lifetime. Load the folder that holds the
/// element first: a stored element is not brought into the network by its URI alone while its key is claimed.
class [[nodiscard]] StateClaim {
public:
    /// Raises the refusal as a `ThreadException` when the key is claimed already.
    StateClaim(PackageDriver& driver, const ElementKey& key, teElementState eState, const Message& refusal)
        : _driver(driver), _key(key.hash())
    {
        if (!_driver.claims().enter(_key, eState))
            raise<ThreadException>(refusal);
    }

    StateClaim(const StateClaim&) = delete;
    StateClaim& operator=(const StateClaim&) = delete;
    ~StateClaim() { _driver.claims().leave(_key); }

private:
    PackageDriver& _driver;
    const ElementKey::tHash _key;
};

} // namespace zel::infrastructure
