#pragma once

#include <veltrix/core/ZELUUID.h>
#include <veltrix/core/thread/Mutex.h>
#include <zel/design/Interfaces.h>
#include <zel/logical/package/Forward.h>

#include <memory>

namespace zel::infrastructure {

template <class Owner>
class GUID;

/// The package's own GUID, in the GUID part of its logical root. Safe on any thread.
class PackageGuid {
public:
    using Root = logical::package::Root;

    PackageGuid();
    PackageGuid(const PackageGuid&) = delete;
    PackageGuid& operator=(const PackageGuid&) = delete;
    ~PackageGuid();

    /// Made at the first call; without a root, a new one that the root's GUID part gets once there is a root.
    const ZELUUID& get(Root* pRoot);

    /// Forgets what was read, for another root.
    void renew();

    /// Makes sure the root has its GUID part before a save, unless a stored one holds no UUID.
    void prepare(Root* pRoot);

private:
    Mutex _mutex;
    std::unique_ptr<GUID<Root>> _pGuid ZEL_GUARDED_BY(_mutex);
};

} // namespace zel::infrastructure
