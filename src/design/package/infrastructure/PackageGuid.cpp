// The package's own GUID.

#include "design/package/infrastructure/PackageGuid.h"

#include "design/package/infrastructure/GUID.h"

#include <zel/logical/RelationshipTypes.h>
#include <zel/logical/package/Root.h>

namespace zel::infrastructure {

PackageGuid::PackageGuid() : _pGuid(std::make_unique<GUID<Root>>()) {}

// Defined here because the header only declares `GUID`, and destroying the `unique_ptr` needs the
// complete type.
PackageGuid::~PackageGuid() = default;

const ZELUUID& PackageGuid::get(Root* pRoot)
{
    const Mutex::ScopedLock lock(_mutex);
    return _pGuid->guid(pRoot);
}

void PackageGuid::renew()
{
    const Mutex::ScopedLock lock(_mutex);
    // A fresh holder has nothing loaded, so the next call reads from the root it is given.
    _pGuid = std::make_unique<GUID<Root>>();
}

void PackageGuid::prepare(Root* pRoot)
{
    const Mutex::ScopedLock lock(_mutex);
    // Without a root there is no stored part to check, and a loaded GUID has been read already.
    if (!pRoot || _pGuid->isLoaded()) {
        _pGuid->guid(pRoot);
        return;
    }
    // Looked up before `tryGuid`, so that a link without its part is noticed before a new GUID is
    // made.
    const auto spLink = _pGuid->exists(pRoot) ? nullptr : pRoot->firstRelationship(uri::kzGuid);
    // A GUID part that holds no UUID fails alone, and goes out as it is stored.
    if (!_pGuid->tryGuid(*pRoot)) {
        report::error(u"The package GUID part [" + _pGuid->stored(*pRoot)->name() +
                      u"] holds no UUID and is saved as it is.");
        return;
    }
    if (spLink)
        report::error(u"The package GUID part [" + spLink->target() + u"] is missing, so the package gets a new GUID.");
}

} // namespace zel::infrastructure
