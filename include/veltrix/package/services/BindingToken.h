#pragma once

#include <veltrix/package/Semantics.h>
#include <veltrix/package/Types.h>

namespace veltrix::platform::package::services {

/// Where a package lives and what is asked of it. The locator is empty for a package that was never saved.
class ZEL_API BindingToken {
public:
    BindingToken() = default;
    BindingToken(SharedPtr<ILocator> spLocator, const Semantics& semantics)
        : _spLocator(std::move(spLocator)), _semantics(semantics)
    {}
    virtual ~BindingToken() = default;

    SharedPtr<ILocator> locator() const { return _spLocator; }
    void locator(const SharedPtr<ILocator>& spLocator) { _spLocator = spLocator; }

    const Semantics& semantics() const { return _semantics; }
    void semantics(const Semantics& semantics) { _semantics = semantics; }

private:
    SharedPtr<ILocator> _spLocator;
    Semantics _semantics;
};

} // namespace veltrix::platform::package::services
