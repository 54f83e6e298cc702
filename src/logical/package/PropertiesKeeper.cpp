/*
 * Makes a root's core properties once, on demand, and hands out a pointer that the keeper goes on
 * owning.
 */
#include "logical/package/PropertiesKeeper.h"

#include <zel/logical/package/Root.h>

namespace zel::logical::package {

RootProperties* PropertiesKeeper::properties(bool bCreate)
{
    const Mutex::ScopedLock lock(_mutex);
    if (!_pProperties && _root.backEnd())
        _root.backEnd()->loadCoreProperties(bCreate);
    // `adopt` locks the mutex that is already held here, so it must be recursive. Values adopted
    // during the load are kept.
    if (!_pProperties && bCreate)
        adopt({});
    return _pProperties.get();
}

void PropertiesKeeper::adopt(RootProperties::Values values)
{
    const Mutex::ScopedLock lock(_mutex);
    if (!_pProperties)
        _pProperties = std::make_unique<RootProperties>(_root.root(), std::move(values));
}

bool PropertiesKeeper::hasProperties() const
{
    const Mutex::ScopedLock lock(_mutex);
    return _pProperties != nullptr;
}

} // namespace zel::logical::package
