// The package's own GUID.

#include "design/package/infrastructure/PackageGuid.h"

#include "design/package/infrastructure/GUID.h"

#include <zel/logical/RelationshipTypes.h>
#include <zel/logical/package/Root.h>

namespace zel::infrastructure {

PackageGuid::PackageGuid() : _pGuid(std::make_unique<GUID<Root>>()) {}

PackageGuid::~PackageGuid() = default;

const ZELUUID& PackageGuid::get(Root* pRoot)
{
    const Mutex::ScopedLock lock(_mutex);
    return _pGuid->guid(pRoot);
}

void PackageGuid::renew()
{
    const Mutex::ScopedLock lock(_mutex);
    _pGuid = std::make_unique<GUID<Root>>();
}

void PackageGuid::prepare(Root* pRoot)
{
    const Mutex::ScopedLock lock(_mutex);
    // A GUID part that holds no UUID fails alone, and goes out as it is stored.
    const SharedPtr<logical::package::Part> spStored = pRoot && !_pGuid->isLoaded() ? _pGuid->stored(*pRoot) : nullptr;
    if (spStored && !readGuid(spStored)) {
        report::error(u"The package GUID part [" + spStored->name() + u"] holds no UUID and is saved as it is.");
        return;
    }
    const auto spLink = pRoot && !_pGuid->isLoaded() ? pRoot->firstRelationship(uri::kzGuid) : nullptr;
    if (spLink && !_pGuid->exists(pRoot))
        report::error(u"The package GUID part [" + spLink->target() + u"] is missing, so the package gets a new GUID.");
    _pGuid->guid(pRoot);
}

} // namespace zel::infrastructure
