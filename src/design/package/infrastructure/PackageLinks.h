#pragma once

#include "design/package/infrastructure/NodeIndex.h"

#include <veltrix/core/thread/Mutex.h>
#include <zel/design/infrastructure/LoadOnce.h>

namespace zel::infrastructure {

class AbstractBoundary;
class PackageDriver;

/// The package's own user-defined relationships, and their connections from the package root node, which follow them.
/// Safe on any thread.
class PackageLinks {
public:
    PackageLinks(PackageDriver& driver, NodeIndex& nodes) : _driver(driver), _nodes(nodes) {}
    PackageLinks(const PackageLinks&) = delete;
    PackageLinks& operator=(const PackageLinks&) = delete;

    bool add(IDesignAsset* pIAsset, const WideString& zRelType);
    bool remove(IDesignAsset* pIAsset, const WideString& zRelType);

    /// Connects the package root node to the targets of the relationships that were read from the package, once.
    void connect();

    /// @name The walks over them
    /// @{
    IDesignResourceEnumeration* relatedResources();
    IDesignSegmentEnumeration* relatedSegments();
    IDesignResourceEnumeration* relatedResourcesOfType(const WideString& zRelType);
    IDesignSegmentEnumeration* relatedSegmentsOfType(const WideString& zRelType);
    IDesignComponentEnumeration* relatedComponentsOfType(const WideString& zRelType);
    /// @}

    /// Keeps the relationships and their connections in step, the package thumbnail's too.
    Mutex& mutex() ZEL_RETURN_CAPABILITY(_mutex) { return _mutex; }

private:
    AbstractBoundary* _beginEdit(IDesignAsset* pIAsset, const WideString& zRelType, const Message& refusal);
    /// Makes the change under the target's edit claim and the links' mutex.
    template <class Change>
    bool _edit(IDesignAsset* pIAsset, const WideString& zRelType, const Message& refusal, Change change);

    PackageDriver& _driver;
    NodeIndex& _nodes;
    Mutex _mutex ZEL_ACQUIRED_BEFORE(_nodes.structureMutex());
    LoadOnce _load;
};

} // namespace zel::infrastructure
