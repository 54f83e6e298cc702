#pragma once

#include <zel/Types.h>

namespace zel::package {

class Locator;

/// A client's visitor of locators.
class ZEL_API Inspector {
public:
    virtual ~Inspector() = default;
    virtual void inspect(Locator* pLocator) = 0;
};

/// Where a package lives. Clients derive from it; only their services know what it means.
class ZEL_API Locator : public PooledObject {
public:
    virtual ~Locator() = default;

    /// Hands this locator to the inspector.
    virtual void inspect(Inspector* pInspector) { pInspector->inspect(this); }

protected:
    Locator() = default;
    Locator(const Locator&) = default;
    Locator& operator=(const Locator&) = default;
};

} // namespace zel::package
